#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <typeindex>
#include <vector>

#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "platform/engine/Delegate.h"

namespace LumaroSimulator::Scripts::Runtime::ObserverModule {

// One subscription of one signal type.
class IEventInfo {
public:
    virtual ~IEventInfo() = default;
    virtual std::type_index SignalType() const = 0;
};

template <class T>
class EventInfo : public IEventInfo {
public:
    using CallbackType = engine::Delegate<void(T)>;

    explicit EventInfo(CallbackType callback) : Callback(std::move(callback)) {}
    std::type_index SignalType() const override { return std::type_index(typeid(T)); }

    CallbackType Callback;

    // Equal when of the same signal type with equal callbacks (same object and method).
    bool Equals(const IEventInfo& other) const {
        if (other.SignalType() != SignalType()) return false;
        return static_cast<const EventInfo<T>&>(other).Callback == Callback;
    }
};

// The project-wide typed publish and subscribe bus. Every subscription of every
// signal type sits in one list, oldest first; a fire walks it from the newest
// subscription to the oldest and calls the ones of the fired type. Signals are
// passed by value. Callbacks compare equal when bound to the same object and
// method (engine::Delegate::Bind), so a subscriber can unsubscribe with a freshly
// bound callback.
class SignalTransceiver {
public:
    using Inject = KorvelInjector::Ctor<>;

    template <class T>
    void Subscribe(engine::Delegate<void(T)> callback) {
        _eventList.push_back(std::make_shared<EventInfo<T>>(std::move(callback)));
    }
    template <class T, class C, class M>
    void Subscribe(C* target, M method) {
        Subscribe<T>(engine::Delegate<void(T)>::Bind(target, method));
    }

    template <class T>
    void Unsubscribe(const engine::Delegate<void(T)>& callback) {
        const std::type_index type(typeid(T));
        for (std::ptrdiff_t position = static_cast<std::ptrdiff_t>(_eventList.size()) - 1; position >= 0; --position) {
            if (position >= static_cast<std::ptrdiff_t>(_eventList.size())) continue;
            const auto& entry = _eventList[static_cast<std::size_t>(position)];
            if (entry->SignalType() != type || !(static_cast<const EventInfo<T>&>(*entry).Callback == callback)) continue;
            auto oldest = std::find_if(_eventList.begin(), _eventList.end(), [&](const std::shared_ptr<IEventInfo>& e) {
                return e->SignalType() == type && static_cast<const EventInfo<T>&>(*e).Callback == callback;
            });
            if (oldest != _eventList.end()) _eventList.erase(oldest);
        }
    }
    template <class T, class C, class M>
    void Unsubscribe(C* target, M method) {
        Unsubscribe<T>(engine::Delegate<void(T)>::Bind(target, method));
    }

    template <class T>
    void Fire(T eventInstance) {
        const std::type_index type(typeid(T));
        std::ptrdiff_t position = static_cast<std::ptrdiff_t>(_eventList.size()) - 1;
        while (position >= 0) {
            // Callbacks may shorten the list below the position: carry on from its end.
            const auto count = static_cast<std::ptrdiff_t>(_eventList.size());
            if (position >= count) position = count - 1;
            if (position < 0) break;
            const auto& entry = _eventList[static_cast<std::size_t>(position)];
            if (entry->SignalType() == type) {
                auto callback = static_cast<const EventInfo<T>&>(*entry).Callback;  // copied: the entry may go
                callback(eventInstance);
            }
            --position;
        }
    }

    std::size_t SubscriptionCount() const { return _eventList.size(); }
    // The objects subscribed to T, in delivery order (newest first); null for callbacks
    // not bound to an object.
    template <class T>
    std::vector<const void*> SubscriberTargets() const {
        std::vector<const void*> out;
        for (auto it = _eventList.rbegin(); it != _eventList.rend(); ++it)
            if ((*it)->SignalType() == std::type_index(typeid(T))) out.push_back(static_cast<const EventInfo<T>&>(**it).Callback.Target());
        return out;
    }

private:
    std::vector<std::shared_ptr<IEventInfo>> _eventList;
};

// Binds the bus; the project installer runs it first.
struct SignalTransceiverInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        container.BindInterfacesAndSelf<SignalTransceiver>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    }
};

}  // namespace LumaroSimulator::Scripts::Runtime::ObserverModule
