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

private:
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
