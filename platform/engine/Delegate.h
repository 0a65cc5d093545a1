#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class Signature>
class Delegate;

// A callable with identity. Two delegates bound to the same object and the same
// member function compare equal; a delegate made from a free function compares
// equal to another made from the same function; any other callable (a lambda) is
// equal only to copies of itself.
template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;

    template <class T, class M>
        requires std::is_member_function_pointer_v<M>
    static Delegate Bind(T* target, M method) {
        Delegate d;
        d._target = static_cast<const void*>(target);
        static_assert(sizeof(M) <= sizeof(d._method));
        std::memcpy(d._method.data(), &method, sizeof(M));
        d._methodSize = sizeof(M);
        d._fn = [target, method](A... args) -> R { return (target->*method)(std::forward<A>(args)...); };
        return d;
    }

    static Delegate FromFunction(R (*fn)(A...)) {
        Delegate d;
        d._target = reinterpret_cast<const void*>(fn);
        d._methodSize = 0;
        d._fn = fn;
        return d;
    }

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Delegate> && std::is_invocable_r_v<R, F&, A...>)
    Delegate(F&& f) {  // NOLINT: implicit from any callable on purpose
        if constexpr (std::is_convertible_v<std::decay_t<F>, R (*)(A...)>) {
            *this = FromFunction(static_cast<R (*)(A...)>(f));
        } else {
            _identity = std::make_shared<char>();
            _target = _identity.get();
            _fn = std::forward<F>(f);
        }
    }

    R operator()(A... args) const { return _fn(std::forward<A>(args)...); }
    explicit operator bool() const { return static_cast<bool>(_fn); }

    // The object the delegate was bound to (null for free functions and lambdas).
    const void* Target() const { return _methodSize ? _target : nullptr; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (!a._fn || !b._fn) return !a._fn && !b._fn;
        return a._target == b._target && a._methodSize == b._methodSize &&
               std::memcmp(a._method.data(), b._method.data(), a._methodSize) == 0;
    }

private:
    const void* _target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> _method{};
    std::size_t _methodSize = 0;
    std::shared_ptr<char> _identity;
    std::function<R(A...)> _fn;
};

// A multicast event. Subscribing returns a token; unsubscribing with an equal
// delegate removes one subscription (the most recent equal one). Raising walks a
// snapshot of the subscriptions taken at the raise, so callbacks may subscribe,
// unsubscribe and raise again safely; a subscription removed during a raise is
// not called later in that raise.
template <class... A>
class Event {
public:
    using Callback = Delegate<void(A...)>;
    using Token = std::uint64_t;

    Token Subscribe(Callback cb) {
        auto entry = std::make_shared<Entry>(Entry{++_nextToken, std::move(cb), true});
        _entries.push_back(entry);
        return entry->token;
    }

    template <class T, class M>
    Token Subscribe(T* target, M method) {
        return Subscribe(Callback::Bind(target, method));
    }

    bool Unsubscribe(const Callback& cb) {
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            if ((*it)->callback == cb) {
                (*it)->live = false;
                _entries.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    template <class T, class M>
    bool Unsubscribe(T* target, M method) {
        return Unsubscribe(Callback::Bind(target, method));
    }

    bool UnsubscribeToken(Token token) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->live = false;
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (auto& e : _entries) e->live = false;
        _entries.clear();
    }

    void Invoke(A... args) const {
        if (_entries.empty()) return;
        auto snapshot = _entries;
        for (auto& e : snapshot) {
            if (!e->live) continue;
            auto cb = e->callback;
            cb(args...);
        }
    }
    void operator()(A... args) const { Invoke(args...); }

    std::size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }

private:
    struct Entry {
        Token token;
        Callback callback;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> _entries;
    Token _nextToken = 0;
};

}  // namespace engine
