#pragma once
#include <utility>

#include "platform/engine/ConcurrentEvent.h"

namespace sdk {

// A multicast SDK callback, with the SDKs' names for its operations. Add and Remove
// may be called from any thread (see engine::ConcurrentEvent).
template <class... A>
class SdkEvent : public engine::ConcurrentEvent<A...> {
public:
    using Base = engine::ConcurrentEvent<A...>;
    using typename Base::Callback;
    using typename Base::Token;

    Token Add(Callback cb) { return Base::Subscribe(std::move(cb)); }
    bool Remove(Token token) { return Base::Unsubscribe(token); }
    void Raise(A... args) const { Base::Invoke(args...); }
};

}  // namespace sdk
