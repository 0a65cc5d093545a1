/*
 * Stores pairs in a vector and offers map-like calls on it, along with a cursor and range-for
 * iteration. Add keeps keys unique by scanning before it appends, and lookups stop at the first
 * match, so the cost of both grows with the number of pairs. References returned by lookups point
 * into the vector and may not survive an Add or Remove.
 */
#pragma once
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace Gameplay::Collection {

// One stored key and value pair.
template <class TKey, class TValue>
struct SerializedCollectionData {
    TKey Key{};
    TValue Value{};

    SerializedCollectionData() = default;
    SerializedCollectionData(TKey key, TValue value) : Key(std::move(key)), Value(std::move(value)) {}
    void Dispose() {
        Key = TKey{};
        Value = TValue{};
    }
};

// A key-to-value map stored as a plain list of pairs in insertion order, so a
// data asset can hold it; lookups scan from the front.
template <class TKey, class TValue>
class SerializedCollection {
public:
    using Pair = SerializedCollectionData<TKey, TValue>;

    // Walks the pairs by index through a pointer to the collection's vector, so it must not
    // outlive the collection.
    class Enumerator {
    public:
        explicit Enumerator(const std::vector<Pair>* source) : _source(source) { Reset(); }
        bool MoveNext() {
            if (_position >= _source->size()) return false;
            // Current is a copy. Over pairs A and B it is A after construction, A after the first
            // call and B after the second; the third call returns false and leaves B.
            Current = (*_source)[_position];
            ++_position;
            return true;
        }
        void Reset() {
            _position = 0;
            Current = _source->empty() ? Pair{} : (*_source)[0];
        }
        void Dispose() { _position = 0; }

        Pair Current{};

    private:
        std::size_t _position = 0;
        const std::vector<Pair>* _source;
    };

    SerializedCollection() = default;
    explicit SerializedCollection(std::vector<Pair> source) : _source(std::move(source)) {}

    const TValue& operator[](const TKey& key) const { return GetValue(key); }
    int Count() const { return static_cast<int>(_source.size()); }

    const TValue& GetValue(const TKey& key) const {
        for (const auto& p : _source)
            if (p.Key == key) return p.Value;
        throw std::invalid_argument("");
    }

    // A negative index becomes a huge unsigned one, so at() throws std::out_of_range for it just
    // as for an index past the end.
    const Pair& ElementAt(int index) const { return _source.at(static_cast<std::size_t>(index)); }

    void Add(const TKey& key, const TValue& value) {
        if (ContainsKey(key)) throw std::invalid_argument("key already exists");
        _source.emplace_back(key, value);
    }

    void Remove(const TKey& key) {
        for (auto it = _source.begin(); it != _source.end(); ++it) {
            if (it->Key == key) {
                _source.erase(it);
                return;
            }
        }
        throw std::invalid_argument("Key not found exception");
    }

    bool ContainsKey(const TKey& key) const {
        for (const auto& p : _source)
            if (p.Key == key) return true;
        return false;
    }

    bool TryGetValue(const TKey& key, TValue& value) const {
        for (const auto& p : _source) {
            if (p.Key == key) {
                value = p.Value;
                return true;
            }
        }
        // A miss overwrites the caller's value with a default one, so a fallback stored there
        // beforehand is lost.
        value = TValue{};
        return false;
    }

    Enumerator GetEnumerator() const { return Enumerator(&_source); }

    // Range-for over the pairs, in insertion order.
    typename std::vector<Pair>::const_iterator begin() const { return _source.begin(); }
    typename std::vector<Pair>::const_iterator end() const { return _source.end(); }

    // The stored form (read and written by asset serialization).
    const std::vector<Pair>& Source() const { return _source; }
    // Edits made here bypass Add's duplicate check; with two pairs of one key, lookups and Remove
    // act on the first.
    std::vector<Pair>& Source() { return _source; }

private:
    std::vector<Pair> _source;
};

}  // namespace Gameplay::Collection
