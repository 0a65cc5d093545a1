/*
 * Checks how analytics events, ad revenue and marketing milestones reach the simulated Firebase,
 * AppMetrica and Adjust SDKs. Calls pass through a main-thread queue, so a frame must run before
 * results are read; events for Firebase are then held until it is ready, while AppMetrica gets
 * them at once. Milestones for retention, play time, watched ads and levels are worked out from
 * stored preferences and handed to marketing SDKs. Tests that replace those SDKs or set the first
 * launch time do so before the kit starts.
 */
#include <limits>

#include "monetization/KitTestSupport.h"
#include "monetization/analytics/PyxAnalyticsManager.h"
#include "monetization/analytics/PyxMarketingAnalyticsManager.h"
#include "monetization/kit/PyxPlayerPreferences.h"

using namespace kittest;
using namespace PyxMonetization::Scripts::Runtime::AnalyticsModule;
using PyxMonetization::Scripts::Runtime::AdModule::AdFormat;
using PyxMonetization::Scripts::Runtime::AdModule::AdRevenueInfo;

namespace {

struct Analytics : KitFixture {
    // The kit object alone (policy not accepted: no ads), analytics started.
    void StartAnalytics(sdk::InitResult firebase = sdk::InitResult::Success, double firebaseLatency = 0) {
        auto s = Quick();
        // Firebase's outcome and delay belong to the scenario, which must be set before StartKit
        // begins the initialisation.
        s.firebase.init = firebase;
        s.firebase.initLatencySeconds = firebaseLatency;
        Sim().SetScenario(s);
        StartKit(2);
    }
    // Keeps the recorded order, so the first entry is the earliest event of that name and sizes
    // show whether something was sent twice.
    std::vector<nlohmann::json> Named(const std::string& sdkName, const std::string& op, const std::string& name) {
        std::vector<nlohmann::json> out;
        for (auto& e : Ops(sdkName, op))
            if (e["name"] == name) out.push_back(e);
        return out;
    }
};

TEST_F(Analytics, EventsWaitForFirebaseAndAreReplayedOnceInOrder) {
    StartAnalytics(sdk::InitResult::Success, 2.0);
    // The parameters are given as b, then a, to show that their order survives the wait and is not
    // sorted by name.
    PyxAnalyticsManager::SendEvent("first", AnalyticsParameters{{"b", "2"}, {"a", "1"}});
    PyxAnalyticsManager::SendEvent("second");
    H().RunFrames(1);
    EXPECT_EQ(Named("appmetrica", "report_event", "first").size(), 1u);  // at once
    EXPECT_TRUE(Named("firebase", "log_event", "first").empty());
    EXPECT_EQ(PyxAnalyticsManager::HeldEventCount("Firebase"), 2u);
    // Firebase needs two seconds to initialise, so 2.1 s is just enough for it to become ready and
    // receive the held events.
    H().RunSeconds(2.1);
    EXPECT_TRUE(log.Contains("Enabling Firebase Analytics"));
    auto first = Named("firebase", "log_event", "first");
    auto second = Named("firebase", "log_event", "second");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Sequence numbers are compared because both events are sent in the same replay, where only
    // the order tells them apart.
    EXPECT_LT(first[0]["seq"].get<int>(), second[0]["seq"].get<int>());
    EXPECT_EQ(first[0]["params"], nlohmann::json::parse(R"([{"name":"b","type":"string","value":"2"},{"name":"a","type":"string","value":"1"}])"));
    EXPECT_FALSE(second[0].contains("params"));  // by name only, also after being held
    EXPECT_EQ(PyxAnalyticsManager::HeldEventCount("Firebase"), 0u);
    // DeviceInfo went to AppMetrica only: its flag was set before Firebase became ready.
    EXPECT_TRUE(Named("firebase", "log_event", "DeviceInfo").empty());
    EXPECT_EQ(Named("appmetrica", "report_event", "DeviceInfo").size(), 1u);
}

TEST_F(Analytics, HeldEventsAreCappedWhileFirebaseNeverStarts) {
    StartAnalytics(sdk::InitResult::Fails);
    // Five more than the limit: with 1005 sent and 5 dropped, 1000 stay held. The cap keeps memory
    // bounded when Firebase never becomes ready.
    for (int i = 0; i < 1005; ++i) PyxAnalyticsManager::SendEvent("e" + std::to_string(i));
    H().RunFrames(2);
    EXPECT_EQ(PyxAnalyticsManager::HeldEventCount("Firebase"), PyxAnalyticsManager::MAX_HELD_EVENTS);
    EXPECT_EQ(PyxAnalyticsManager::DroppedEventCount("Firebase"), 5u);
    EXPECT_EQ(Count("firebase", "log_event"), 0u);
    EXPECT_FALSE(log.Contains("Enabling Firebase Analytics"));
    // Revenue is not held: Adjust and AppMetrica get it, Firebase nothing.
    PyxAnalyticsManager::ReportAdRevenue(AdRevenueInfo{AdFormat::AppOpen, "Simple_Admob", "Simple_Admob", "unit", 0.5, "USD", std::nullopt});
    H().RunFrames(1);
    EXPECT_EQ(Count("adjust", "track_ad_revenue"), 1u);
    auto appMetrica = Ops("appmetrica", "report_ad_revenue");
    ASSERT_EQ(appMetrica.size(), 1u);
    EXPECT_TRUE(appMetrica[0]["ad_type"].is_null());  // app-open has no ad type
}

// The last path element becomes the value and those before it become nested keys: a, b, c gives
// {"a":{"b":"c"}}. A single element has no key and turns into a plain JSON string. Quotes and
// backslashes must be escaped, or the text would not parse.
TEST_F(Analytics, PathEventsAreJsonWithEscapedElements) {
    for (auto [path, json] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"a", "b", "c"}, R"({"a":{"b":"c"}})"},
             {{"5", "5"}, R"({"5":"5"})"},
             {{"level_started"}, R"("level_started")"},
             {{"Rewarded", "Speed\"Up", "Net\\work"}, R"({"Rewarded":{"Speed\"Up":"Net\\work"}})"}}) {
        EXPECT_EQ(AppMetricaAnalyticNetwork::GetJsonFromParams(path), json);
        EXPECT_TRUE(nlohmann::json::accept(AppMetricaAnalyticNetwork::GetJsonFromParams(path)));
    }
    // Sent before analytics start: queued on the dispatcher, never held.
    PyxAnalyticsManager::SendAppMetricaEvent("Placements", {"Banner", "Default", "Net\"work"});
    StartAnalytics();
    auto sent = Named("appmetrica", "report_event_json", "Placements");
    // Exactly one event shows that the call made before the start was neither lost nor sent again
    // when analytics began.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0]["json_valid"].get<bool>());
    EXPECT_EQ(PyxAnalyticsManager::HeldEventCount("AppMetrica"), 0u);
}

TEST_F(Analytics, DeviceInfoOncePerInstallation) {
    auto s = Quick();
    // 3800 MB is reported as 3.8 GB, so the size is divided by 1000; dividing by 1024 would give
    // 3.7.
    s.deviceMemoryMb = 3800;
    Sim().SetScenario(s);
    StartKit(2);
    auto device = Named("appmetrica", "report_event", "DeviceInfo");
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0]["params"], nlohmann::json::parse(R"([["RamSize","3.8 GB"]])"));
    // The stored flag is what limits the event to once per installation, since it outlives a
    // single run of the game.
    EXPECT_TRUE(PyxPlayerPreferences::IsDeviceDataSent.Get());
    PyxAnalyticsManager::Initialize();  // a second start does nothing
    H().RunFrames(2);
    EXPECT_EQ(Named("appmetrica", "report_event", "DeviceInfo").size(), 1u);
}

TEST_F(Analytics, RevenueSourceForAdjust) {
    StartAnalytics();
    // The platform name decides the source given to Adjust. An unknown name such as "Other" yields
    // null, but its revenue is still reported to Adjust and Firebase.
    for (auto [platform, source] : std::vector<std::pair<std::string, nlohmann::json>>{{"AppLovin", "applovin_max_sdk"}, {"Simple_Admob", "admob_sdk"}, {"Other", nullptr}})
        PyxAnalyticsManager::ReportAdRevenue(AdRevenueInfo{AdFormat::Banner, platform, "src", "unit", 0.25, "EUR", std::nullopt});
    H().RunFrames(1);
    auto adjust = Ops("adjust", "track_ad_revenue");
    ASSERT_EQ(adjust.size(), 3u);
    EXPECT_EQ(adjust[0]["source"], "applovin_max_sdk");
    EXPECT_EQ(adjust[1]["source"], "admob_sdk");
    EXPECT_TRUE(adjust[2]["source"].is_null());
    EXPECT_EQ(adjust[0]["currency"], "EUR");
    auto firebase = Named("firebase", "log_event", "ad_impression");
    ASSERT_EQ(firebase.size(), 3u);
    EXPECT_EQ(firebase[0]["params"][6]["value"], "");  // no placement: empty text
}

// Writes each call down as text, so that a test can compare kind, value and order in one list. It
// reports ready inside Initialize, which removes any delay from the milestone tests.
struct RecordingSdk : IMarketingAnalyticsSdk {
    std::vector<std::string> calls;
    void Initialize(std::function<void()> ready) override { ready(); }
    void SendRetentionData(int r) override { calls.push_back("retention " + std::to_string(r)); }
    void SendDayOneTimeSpend(int v) override { calls.push_back("time " + std::to_string(v)); }
    void SendAdWatchedEvent(AdFormat f, int v) override { calls.push_back(std::string(PyxMonetization::Scripts::Runtime::AdModule::ToString(f)) + " " + std::to_string(v)); }
    void SendLevelReachedEvent(int l) override { calls.push_back("level " + std::to_string(l)); }
};

// Only one whole day counts: 23 h is day 0, 30 h and 47.9 h are day 1, and 50 h is already day 2,
// when nothing is sent.
TEST_F(Analytics, RetentionDependsOnWholeDaysSinceTheFirstLaunch) {
    for (auto [hours, sent] : std::vector<std::pair<double, bool>>{{23, false}, {30, true}, {47.9, true}, {50, false}}) {
        Restart();
        auto now = H().clock().UtcNowMilliseconds() / 1000;
        // The first launch is stored in seconds while the clock gives milliseconds, hence the
        // division above. It must be stored before StartKit, as retention is judged during the
        // start.
        PyxPlayerPreferences::FirstApplicationOpenTime.Set(now - static_cast<std::int64_t>(hours * 3600));
        auto sdk = std::make_shared<RecordingSdk>();
        PyxMarketingAnalyticsManager::SetSdks({sdk});
        StartKit(2);
        EXPECT_EQ(sdk->calls == std::vector<std::string>{"retention 1"}, sent) << hours;
        // The flag is set only when the milestone was really sent, so a launch on day 0 leaves the
        // chance open for day 1.
        EXPECT_EQ(PyxPlayerPreferences::IsRetentionDataSent.Get(), sent) << hours;
    }
}

TEST_F(Analytics, ForegroundTimeAndWatchedAdMilestones) {
    auto sdk = std::make_shared<RecordingSdk>();
    PyxMarketingAnalyticsManager::SetSdks({sdk});
    StartKit(2);
    H().clock().AdvanceSeconds(40 * 60);  // one 40-minute stay
    // Time in the foreground is added up when the game is paused. One stay of 40 minutes passes
    // two limits, so both 15 and 30 must be reported, not just the highest.
    H().engine().SetPaused(true);
    H().RunFrames(1);
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"time 15", "time 30"}));
    H().engine().SetPaused(false);
    H().RunFrames(1);
    H().clock().AdvanceSeconds(20 * 60);
    H().engine().SetPaused(true);
    H().RunFrames(1);
    EXPECT_EQ(sdk->calls.size(), 2u);  // never again
    EXPECT_EQ(PyxPlayerPreferences::SpentTimeInFirstDay.Get(), 60 * 60);

    sdk->calls.clear();
    // Sets the total back to 14 minutes, so two more make 16 and cross the 15-minute limit again.
    // It is reported a second time, which shows that the decision rests on the stored total before
    // and after the stay.
    PyxPlayerPreferences::SpentTimeInFirstDay.Set(14 * 60);
    H().engine().SetPaused(false);
    H().RunFrames(1);
    H().clock().AdvanceSeconds(2 * 60);
    H().engine().SetPaused(true);
    H().RunFrames(1);
    EXPECT_EQ(sdk->calls, std::vector<std::string>{"time 15"});

    sdk->calls.clear();
    // Eleven interstitials report only the tenth and five rewarded ads the fifth, so each format
    // has its own count and limits. Banners report nothing.
    for (int i = 0; i < 11; ++i) PyxMarketingAnalyticsManager::OnAdWatched(AdFormat::Interstitial);
    for (int i = 0; i < 5; ++i) PyxMarketingAnalyticsManager::OnAdWatched(AdFormat::Rewarded);
    PyxMarketingAnalyticsManager::OnAdWatched(AdFormat::Banner);
    // Of these levels 20, 50 and 100 are milestones; 19 and 51 lie next to them to catch a
    // comparison by "at least". The last level is stored either way.
    for (int level : {19, 20, 50, 51, 100}) PyxMarketingAnalyticsManager::SetCurrentLevel(level);
    H().RunFrames(1);
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"Interstitial 10", "Rewarded 5", "level 20", "level 50", "level 100"}));
    EXPECT_EQ(PyxPlayerPreferences::UserLevel.Get(), 100);
}

// A new game fires its first events while the first scene is built, before the kit's
// entry has run: they wait and reach the networks in order once the kit runs.
TEST_F(Analytics, EventsSentBeforeTheKitStartsArriveInOrderOnceItRuns) {
    // A fresh engine on which the kit's root does not exist yet.
    PyxKit::Reset();
    // The old engine is released before the new one is built. Assigning directly would create the
    // second while the first still existed.
    _headless.reset();
    _headless = std::make_unique<engine::Headless>();
    PyxAnalyticsManager::SendEvent("level_started", AnalyticsParameters{{"level", "1"}});
    PyxAnalyticsManager::SendEvent("second");
    EXPECT_EQ(PyxKit::Current(), nullptr);
    // With no kit there is no queue object to take the calls, so they wait in a separate early
    // list that the kit empties when it starts.
    EXPECT_EQ(PyxMainThreadDispatcher::EarlyPending(), 2u) << "waiting for the kit, not dropped";
    StartAnalytics();
    H().RunSeconds(1);
    auto first = Named("firebase", "log_event", "level_started");
    auto second = Named("firebase", "log_event", "second");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_LT(first[0]["seq"].get<int>(), second[0]["seq"].get<int>());
    EXPECT_EQ(Named("appmetrica", "report_event", "level_started").size(), 1u);
}

// The counters come from the preference file, which can hold anything: at the top of
// their range they stay there instead of overflowing.
TEST_F(Analytics, StoredCountersSaturateInsteadOfOverflowing) {
    auto sdk = std::make_shared<RecordingSdk>();
    PyxMarketingAnalyticsManager::SetSdks({sdk});
    StartKit(2);
    PyxPlayerPreferences::WatchedRewardedCount.Set(std::numeric_limits<int>::max());
    PyxPlayerPreferences::WatchedInterstitialCount.Set(std::numeric_limits<int>::max());
    // Five seconds below the maximum, so adding the 60 s stay would overflow by 55; the total must
    // stop at the maximum instead.
    PyxPlayerPreferences::SpentTimeInFirstDay.Set(std::numeric_limits<std::int64_t>::max() - 5);
    PyxMarketingAnalyticsManager::OnAdWatched(AdFormat::Rewarded);
    PyxMarketingAnalyticsManager::OnAdWatched(AdFormat::Interstitial);
    H().clock().AdvanceSeconds(60);
    H().engine().SetPaused(true);
    H().RunFrames(1);
    EXPECT_EQ(PyxPlayerPreferences::WatchedRewardedCount.Get(), std::numeric_limits<int>::max());
    EXPECT_EQ(PyxPlayerPreferences::WatchedInterstitialCount.Get(), std::numeric_limits<int>::max());
    EXPECT_EQ(PyxPlayerPreferences::SpentTimeInFirstDay.Get(), std::numeric_limits<std::int64_t>::max());
    // A counter already at its maximum passes no limit, so saturating must not set off a
    // milestone.
    EXPECT_TRUE(sdk->calls.empty());
}

TEST_F(Analytics, AdjustAdapterWaitsForTheAttributionSdk) {
    auto s = Quick();
    s.adjust.initLatencySeconds = 1.0;
    Sim().SetScenario(s);
    auto now = H().clock().UtcNowMilliseconds() / 1000;
    // Thirty hours ago is one whole day, so the retention milestone is due at the start, before
    // Adjust is ready.
    PyxPlayerPreferences::FirstApplicationOpenTime.Set(now - 30 * 3600);
    StartKit(2);
    // Still unset after the start: marking the milestone as sent while Adjust was initialising
    // could lose it for good. Once the one-second delay has passed, it is sent and the flag is
    // stored.
    EXPECT_FALSE(PyxPlayerPreferences::IsRetentionDataSent.Get());
    H().RunSeconds(1.1);
    EXPECT_TRUE(PyxPlayerPreferences::IsRetentionDataSent.Get());
    EXPECT_TRUE(log.Contains("Marketing milestone: retention day 1"));
}

}  // namespace
