/*
 * Drives the kit from the first loaded scene to running ads. OnGameInitialized loads the settings,
 * creates the kit object and then either goes straight to OnAccepted or shows the policy panel,
 * whose event leads there. OnAccepted stores the acceptance, runs the subscribers, starts the ads
 * and, one second later, the consent step. The shared state sits in the kit's root, so a new root
 * starts the sequence afresh. The kit object then drains the dispatcher each frame and decides on
 * resume whether to show an app-open ad.
 */
#include "monetization/kit/PyxMonetizationEntry.h"

#include <cmath>

#include "framework/time/DateTimeHelper.h"
#include "monetization/ads/PyxAdManager.h"
#include "monetization/analytics/PyxAnalyticsManager.h"
#include "monetization/analytics/PyxMarketingAnalyticsManager.h"
#include "monetization/connectivity/NoInternetPanelChecker.h"
#include "monetization/consent/ConsentManager.h"
#include "monetization/consent/PrivacyPolicyPanel.h"
#include "monetization/kit/PyxKit.h"
#include "monetization/kit/PyxPlayerPreferences.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Sdk.h"

namespace PyxMonetization::Scripts::Runtime {

namespace {
using AdModule::PyxAdManager;
using Gameplay::Utility::DateTime;
using Gameplay::Utility::DateTimeHelper;

// Creates the root when there is none. Object and Data ask for the current root instead, so a mere
// lookup never creates one and may return null.
PyxMonetizationEntryState& State() { return PyxKit::Get().Entry(); }
std::int64_t UtcNowSeconds() { return DateTimeHelper::ToUnixTimeSeconds(DateTime::UtcNow()); }
}  // namespace

// Token 0 means the callback was not stored. Stored tokens start at 1 because the counter is
// raised before use, so removing token 0 matches nothing.
PyxMonetizationEntry::Token PyxMonetizationEntry::PolicyAcceptedEvent::operator+=(std::function<void()> callback) const {
    if (ConsentSettings::PolicyAccepted()) {
        if (callback) callback();
        return 0;
    }
    auto& s = State();
    Token token = ++s.nextToken;
    s.onPolicyAcceptedCallback.emplace_back(token, std::move(callback));
    return token;
}

void PyxMonetizationEntry::PolicyAcceptedEvent::operator-=(Token token) const {
    auto& list = State().onPolicyAcceptedCallback;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->first == token) {
            // Erasing invalidates the iterator, so the loop must end here; tokens are unique, so
            // no second match is missed. An unknown token leaves the list as it is.
            list.erase(it);
            return;
        }
}

void PyxMonetizationEntry::RegisterWithEngine() {
    // This flag belongs to the process, not the root: the hook is registered once even when roots
    // are replaced, while the root's initialized flag guards each run.
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::Engine::RegisterAfterFirstSceneLoad([] { OnGameInitialized(); });
}

void PyxMonetizationEntry::OnGameInitialized() {
    auto& s = State();
    if (s.initialized) return;
    s.initialized = true;

    // An absent or unreadable time reads as 0, so the first launch writes it and later launches
    // keep it.
    if (PyxPlayerPreferences::FirstApplicationOpenTime.Get() <= 0) PyxPlayerPreferences::FirstApplicationOpenTime.Set(UtcNowSeconds());

    // Settings and kit object must be in place before OnAccepted, which passes the settings to the
    // ads and starts its delayed call on the object.
    s.data = PyxMonetizationData::Load();

    engine::GameObject* host = engine::GameObject::Create("PyxMonetizationObject");
    s.object = host->AddComponent<PyxMonetizationObject>();

    if (ConsentSettings::PolicyAccepted()) {
        OnAccepted();
        return;
    }
    ConsentModule::PrivacyPolicyPanel::RegisterTemplate();
    auto* panel = engine::Engine::Current().Instantiate(std::string(ConsentModule::PrivacyPolicyPanel::RESOURCE));
    auto* component = panel ? panel->GetComponent<ConsentModule::PrivacyPolicyPanel>() : nullptr;
    if (!component) {
        engine::Log::Error("The privacy policy panel \"PrivacyPolicyPanel\" cannot be created");
        return;
    }
    component->OnAcceptedEvent += [] { OnAccepted(); };
}

void PyxMonetizationEntry::OnAccepted() {
    auto& s = State();
    if (s.accepted) return;  // once per run
    s.accepted = true;
    // Stored before the callbacks run, so a callback that subscribes again is run at once instead
    // of joining a list that is not walked again.
    ConsentSettings::AcceptPolicy();
    // Iterates over a copy, since a callback may add or remove subscribers and invalidate the
    // list. One removed during the loop still runs.
    auto callbacks = s.onPolicyAcceptedCallback;
    for (auto& [token, callback] : callbacks)
        if (callback) callback();
    PyxAdManager::Initialize(s.data ? s.data : std::make_shared<PyxMonetizationData>());
    Invoke(1, [] { ConsentModule::ConsentManager::Initialize(); });
}

void PyxMonetizationEntry::Invoke(int delay, std::function<void()> callback) {
    // The callback is captured by value because Invoke returns before the delay ends. A coroutine
    // lambda reads its captures from the closure, so the closure itself is handed on and must
    // outlive the wait.
    auto routine = [delay, callback = std::move(callback)]() -> async::Task<> {
        co_await async::Delay(static_cast<float>(delay));
        if (callback) callback();
    };
    PyxMonetizationObject* host = Object();
    if (host)
        async::Start(host->gameObject(), std::move(routine));
    else
        async::Start(std::move(routine));
}

void PyxMonetizationEntry::StartRoutine(std::function<async::Task<>()> routine) {
    if (!routine) return;
    PyxMonetizationObject* host = Object();
    if (host)
        async::Start(host->gameObject(), std::move(routine));
    else
        async::Start(std::move(routine));
}

void PyxMonetizationEntry::VisitPrivacyPolicyButton() {
    auto data = Data();
    std::string link = data ? data->policyLink : "";
    if (!sdk::Platform::OpenUrl(link)) engine::Log::Warning("The privacy policy link could not be opened");
}

float PyxMonetizationEntry::RamSizeFromMegabytes(int megabytes) {
    // Dividing by 102.4 gives tenths of a gigabyte of 1024 megabytes. For 5700 that is about 55.7,
    // rounded up to 56, so the result is 5.6.
    float tenths = static_cast<float>(megabytes) / 102.4f;
    return std::ceil(tenths) / 10.0f;
}

float PyxMonetizationEntry::RamSize() { return RamSizeFromMegabytes(sdk::Platform::DeviceMemoryMb()); }

PyxMonetizationObject* PyxMonetizationEntry::Object() {
    PyxKit* kit = PyxKit::Current();
    return kit ? kit->Entry().object.Get() : nullptr;
}

std::shared_ptr<const PyxMonetizationData> PyxMonetizationEntry::Data() {
    PyxKit* kit = PyxKit::Current();
    return kit ? kit->Entry().data : nullptr;
}

// ---------------------------------------------------------------- kit object

void PyxMonetizationObject::Start() {
    AnalyticsModule::PyxAnalyticsManager::Initialize();
    AnalyticsModule::PyxMarketingAnalyticsManager::Initialize();
    gameObject()->DontDestroyOnLoad();
}

void PyxMonetizationObject::Update() {
    ConnectivityModule::NoInternetPanelChecker::CheckTimer();
    PyxMainThreadDispatcher::Tick();
}

void PyxMonetizationObject::OnApplicationPause(bool paused) {
    AnalyticsModule::PyxMarketingAnalyticsManager::CheckDayOneTimeSpend(!paused);
    if (paused) {
        _backgroundTime = UtcNowSeconds();
        // Sampled while pausing, because an ad on screen may itself have sent the game to the
        // background; the matching resume must then not add an app-open ad.
        _canAppOpenDisplay = !PyxAdManager::IsInterstitialAdActive() && !PyxAdManager::IsRewardedAdActive() && !PyxAdManager::IsAppOpenBlocked();
        return;
    }
    if (_canAppOpenDisplay) {
        // Needs a recorded pause and at least 6 seconds away: paused at 1000, a resume at 1005
        // shows nothing and one at 1006 asks for the ad.
        if (_backgroundTime >= 1 && UtcNowSeconds() - _backgroundTime >= 6) PyxAdManager::ShowAppOpen([] {});
    } else {
        // A blocked resume skips just this one chance. The flag also starts false, so a resume
        // that arrives before the first pause ends up here.
        _canAppOpenDisplay = true;
        PyxAdManager::UnlockAppOpen();
    }
    // Cleared so that a second resume without a pause in between cannot count the old absence
    // again.
    _backgroundTime = 0;
}

}  // namespace PyxMonetization::Scripts::Runtime
