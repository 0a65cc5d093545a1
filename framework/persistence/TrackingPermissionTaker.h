#pragma once
#include "platform/engine/Delegate.h"

namespace KorvelGames::AppTrackingModule {

// The app-tracking permission prompt; on this platform there is none, so every
// operation succeeds at once and the event is never raised.
class TrackingPermissionTaker {
public:
    static engine::Event<>& OnAuthorizationTrackingReceivedEvent() {
        static engine::Event<> event;
        return event;
    }

    static bool HasAuthorized() { return true; }
    static void RequestTrackingPermission() {}
    static void OnCompleted(int /*status*/) {}
};

}  // namespace KorvelGames::AppTrackingModule
