#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"

namespace Gameplay::Utility {

// Relays the application's focus changes on two static events, the late one second.
class ApplicationHandlerManager : public engine::Component {
public:
    static engine::Event<bool>& FocusChangedEvent() {
        static engine::Event<bool> e;
        return e;
    }
    static engine::Event<bool>& FocusChangedLateEvent() {
        static engine::Event<bool> e;
        return e;
    }

    void OnApplicationFocus(bool hasFocus) override {
        FocusChangedEvent().Invoke(hasFocus);
        FocusChangedLateEvent().Invoke(hasFocus);
    }
};

}  // namespace Gameplay::Utility
