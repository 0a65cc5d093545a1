#pragma once
#include "platform/sdk/Analytics.h"
#include "platform/sdk/AppLovinMax.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/Platform.h"
#include "platform/sdk/UserMessagingPlatform.h"

namespace sdk {

// The third-party SDKs of the current engine. Callable from any thread once the
// engine's SDK layer exists (the first call must be made on the main thread).
struct Sdk {
    static IAppLovinMax& AppLovin();
    static IMobileAds& MobileAds();
    static IUserMessagingPlatform& ConsentInformation();
    static IFirebaseAnalytics& FirebaseAnalytics();
    static IAppMetrica& AppMetrica();
    static IAdjust& Adjust();
    // Stops SDK threads and drops undelivered callbacks; call before the listeners go away.
    static void Shutdown();
};

}  // namespace sdk
