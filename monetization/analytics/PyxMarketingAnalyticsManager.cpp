/*
 * Counts playing time, watched ads and levels in the player preferences and tells each marketing
 * SDK when a milestone is reached. Public calls other than SetSdks and Initialize only queue a
 * job, which the dispatcher runs if the kit's state still exists. Jobs read a stored counter,
 * write it back and compare it with fixed thresholds. Initialize starts the focus clock, installs
 * the Adjust adapter if no SDK was set, and checks retention when an SDK reports ready. The Adjust
 * adapter uses its SDK only to learn that moment.
 */
#include "monetization/analytics/PyxMarketingAnalyticsManager.h"

#include <limits>

#include "framework/time/DateTimeHelper.h"
#include "monetization/kit/PyxKit.h"
#include "monetization/kit/PyxPlayerPreferences.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Sdk.h"

namespace PyxMonetization::Scripts::Runtime::AnalyticsModule {

namespace {

// Adding one to the largest int would be undefined behaviour, so a stored count at that limit
// stays there.
int SaturatingIncrement(int count) { return count == std::numeric_limits<int>::max() ? count : count + 1; }

using AdModule::AdFormat;
using State = PyxMarketingAnalyticsManagerState;
State& S() { return PyxKit::Get().MarketingAnalytics(); }
std::int64_t Now() { return Gameplay::Utility::DateTimeHelper::ToUnixTimeSeconds(Gameplay::Utility::DateTime::UtcNow()); }

template <class F>
void Queue(F&& job) {
    PyxKit* kit = PyxKit::Current();
    // Without a kit the job is dropped, unlike in PyxAnalyticsManager, which keeps early work for
    // later.
    if (!kit) return;
    std::weak_ptr<char> life = kit->MarketingAnalytics().life;
    PyxMainThreadDispatcher::Dispatch([life, job = std::forward<F>(job)] {
        if (!life.expired()) job(S());
    });
}

template <class F>
void ForEachSdk(State& s, F&& f) {
    // The copied list holds its own references, so an SDK stays alive and the loop stays valid
    // even if the list is replaced during a call.
    for (auto& sdk : std::vector<std::shared_ptr<IMarketingAnalyticsSdk>>(s.MarketingAnalyticsSdks)) f(*sdk);
}
}  // namespace

// ---------------------------------------------------------------- Adjust adapter

AdjustMarketingAnalyticsSdk::~AdjustMarketingAnalyticsSdk() {
    // Relies on the flag, not the token, since no subscription is made when Adjust was already
    // initialized.
    if (_subscribed) sdk::Sdk::Adjust().OnInitialized.Remove(_token);
}

void AdjustMarketingAnalyticsSdk::Initialize(std::function<void()> onInitialized) {
    auto& adjust = sdk::Sdk::Adjust();
    // OnInitialized may already have fired, and a handler added now would then wait for nothing,
    // so the callback runs directly.
    if (adjust.IsInitialized()) {
        if (onInitialized) onInitialized();
        return;
    }
    _subscribed = true;
    _token = adjust.OnInitialized.Add([onInitialized] {
        if (onInitialized) onInitialized();
    });
}

void AdjustMarketingAnalyticsSdk::SendRetentionData(int retention) { engine::Log::Info("Marketing milestone: retention day " + std::to_string(retention)); }
void AdjustMarketingAnalyticsSdk::SendDayOneTimeSpend(int value) { engine::Log::Info("Marketing milestone: " + std::to_string(value) + " minutes in the foreground"); }
void AdjustMarketingAnalyticsSdk::SendAdWatchedEvent(AdFormat adFormat, int value) {
    engine::Log::Info(std::string("Marketing milestone: ") + AdModule::ToString(adFormat) + " ad watched " + std::to_string(value) + " times");
}
void AdjustMarketingAnalyticsSdk::SendLevelReachedEvent(int level) { engine::Log::Info("Marketing milestone: level " + std::to_string(level) + " reached"); }

// ---------------------------------------------------------------- manager

void PyxMarketingAnalyticsManager::SetSdks(std::vector<std::shared_ptr<IMarketingAnalyticsSdk>> sdks) { S().MarketingAnalyticsSdks = std::move(sdks); }

void PyxMarketingAnalyticsManager::Initialize() {
    auto& s = S();
    if (s.initialized) return;
    s.initialized = true;
    // Starts the clock here, so the first loss of focus is measured from Initialize even if no
    // focus gain came before it.
    s._lastActivatedTime = Now();
    if (s.MarketingAnalyticsSdks.empty()) s.MarketingAnalyticsSdks = {std::make_shared<AdjustMarketingAnalyticsSdk>()};
    for (auto& sdk : std::vector<std::shared_ptr<IMarketingAnalyticsSdk>>(s.MarketingAnalyticsSdks)) {
        // The callback must not keep the SDK alive; lock() later tells whether it still exists.
        std::weak_ptr<IMarketingAnalyticsSdk> weak = sdk;
        // The attribution SDK may report ready on any thread; the check runs on the main thread.
        sdk->Initialize([weak] {
            Queue([weak](State&) {
                auto target = weak.lock();
                if (!target) return;
                // Integer division drops the remainder, so day 1 runs from 24 hours to just under
                // 48 hours after the first open, not by calendar date: 86400 and 172799 seconds
                // both give 1, 172800 gives 2.
                std::int64_t days = (Now() - PyxPlayerPreferences::FirstApplicationOpenTime.Get()) / 86400;
                // The stored flag keeps later starts within the same day from reporting again.
                if (days == 1 && !PyxPlayerPreferences::IsRetentionDataSent.Get()) {
                    target->SendRetentionData(1);
                    PyxPlayerPreferences::IsRetentionDataSent.Set(true);
                }
            });
        });
    }
}

void PyxMarketingAnalyticsManager::CheckDayOneTimeSpend(bool isFocused) {
    Queue([isFocused](State& s) {
        // Gaining focus only restarts the clock; time is added to the total when focus is lost.
        if (isFocused) {
            s._lastActivatedTime = Now();
            return;
        }
        std::int64_t previous = PyxPlayerPreferences::SpentTimeInFirstDay.Get();
        // The stored total comes from a file: saturate rather than overflow.
        std::int64_t spent = 0, total = 0;
        if (__builtin_sub_overflow(Now(), s._lastActivatedTime, &spent)) spent = std::numeric_limits<std::int64_t>::max();
        // An addition can only overflow in the direction of spent, so its sign picks the limit to
        // saturate to.
        if (__builtin_add_overflow(previous, spent, &total)) total = spent < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        PyxPlayerPreferences::SpentTimeInFirstDay.Set(total);
        for (int m : s.MinutesVector) {
            double before = static_cast<double>(previous) / 60.0, after = static_cast<double>(total) / 60.0;
            // Fires only when this stretch crosses the mark. From 840 to 960 seconds is 14 to 16
            // minutes, so 15 is reported and 30 is not; the next stretch starts at 16 and cannot
            // report 15 again. One long stretch from 0 to 1900 seconds reports both.
            if (before < m && after >= m) ForEachSdk(s, [m](IMarketingAnalyticsSdk& sdk) { sdk.SendDayOneTimeSpend(m); });
        }
    });
}

// Only interstitial and rewarded ads are counted; other formats fall through without a change.
void PyxMarketingAnalyticsManager::OnAdWatched(AdFormat format) {
    Queue([format](State& s) {
        if (format == AdFormat::Interstitial) {
            int count = SaturatingIncrement(PyxPlayerPreferences::WatchedInterstitialCount.Get());
            PyxPlayerPreferences::WatchedInterstitialCount.Set(count);
            // Testing for equality makes this fire once, on the step from 9 to 10, and not on
            // later ads.
            if (count == 10) ForEachSdk(s, [](IMarketingAnalyticsSdk& sdk) { sdk.SendAdWatchedEvent(AdFormat::Interstitial, 10); });
        } else if (format == AdFormat::Rewarded) {
            int count = SaturatingIncrement(PyxPlayerPreferences::WatchedRewardedCount.Get());
            PyxPlayerPreferences::WatchedRewardedCount.Set(count);
            if (count == 5) ForEachSdk(s, [](IMarketingAnalyticsSdk& sdk) { sdk.SendAdWatchedEvent(AdFormat::Rewarded, 5); });
        }
    });
}

void PyxMarketingAnalyticsManager::SetCurrentLevel(int level) {
    Queue([level](State& s) {
        PyxPlayerPreferences::UserLevel.Set(level);
        // Only an exact match reports: a jump from 19 to 21 sends nothing, and each call with 20
        // sends again. The level is stored in every case.
        if (level == 20 || level == 50 || level == 100) ForEachSdk(s, [level](IMarketingAnalyticsSdk& sdk) { sdk.SendLevelReachedEvent(level); });
    });
}

}  // namespace PyxMonetization::Scripts::Runtime::AnalyticsModule
