/*
 * Wraps ENet's socket calls in a non-blocking UDP socket. open creates and binds the socket and
 * hands it to the constructor, which reads back the bound port; the destructor closes it. receive
 * copies one waiting datagram and flags any that is longer than the caller's buffer. resolve and
 * hostText convert between host names and ENet's host numbers.
 */
#include "net/DatagramSocket.h"

#include <enet/enet.h>


DatagramSocket::DatagramSocket(int socket) : handle(socket)
{
    // Read back after binding, so a request for port 0 yields the port the system picked.
    // boundPort keeps its default if the query fails.
    ENetAddress bound{};
    if (enet_socket_get_address(handle, &bound) == 0)
        boundPort = bound.port;
}

DatagramSocket::~DatagramSocket()
{
    enet_socket_destroy(handle);
}

std::unique_ptr<DatagramSocket> DatagramSocket::open(uint16_t port, bool shared, std::string& error)
{
    ENetSocket socket = enet_initialize() == 0 ? enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM) : ENET_SOCKET_NULL;
    if (socket == ENET_SOCKET_NULL) {
        error = "Cannot open a network socket";
        return nullptr;
    }
    // Non-blocking, so receive returns at once when nothing is waiting.
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
    // A shared socket may bind a port another socket already holds.
    if (shared)
        enet_socket_set_option(socket, ENET_SOCKOPT_REUSEADDR, 1);
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (enet_socket_bind(socket, &address) != 0) {
        enet_socket_destroy(socket);
        error = "Cannot open UDP port " + std::to_string(port) + ": it is in use or not allowed";
        return nullptr;
    }
    return std::unique_ptr<DatagramSocket>(new DatagramSocket(socket));
}

bool DatagramSocket::sendTo(uint32_t host, uint16_t port, const unsigned char* data, size_t size)
{
    ENetAddress address{};
    address.host = host;
    address.port = port;
    ENetBuffer buffer;
    buffer.data = const_cast<unsigned char*>(data);
    buffer.dataLength = size;
    // True only when the whole datagram went out.
    return enet_socket_send(handle, &address, &buffer, 1) == static_cast<int>(size);
}

long DatagramSocket::receive(unsigned char* out, size_t capacity, uint32_t& host, uint16_t& port)
{
    // One byte more than the caller takes: a datagram that fills it is too long, whatever its size.
    unsigned char bytes[256];
    // room is the smaller of capacity + 1 and 256. With capacity 100 it is 101, so a 101-byte
    // datagram fills it and is refused.
    const size_t room = capacity + 1 < sizeof bytes ? capacity + 1 : sizeof bytes;
    ENetAddress address{};
    ENetBuffer buffer;
    buffer.data = bytes;
    buffer.dataLength = room;
    const int size = enet_socket_receive(handle, &address, &buffer, 1);
    // 0 means nothing was waiting.
    if (size == 0)
        return -1;
    host = address.host;
    port = address.port;
    // ENet reports a datagram cut short as an error; either way it is not one of ours.
    if (size < 0 || static_cast<size_t>(size) > capacity)
        return static_cast<long>(capacity) + 1;
    for (int i = 0; i < size; ++i)
        out[i] = bytes[i];
    return size;
}

bool DatagramSocket::resolve(const std::string& name, uint32_t& host)
{
    ENetAddress address{};
    if (enet_initialize() != 0 || enet_address_set_host(&address, name.c_str()) != 0)
        return false;
    host = address.host;
    return true;
}

std::string DatagramSocket::hostText(uint32_t host)
{
    ENetAddress address{};
    address.host = host;
    char text[64] = "?";
    enet_address_get_host_ip(&address, text, sizeof text);
    return text;
}
