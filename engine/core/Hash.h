#pragma once
// FNV-1a over raw bytes: a cheap fingerprint of what a frame will draw, to
// tell an unchanged frame from a changed one. Not for anything stored.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessarin {

class Fingerprint {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) _value = (_value ^ bytes[i]) * 1099511628211ull;
    }
    // Plain values whose bytes are all meaningful (no padding): numbers, pointers, glm types.
    template <typename T>
    Fingerprint& Add(const T& value) {
        Bytes(&value, sizeof value);  // NOLINT(bugprone-sizeof-expression): a pointer's own bytes are meant
        return *this;
    }
    Fingerprint& Add(const std::string& text) {
        Add(text.size());
        Bytes(text.data(), text.size());
        return *this;
    }
    std::uint64_t Value() const { return _value; }

private:
    std::uint64_t _value = 14695981039346656037ull;
};

}  // namespace tessarin
