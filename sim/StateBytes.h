#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// The bytes of a match's state, written field by field in a fixed order. The same state
// always gives the same bytes, so they serve both as a snapshot and as the input of the
// state hash. Only plain values go in (no padding bytes are ever written).
class StateWriter {
public:
    template <typename T>
    void put(const T& value)
    {
        static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "plain numbers only");
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        data.insert(data.end(), bytes, bytes + sizeof value);
    }
    template <typename T, size_t N>
    void put(const T (&values)[N])
    {
        for (const T& value : values)
            put(value);
    }

    std::vector<unsigned char> data;
};

// Reads what a StateWriter wrote, in the same order. Reading past the end yields zeros and
// marks the reader failed, so a short or foreign buffer is detected, never read beyond.
class StateReader {
public:
    StateReader(const unsigned char* data, size_t size) : data(data), size(size) {}

    template <typename T>
    void get(T& value)
    {
        static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "plain numbers only");
        if (size - offset < sizeof value) {
            failed = true;
            offset = size;
            value = T{};
            return;
        }
        std::memcpy(&value, data + offset, sizeof value);
        offset += sizeof value;
    }
    template <typename T, size_t N>
    void get(T (&values)[N])
    {
        for (T& value : values)
            get(value);
    }

    bool ok() const { return !failed; }
    bool atEnd() const { return offset == size; }

private:
    const unsigned char* data;
    size_t size;
    size_t offset = 0;
    bool failed = false;
};

// FNV-1a, 64 bits.
inline uint64_t hashBytes(const unsigned char* data, size_t size)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

inline uint64_t hashBytes(const std::vector<unsigned char>& bytes)
{
    return hashBytes(bytes.data(), bytes.size());
}
