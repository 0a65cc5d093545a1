#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// A multicast callback that may be subscribed to, unsubscribed from and raised on
// any thread. A raise calls a snapshot of the subscribers, in subscription order,
// outside the lock, so a callback may subscribe, unsubscribe or raise again. A
// callback being delivered on another thread while Unsubscribe runs may still
// finish that one delivery.
template <class... A>
class ConcurrentEvent {
public:
    using Callback = std::function<void(A...)>;
    using Token = std::uint64_t;

    Token Subscribe(Callback cb) {
        std::lock_guard lock(_mutex);
        _entries.push_back({++_next, std::make_shared<Callback>(std::move(cb))});
        return _next;
    }
    Token operator+=(Callback cb) { return Subscribe(std::move(cb)); }

    bool Unsubscribe(Token token) {
        std::lock_guard lock(_mutex);
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->token == token) {
                _entries.erase(it);
                return true;
            }
        return false;
    }

    void Invoke(A... args) const {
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

    void Clear() {
        std::lock_guard lock(_mutex);
        _entries.clear();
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

}  // namespace engine
