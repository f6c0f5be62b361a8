/*
 * Produces random values from a RandomSource's own four-word state, with Random's static calls
 * choosing which source serves them: the one installed by a ScopedSource, else a default seeded
 * from the OS. Next is virtual and the other draws take their bits from it, so a derived source
 * that overrides only Next also steers Range, Value and NewKey.
 */
#include "engine/core/Random.h"

#include <random>
#include <typeinfo>

namespace tessarin {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

RandomSource& DefaultSource() {
    static RandomSource source;
    return source;
}

}  // namespace

RandomSource* Random::s_current = nullptr;

RandomSource::RandomSource(std::uint64_t seed) {
    Seed(seed);
}
RandomSource::RandomSource() : RandomSource(EntropySeed()) {}

void RandomSource::Seed(std::uint64_t seed) {
    // SplitMix advances the local seed on each call, so the four words differ even for seed 0. An
    // all-zero state would make PlainNext return 0 forever.
    for (auto& word : _state) word = SplitMix(seed);
}

std::uint64_t RandomSource::Next() {
    return PlainNext();
}

int RandomSource::Range(int a, int b) {
    return RangeOf(a, b, [this] { return Next(); });
}

float RandomSource::Value() {
    constexpr std::uint64_t kMax = (1ULL << 24) - 1;
    // The top 24 bits, 0 to 16777215, fit a float exactly. Dividing by that maximum, not by 2^24,
    // makes 1.0 reachable.
    return static_cast<float>(Next() >> 40) / static_cast<float>(kMax);
}

float RandomSource::Range(float a, float b) {
    if (a == b) return a;
    return a + (b - a) * Value();
}

Key128 RandomSource::NewKey() {
    const std::uint64_t hi = Next();
    return {hi, Next()};
}

RandomSource& Random::Source() {
    return s_current ? *s_current : DefaultSource();
}

RandomSource* Random::PlainSource() {
    RandomSource& source = Source();
    return typeid(source) == typeid(RandomSource) ? &source : nullptr;
}

void Random::Seed(std::uint64_t seed) {
    // Reaches the default source even while a ScopedSource is in place, so draws from the scoped
    // one are unaffected.
    DefaultSource().Seed(seed);
}

// Guards may nest if they end in reverse order, since each puts back the pointer it found. Only
// the address is kept, so the source must outlive the guard.
Random::ScopedSource::ScopedSource(RandomSource& source) : _previous(s_current) {
    s_current = &source;
}
Random::ScopedSource::~ScopedSource() {
    s_current = _previous;
}

}  // namespace tessarin
