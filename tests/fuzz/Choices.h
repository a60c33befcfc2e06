#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

/// Reads an input as a series of choices, so that any bytes describe something well-formed. Past the end,
/// every byte is 0.
class Choices
{
public:
    explicit Choices(std::string_view bytes) : _bytes(bytes) {}

    bool areLeft() const { return !_bytes.empty(); }

    /// Any bit pattern.
    template <typename Number>
    Number any()
    {
        Number number{};
        _bytes.remove_prefix(_bytes.copy(reinterpret_cast<char*>(&number), sizeof number));
        return number;
    }

    /// The limit is at most 256.
    int below(int limit) { return any<std::uint8_t>() % limit; }
    bool oneIn(int count) { return below(count) == count - 1; }

    template <typename Value>
    Value among(std::initializer_list<Value> values)
    {
        return values.begin()[below(int(values.size()))];
    }

private:
    std::string_view _bytes;
};

/// Seeds for a target that reads choices: a prefix, then noise that is the same on every machine.
inline std::vector<std::string> noiseAfter(const std::string& prefix, int seedCount, int length)
{
    std::mt19937 random;
    std::vector<std::string> seeds(seedCount, prefix);
    for (std::string& seed : seeds)
        for (int i = 0; i < length; ++i)
            seed += char(random());
    return seeds;
}

} // namespace fuzz
