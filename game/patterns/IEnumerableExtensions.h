#pragma once
// Random reordering and random picking over any finite sequence.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <ranges>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace tessarin {

class IEnumerableExtensions {
public:
    // The elements in a random order; the input is left as it is. Each element
    // draws one key and the elements come out by ascending key, equal keys in
    // input order. Without a seed the keys are fresh draws of the shared random
    // source, so calls made in quick succession never repeat an order; with a
    // seed the same seed gives the same order.
    template <std::ranges::input_range Sequence>
    static std::vector<std::ranges::range_value_t<Sequence>> Randomize(
        Sequence&& sequence, std::optional<std::int32_t> seed = std::nullopt) {
        std::vector<std::ranges::range_value_t<Sequence>> elements;
        if constexpr (std::ranges::sized_range<Sequence>) elements.reserve(std::ranges::size(sequence));
        for (auto&& element : sequence) elements.push_back(element);
        const std::vector<Key128> keys = DrawKeys(elements.size(), seed);
        std::vector<std::size_t> order(elements.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        std::vector<std::ranges::range_value_t<Sequence>> result;
        result.reserve(elements.size());
        for (const std::size_t index : order) result.push_back(std::move(elements[index]));
        return result;
    }

    // The first element of Randomize, or nothing for an empty sequence.
    template <std::ranges::input_range Sequence>
    static std::optional<std::ranges::range_value_t<Sequence>> RandomElement(
        Sequence&& sequence, std::optional<std::int32_t> seed = std::nullopt) {
        auto randomized = Randomize(std::forward<Sequence>(sequence), seed);
        if (randomized.empty()) return std::nullopt;
        return std::move(randomized.front());
    }

private:
    static std::vector<Key128> DrawKeys(std::size_t count, std::optional<std::int32_t> seed) {
        std::vector<Key128> keys(count);
        if (!seed) {
            for (Key128& key : keys) key = Random::NewKey();
            return keys;
        }
        // A private generator, so a seeded order leaves the shared source alone.
        RandomSource generator(static_cast<std::uint32_t>(*seed));
        for (Key128& key : keys)
            key.lo = static_cast<std::uint64_t>(generator.Range(0, std::numeric_limits<std::int32_t>::max()));
        return keys;
    }
};

}  // namespace tessarin
