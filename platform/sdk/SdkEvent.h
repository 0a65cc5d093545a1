#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sdk {

// A multicast SDK callback. Add and Remove may be called from any thread; a raise
// calls a snapshot of the subscribers outside the lock, so a callback may add,
// remove or call into the SDK again. A callback being delivered on another thread
// while Remove runs may still finish that one delivery.
template <class... A>
class SdkEvent {
public:
    using Callback = std::function<void(A...)>;
    using Token = std::uint64_t;

    Token Add(Callback cb) {
        std::lock_guard lock(_mutex);
        _entries.push_back({++_next, std::make_shared<Callback>(std::move(cb))});
        return _next;
    }
    Token operator+=(Callback cb) { return Add(std::move(cb)); }

    bool Remove(Token token) {
        std::lock_guard lock(_mutex);
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->token == token) {
                _entries.erase(it);
                return true;
            }
        return false;
    }

    void Raise(A... args) const {
        std::vector<std::shared_ptr<Callback>> snapshot;
        {
            std::lock_guard lock(_mutex);
            for (auto& e : _entries) snapshot.push_back(e.fn);
        }
        for (auto& fn : snapshot) (*fn)(args...);
    }

    std::size_t Count() const {
        std::lock_guard lock(_mutex);
        return _entries.size();
    }

private:
    struct Entry {
        Token token;
        std::shared_ptr<Callback> fn;
    };
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
    Token _next = 0;
};

}  // namespace sdk
