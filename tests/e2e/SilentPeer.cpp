// A stranger on the network for the online test: connects to a game's port over ENet and then
// says nothing, keeping the connection open for the given seconds.
//   ovu_silent_peer PORT SECONDS
// Prints "connected" once ENet's handshake is done, "turned away" when the game disconnects it.
#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3 || enet_initialize() != 0)
        return 2;
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(std::atoi(argv[1]));
    if (!host || !enet_host_connect(host, &address, 2, 0))
        return 2;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    ENetEvent event;
    while (std::chrono::steady_clock::now() < until) {
        if (enet_host_service(host, &event, 50) <= 0)
            continue;
        if (event.type == ENET_EVENT_TYPE_CONNECT)
            std::printf("connected\n");
        else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            std::printf("turned away\n");
            break;
        }
        std::fflush(stdout);
    }
    enet_host_destroy(host);
    return 0;
}
