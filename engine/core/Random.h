#pragma once
// The shared random source. All game draws go through Random's static calls;
// tests swap the source for a seeded or scripted one with Random::ScopedSource.

#include <compare>
#include <cstdint>
#include <memory>

namespace tessarin {

// A fresh random 128-bit key, used to order shuffles.
struct Key128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
    auto operator<=>(const Key128&) const = default;
};

// A source of uniform draws. The default one is xoshiro256**; tests may
// derive their own to feed chosen values in order.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform integer in [a, b); a when b <= a.
    virtual int Range(int a, int b);
    // Uniform float in [0, 1], both ends possible.
    virtual float Value();
    // Uniform float between a and b, both ends possible; a when equal.
    virtual float Range(float a, float b);
    // 128 fresh random bits.
    virtual Key128 NewKey();
    // Raw 64 random bits; the base of every draw above.
    virtual std::uint64_t Next();

    explicit RandomSource(std::uint64_t seed);
    RandomSource();  // seeded from the OS entropy source

    void Seed(std::uint64_t seed);

    // The draws of this class itself, without the virtual call: the same values
    // as Range(a, b) and Next() when the source is a plain RandomSource (see
    // Random::PlainSource), for loops that draw many times per call.
    int PlainRange(int a, int b) {
        return RangeOf(a, b, [this] { return PlainNext(); });
    }
    std::uint64_t PlainNext() {
        const std::uint64_t result = Rotl(_state[1] * 5, 7) * 9;
        const std::uint64_t t = _state[1] << 17;
        _state[2] ^= _state[0];
        _state[3] ^= _state[1];
        _state[1] ^= _state[2];
        _state[0] ^= _state[3];
        _state[2] ^= t;
        _state[3] = Rotl(_state[3], 45);
        return result;
    }

private:
    // Lemire's multiply-and-reject over 64-bit draws: unbiased over the span.
    template <typename Draw>
    static int RangeOf(int a, int b, Draw next) {
        if (b <= a) return a;
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
        for (;;) {
            __extension__ using U128 = unsigned __int128;
            const U128 m = static_cast<U128>(next()) * span;
            const auto low = static_cast<std::uint64_t>(m);
            if (low >= span || low >= (0 - span) % span) [[likely]]
                return static_cast<int>(a + static_cast<std::int64_t>(m >> 64));
        }
    }
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t _state[4]{};
};

class Random {
public:
    static int Range(int a, int b) { return Source().Range(a, b); }
    static float Range(float a, float b) { return Source().Range(a, b); }
    static float Value() { return Source().Value(); }
    static Key128 NewKey() { return Source().NewKey(); }
    // Reseeds the default source (for --seed and deterministic tests).
    static void Seed(std::uint64_t seed);
    static RandomSource& Source();
    // The current source when it is a plain RandomSource, whose PlainRange then
    // gives what Range would; nullptr when a derived source is in place, whose
    // overrides must see every draw.
    static RandomSource* PlainSource();

    // Replaces the shared source for the lifetime of the guard.
    class ScopedSource {
    public:
        explicit ScopedSource(RandomSource& source);
        ~ScopedSource();
        ScopedSource(const ScopedSource&) = delete;
        ScopedSource& operator=(const ScopedSource&) = delete;

    private:
        RandomSource* _previous;
    };

private:
    static RandomSource* s_current;
};

}  // namespace tessarin
