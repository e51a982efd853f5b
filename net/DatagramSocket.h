#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A plain non-blocking UDP socket, for the small datagrams that find games on the network
// (the match itself goes over ENet's connections). Addresses are IPv4, in network order.
class DatagramSocket {
public:
    static constexpr uint32_t kBroadcast = 0xffffffffu;

    // Bound to `port` on every address (0: any free port), broadcasts allowed. `shared` lets
    // several games on one machine listen on the same port (each hears broadcasts). Null with
    // `error` set when the port cannot be opened.
    static std::unique_ptr<DatagramSocket> open(uint16_t port, bool shared, std::string& error);
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    // False when the system refused to send.
    bool sendTo(uint32_t host, uint16_t port, const unsigned char* data, size_t size);
    // The next datagram that fits `capacity`: its size, or -1 when none is waiting. A larger
    // one is dropped and reported as size capacity + 1, so the caller refuses it.
    long receive(unsigned char* buffer, size_t capacity, uint32_t& host, uint16_t& port);
    // Calls take(size, host, port) for each datagram waiting, at most `most` of them, with
    // `buffer` holding the datagram as receive() gives it.
    template <typename Take>
    void receiveEach(int most, unsigned char* buffer, size_t capacity, Take&& take)
    {
        for (int i = 0; i < most; ++i) {
            uint32_t host = 0;
            uint16_t from = 0;
            const long size = receive(buffer, capacity, host, from);
            if (size < 0)
                return;
            take(static_cast<size_t>(size), host, from);
        }
    }
    uint16_t port() const { return boundPort; }

    // The IPv4 address of a name or a dotted address; false when it has none.
    static bool resolve(const std::string& name, uint32_t& host);
    static std::string hostText(uint32_t host);

private:
    explicit DatagramSocket(int handle);

    int handle;
    uint16_t boundPort = 0;
};
