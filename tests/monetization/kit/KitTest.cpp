/*
 * Tests the kit's core: stored preferences, the main-thread dispatcher, the configuration, and the
 * entry point that brings up analytics, ads and consent. Analytics start whether or not the policy
 * is accepted, whereas ads wait for acceptance and consent follows it by one second of game time.
 * Order is checked through the simulator's event log, whose records carry a sequence number. The
 * later tests build on this start-up to cover the policy panel and app-open ads on return from the
 * background.
 */
#include <atomic>
#include <stdexcept>
#include <thread>

#include "monetization/KitTestSupport.h"
#include "monetization/ads/PyxAdManager.h"
#include "monetization/consent/ConsentManager.h"
#include "monetization/consent/PrivacyPolicyPanel.h"
#include "monetization/kit/PyxPlayerPreferences.h"
#include "platform/engine/Engine.h"

using namespace kittest;
using AdModule::PyxAdManager;

namespace {

struct Kit : KitFixture {};

TEST_F(Kit, PreferencesKeepTheirTypesAndDefaults) {
    auto& prefs = engine::Preferences::Game();
    EXPECT_FALSE(PyxPlayerPreferences::IsDeviceDataSent.Get());
    EXPECT_EQ(PyxPlayerPreferences::FirstApplicationOpenTime.Get(), 0);
    EXPECT_EQ(PyxPlayerPreferences::WatchedRewardedCount.Get(), 0);

    // The flag is stored as an integer and any nonzero value reads as true. Below, the default of
    // -1 tells a stored 0 from a missing key.
    prefs.SetInt("PyxPrefs_IsDataSent", 5);
    EXPECT_TRUE(PyxPlayerPreferences::IsDeviceDataSent.Get());
    PyxPlayerPreferences::IsDeviceDataSent.Set(false);
    EXPECT_EQ(prefs.GetInt("PyxPrefs_IsDataSent", -1), 0);

    // Five thousand million does not fit in 32 bits, whose signed maximum is 2,147,483,647, so
    // this fails if the value is narrowed anywhere on the way.
    const std::int64_t after2038 = 5'000'000'000LL;
    PyxPlayerPreferences::SpentTimeInFirstDay.Set(after2038);
    EXPECT_EQ(PyxPlayerPreferences::SpentTimeInFirstDay.Get(), after2038);
    // Times are stored as text. Text that is not wholly a number reads as 0, so "12x" gives 0 and
    // not 12.
    prefs.SetString("PyxPrefs_AppOpenTime", "abc");
    EXPECT_EQ(PyxPlayerPreferences::FirstApplicationOpenTime.Get(), 0);
    prefs.SetString("PyxPrefs_AppOpenTime", "12x");
    EXPECT_EQ(PyxPlayerPreferences::FirstApplicationOpenTime.Get(), 0);

    // Unlike the flag above, acceptance needs exactly 1; another nonzero value does not count as
    // consent.
    for (auto [stored, accepted] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, false}}) {
        prefs.SetInt("PrivacyPolicy", stored);
        EXPECT_EQ(ConsentSettings::PolicyAccepted(), accepted) << stored;
    }
}

TEST_F(Kit, RamSizeRoundsUpToATenthInSinglePrecision) {
    // The size is divided by 1024 and rounded up to the next tenth: 2049 MB is 2.001, which
    // becomes 2.1, and 3000 MB is 2.93, which becomes 3.0. An exact 2048 stays at 2.0.
    for (auto [mb, gb] : std::vector<std::pair<int, float>>{{2047, 2.0f}, {2048, 2.0f}, {2049, 2.1f}, {3000, 3.0f}, {3800, 3.8f}, {4096, 4.0f}, {5734, 5.6f}})
        EXPECT_FLOAT_EQ(PyxMonetizationEntry::RamSizeFromMegabytes(mb), gb) << mb;
    Sim().SetDeviceMemoryMb(3800);
    EXPECT_FLOAT_EQ(PyxMonetizationEntry::RamSize(), 3.8f);
}

TEST_F(Kit, DispatcherRunsInOrderAndKeepsWorkAfterAFailure) {
    auto& d = PyxKit::Get().Dispatcher();
    std::vector<int> order;
    // Work queued by a running item joins the end of the queue and runs in the same Tick, so 3
    // comes after 2. The draining thread must therefore be able to queue work while it holds the
    // dispatcher's lock.
    d.Dispatch([&] {
        order.push_back(1);
        d.Dispatch([&] { order.push_back(3); });  // same drain
    });
    d.Dispatch([&] { order.push_back(2); });
    d.Tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    d.Dispatch([] { throw std::runtime_error("boom"); });
    d.Dispatch([&] { order.push_back(4); });
    // The exception leaves Tick, but the failed item has already been removed. One item is still
    // pending, and the next Tick runs it without repeating the failure.
    EXPECT_THROW(d.Tick(), std::runtime_error);
    EXPECT_EQ(d.Pending(), 1u);
    d.Tick();
    EXPECT_EQ(order.back(), 4);
    d.Tick();  // empty: nothing happens
}

TEST_F(Kit, DispatchFromAnotherThreadWaitsForTheDrain) {
    auto& d = PyxKit::Get().Dispatcher();
    std::atomic<bool> inDrain{false}, dispatched{false}, ran{false};
    std::thread other;
    d.Dispatch([&] {
        inDrain = true;
        other = std::thread([&] {
            PyxMainThreadDispatcher::Dispatch([&] { ran = true; });
            dispatched = true;
        });
        // The other thread cannot get in while this drain holds the lock.
        for (int i = 0; i < 50; ++i) std::this_thread::yield();
        EXPECT_FALSE(dispatched.load());
    });
    d.Tick();
    // The join must come after Tick. Inside the drain it would deadlock, since the other thread is
    // waiting for the lock the drain holds.
    other.join();
    EXPECT_TRUE(inDrain.load());
    EXPECT_TRUE(dispatched.load());
    // The other thread gets in only once the drain has ended, so its work is queued but has to
    // wait for the next Tick.
    EXPECT_FALSE(ran.load());
    d.Tick();
    EXPECT_TRUE(ran.load());
}

TEST_F(Kit, ShippedConfigurationCarriesFakeIdsAndTheKeyIsNeverLogged) {
    auto text = engine::Resources::LoadText(PyxMonetizationData::RESOURCE);
    ASSERT_TRUE(text.has_value());
    auto d = PyxMonetizationData::FromJsonText(*text);
    EXPECT_FALSE(d.Applovin.MaxSDKKey.empty());
    EXPECT_NE(d.Applovin.AdInfoAndroid.RewardedID.find("fake"), std::string::npos);
    EXPECT_EQ(d.Admob.AdInfoAndroid.RewardedID.rfind("ca-app-pub-0000000000000000/", 0), 0u);
    EXPECT_EQ(d.policyLink.rfind("https://", 0), 0u);
    // A value of the wrong type is rejected instead of being replaced by a default.
    EXPECT_THROW(PyxMonetizationData::FromJsonText(R"({"interstitialTimer":"soon"})"), std::invalid_argument);

    AcceptPolicyEarlier();
    StartKit();
    for (auto& line : log.Lines()) EXPECT_EQ(line.text.find(d.Applovin.MaxSDKKey), std::string::npos) << line.text;
    std::ifstream in(Sim().EventLogPath());
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.find(d.Applovin.MaxSDKKey), std::string::npos);
    // Shows that the key really was handed to the SDK, so its absence from both logs is not just
    // because that step never ran.
    EXPECT_EQ(Count("applovin", "set_sdk_key"), 1u);
}

TEST_F(Kit, PolicyLinkOpensOnlyWebAddresses) {
    auto d = Config();
    UseConfig(d);
    StartKit(1);
    PyxMonetizationEntry::VisitPrivacyPolicyButton();
    EXPECT_EQ(Sim().OpenedUrls(), std::vector<std::string>{d.policyLink});

    // The first half has already opened an address, so a fresh start is needed before checking
    // that none is opened.
    Restart();
    d.policyLink = "file:///etc/passwd";
    UseConfig(d);
    PyxMonetizationEntry::OnGameInitialized();
    PyxMonetizationEntry::VisitPrivacyPolicyButton();
    EXPECT_TRUE(Sim().OpenedUrls().empty());
    EXPECT_TRUE(log.Contains("only http and https"));
}

TEST_F(Kit, FirstLaunchShowsThePanelThenAdsAtOnceAndConsentASecondLater) {
    // The clock is set in milliseconds but the first-open time is stored in seconds, hence
    // 1,800,000,000 below.
    H().clock().SetUtcMilliseconds(1'800'000'000'000LL);
    int early = 0;
    PyxMonetizationEntry::OnPolicyAcceptedEvent += [&] { ++early; };
    StartKit(2);
    EXPECT_EQ(PyxPlayerPreferences::FirstApplicationOpenTime.Get(), 1'800'000'000);
    auto* panel = H().engine().FindFirst<ConsentModule::PrivacyPolicyPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(PyxAdManager::AdNetworks().empty());
    EXPECT_EQ(Count("applovin", "initialize_sdk") + Count("admob", "initialize"), 0u);
    // Analytics run before acceptance: the one-time device event reaches AppMetrica.
    auto device = Ops("appmetrica", "report_event");
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0]["name"], "DeviceInfo");
    EXPECT_EQ(device[0]["params"], nlohmann::json::parse(R"([["RamSize","4 GB"]])"));
    EXPECT_EQ(early, 0);

    EXPECT_TRUE(Click(panel->gameObject(), "PolicyLinkButton"));
    EXPECT_EQ(Sim().OpenedUrls().size(), 1u);
    EXPECT_TRUE(Click(panel->gameObject(), "AcceptButton"));
    EXPECT_EQ(early, 1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(ConsentSettings::PolicyAccepted());
    // A second store reads the file from disk, which proves that the acceptance was written and
    // not merely held in memory.
    engine::PreferenceStore reread(engine::Preferences::Game().FilePath());
    EXPECT_EQ(reread.GetInt("PrivacyPolicy"), 1);  // saved at once
    EXPECT_EQ(Count("applovin", "initialize_sdk"), 1u);
    EXPECT_EQ(Count("admob", "initialize"), 1u);

    H().engine().SetTimeScale(0);  // game time stopped: the consent start waits
    H().RunSeconds(3);
    EXPECT_EQ(Count("ump", "request_consent_info_update"), 0u);
    H().engine().SetTimeScale(1);
    // The two runs fall on either side of the one-second delay: nothing at 0.9 s, one request by
    // 1.1 s. The 3 s with time stopped add nothing.
    H().RunSeconds(0.9);
    EXPECT_EQ(Count("ump", "request_consent_info_update"), 0u);
    H().RunSeconds(0.2);
    EXPECT_EQ(Count("ump", "request_consent_info_update"), 1u);

    // A handler added after acceptance is called at once, so late subscribers do not miss the
    // event. Handlers that were already called are not called again.
    int late = 0;
    PyxMonetizationEntry::OnPolicyAcceptedEvent += [&] { ++late; };
    EXPECT_EQ(late, 1);
    EXPECT_EQ(early, 1);
}

TEST_F(Kit, PolicyAcceptedEarlierStartsAdsInsideTheEntryBeforeAnalytics) {
    AcceptPolicyEarlier();
    // A first-open time from an earlier launch must survive this start unchanged.
    engine::Preferences::Game().SetString("PyxPrefs_AppOpenTime", "1700000000");
    PyxMonetizationEntry::OnGameInitialized();
    EXPECT_EQ(PyxAdManager::AdNetworks().size(), 2u);  // in the entry, before any frame
    EXPECT_EQ(H().engine().FindFirst<ConsentModule::PrivacyPolicyPanel>(true), nullptr);
    H().RunFrames(2);
    EXPECT_EQ(PyxPlayerPreferences::FirstApplicationOpenTime.Get(), 1'700'000'000);
    auto events = Events();
    auto adInit = kittest::Ops(events, "applovin", "initialize_sdk");
    auto analytics = kittest::Ops(events, "firebase", "check_and_fix_dependencies");
    ASSERT_EQ(adInit.size(), 1u);
    ASSERT_EQ(analytics.size(), 1u);
    // The sequence numbers give the order of the calls: ad set-up comes before the first analytics
    // step when the policy was accepted earlier.
    EXPECT_LT(adInit[0]["seq"].get<int>(), analytics[0]["seq"].get<int>());
    auto* host = H().engine().FindObject("PyxMonetizationObject");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->scene(), &H().engine().KeptScene());
}

TEST_F(Kit, AppOpenOnReturnFromTheBackground) {
    UseConfig(Config());
    AcceptPolicyEarlier();
    StartKit();
    H().RunFrames(2);
    // An ad must be ready, or the zero show counts below would prove nothing.
    ASSERT_TRUE(Sim().AppLovin().IsAppOpenAdReady("fake0000appopen"));
    auto shows = [&] { return Count("applovin", "show") + Count("admob", "show"); };

    auto* host = PyxMonetizationEntry::Object();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->CanAppOpenDisplay());
    host->OnApplicationPause(false);  // a resume with no pause before it only re-arms
    EXPECT_TRUE(host->CanAppOpenDisplay());
    H().RunFrames(1);
    EXPECT_EQ(shows(), 0u);
    // Five seconds away is too short for an ad, while six is enough. The short absence leaves the
    // display armed, so the next return can show one.
    H().Background(5);
    H().RunFrames(1);
    EXPECT_EQ(shows(), 0u);
    H().Background(6);
    H().RunFrames(1);
    EXPECT_EQ(shows(), 1u);
    H().RunSeconds(1.5);  // the app-open ad closes

    // Going to the background while a rewarded ad is up: no app-open on return; re-armed.
    H().RunFrames(2);
    PyxAdManager::ShowRewarded("p", nullptr);
    ASSERT_TRUE(PyxAdManager::IsRewardedAdActive());
    H().Background(30);
    H().RunSeconds(3);
    // These two are the earlier app-open ad and the rewarded one, so the return added none. It did
    // re-arm the display, and the next absence brings the third.
    EXPECT_EQ(Count("applovin", "show"), 2u);
    H().Background(30);
    H().RunFrames(1);
    EXPECT_EQ(Count("applovin", "show"), 3u);
}

}  // namespace
