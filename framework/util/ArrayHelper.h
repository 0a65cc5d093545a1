#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/collections/PooledList.h"
#include "platform/engine/Random.h"

namespace Gameplay::Utility {

// Random choice and searches over indexable collections (anything with size() and []).
struct ArrayHelper {
    template <class C, class P>
    static bool ContainsWhere(const C& collection, P&& predicate) {
        for (const auto& e : collection)
            if (predicate(e)) return true;
        return false;
    }

    // Uniform over [0, count) with the engine's shared generator; an empty
    // collection has nothing to pick and is an error.
    template <class C>
    static int GetRandomIndex(const C& collection) {
        if (std::size(collection) == 0) throw std::out_of_range("ArrayHelper: cannot pick a random element of an empty collection");
        return engine::Random::Range(0, static_cast<int>(std::size(collection)));
    }

    template <class C>
    static auto GetRandomElement(const C& collection) -> decltype(collection[0]) {
        return collection[static_cast<std::size_t>(GetRandomIndex(collection))];
    }

    // Weighted pick: r is drawn from 1 to the sum of the weights (both included)
    // and the first element whose running total reaches r is chosen. With a sum
    // below 1 nothing can be chosen: the index is -1.
    template <class C, class W>
    static int PickWeightedIndex(const C& array, W&& possibilityCallback) {
        Gameplay::Collection::PooledListScope<int> weights;
        long long sum = 0;
        for (const auto& e : array) {
            int w = possibilityCallback(e);
            weights->push_back(w);
            sum += w;
        }
        if (sum < 1) return -1;
        std::uniform_int_distribution<long long> draw(1, sum);
        long long r = draw(engine::Random::Generator());
        long long running = 0;
        for (std::size_t i = 0; i < weights->size(); ++i) {
            running += (*weights)[i];
            if (running >= r) return static_cast<int>(i);
        }
        return -1;
    }

    // The chosen element, or the element type's empty value when nothing is chosen.
    template <class C, class W>
    static auto GetRandomElementByPossibility(const C& array, W&& possibilityCallback) {
        using T = std::decay_t<decltype(array[0])>;
        int index = PickWeightedIndex(array, possibilityCallback);
        return index < 0 ? T{} : T(array[static_cast<std::size_t>(index)]);
    }

    // The chosen index; 0 when nothing is chosen.
    template <class C, class W>
    static int GetRandomElementIndexByPossibility(const C& array, W&& possibilityCallback) {
        int index = PickWeightedIndex(array, possibilityCallback);
        return index < 0 ? 0 : index;
    }

    // Fisher-Yates with a fresh generator seeded from the clock; returns the same collection.
    template <class C>
    static C& Shuffle(C& collection) {
        std::mt19937 rng(static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (std::size_t p = std::size(collection); p-- > 1;) {
            std::uniform_int_distribution<std::size_t> draw(0, p);
            std::swap(collection[p], collection[draw(rng)]);
        }
        return collection;
    }

    // Shuffles the given array in place and returns its first min(length, requestedAmount) elements.
    template <class T>
    static std::vector<T> GetRandomUniqueElements(std::vector<T>& collection, int requestedAmount) {
        Shuffle(collection);
        std::size_t n = std::min(collection.size(), static_cast<std::size_t>(std::max(0, requestedAmount)));
        return std::vector<T>(collection.begin(), collection.begin() + static_cast<std::ptrdiff_t>(n));
    }
};

}  // namespace Gameplay::Utility

namespace LumaroSimulator::Scripts::Runtime::Utility {

struct PermutationHelper {
    // The numbers 1..randomizerCount in random order; nothing for a count of 0 or less.
    static std::vector<int> GenerateRandomOrder(int randomizerCount) {
        if (randomizerCount <= 0) return {};
        std::vector<int> order;
        order.reserve(static_cast<std::size_t>(randomizerCount));
        for (int i = 1; i <= randomizerCount; ++i) order.push_back(i);
        return Gameplay::Utility::ArrayHelper::Shuffle(order);
    }
};

}  // namespace LumaroSimulator::Scripts::Runtime::Utility
