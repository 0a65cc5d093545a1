/*
 * Drives the simulated ad networks through scripted scenarios and checks which callbacks arrive,
 * when, in what order and on which thread. A test builds a scenario from Quick(), hands it to the
 * simulation, subscribes handlers that write to local variables, makes SDK calls, then advances
 * the headless engine so that queued answers and timed events are delivered. Expectations come
 * after those frames, since outside inline delivery a call returns before its answer. Tests that
 * loop over cases create their own engine per case, so that no case inherits ads or subscriptions
 * from the one before.
 */
#include <atomic>
#include <thread>

#include "SimTestSupport.h"

using namespace sdk;
using sdktest::Ops;

namespace {

// Adds nothing to the shared fixture; TEST_F uses the type as suite name and constructs a new
// object for each test.
struct AdNetworks : sdktest::SimFixture {};

// Each load takes the next entry of the format's outcome list, and once the list is used up the
// fallback answers. Four rewarded loads against three entries therefore give no fill, error, fill,
// and then the fallback no fill. The interstitial list has two entries, so its third load gets the
// fallback error.
TEST_F(AdNetworks, OutcomesAreConsumedOnePerRequestThenTheDefault) {
    auto s = Quick();
    s.applovin.Format(AdKind::Rewarded).outcomes = {Outcome::NoFill, Outcome::Error, Outcome::Fill};
    s.applovin.Format(AdKind::Rewarded).fallback = Outcome::NoFill;
    s.admob.Format(AdKind::Interstitial).outcomes = {Outcome::Fill, Outcome::NoNetwork};
    s.admob.Format(AdKind::Interstitial).fallback = Outcome::Error;
    sim.SetScenario(s);
    InitAppLovin();

    std::vector<int> maxResults;  // 0 = loaded, otherwise the error code
    sim.AppLovin().Rewarded.OnAdLoadedEvent += [&](const std::string&, const MaxAdInfo&) { maxResults.push_back(0); };
    sim.AppLovin().Rewarded.OnAdLoadFailedEvent += [&](const std::string&, const MaxErrorInfo& e) { maxResults.push_back(e.code); };
    for (int i = 0; i < 4; ++i) {
        sim.AppLovin().LoadRewardedAd("rv");
        headless.RunFrames(1);
        // Only the third pass gets here, because it is the only one answered with Fill. Showing
        // the ad uses it up, so the fourth load starts with none ready.
        if (sim.AppLovin().IsRewardedAdReady("rv")) {
            sim.AppLovin().ShowRewardedAd("rv", "p");
            headless.RunSeconds(1.2);  // the ad closes by itself
        }
    }
    EXPECT_EQ(maxResults, (std::vector<int>{MaxErrorCode::NO_FILL, MaxErrorCode::UNSPECIFIED, 0, MaxErrorCode::NO_FILL}));

    std::vector<int> gmaResults;
    for (int i = 0; i < 3; ++i) {
        sim.MobileAds().LoadInterstitialAd("int", AdRequest{}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
            // Exactly one of ad and error may be set: the check fails if both are present or both
            // are missing.
            EXPECT_NE(static_cast<bool>(ad), e.has_value());
            // In this list -1 stands for a loaded ad, and other values are error codes.
            gmaResults.push_back(ad ? -1 : e->code);
        });
        headless.RunFrames(1);
    }
    EXPECT_EQ(gmaResults, (std::vector<int>{-1, AdErrorCode::NETWORK_ERROR, AdErrorCode::INTERNAL_ERROR}));
}

// Latency is turned into frames at 60 per second, and the test checks both sides of each boundary:
// nothing one frame early, the event exactly on the due frame.
TEST_F(AdNetworks, LatencyIsHonouredInFramesOfUnscaledTime) {
    auto s = Quick();
    s.applovin.initLatencySeconds = 0.25;
    s.applovin.Format(AdKind::Interstitial).latencySeconds = 0.5;
    sim.SetScenario(s);
    headless.engine().SetTimeScale(0);  // game time stopped: SDK time runs on
    int initFrame = 0, loadFrame = 0;
    // The handlers store the frame number at delivery, so 0 means that the event has not happened
    // yet.
    sim.AppLovin().OnSdkInitializedEvent += [&](const MaxSdkConfiguration&) { initFrame = static_cast<int>(headless.engine().FrameCount()); };
    sim.AppLovin().Interstitial.OnAdLoadedEvent += [&](const std::string&, const MaxAdInfo&) { loadFrame = static_cast<int>(headless.engine().FrameCount()); };
    sim.AppLovin().InitializeSdk();
    headless.RunFrames(14);
    EXPECT_EQ(initFrame, 0);
    headless.RunFrames(1);
    EXPECT_EQ(initFrame, 15);  // 0.25 s at 60 frames per second
    // The request is made on frame 15 and 0.5 s is 30 frames, so the ad is due on frame 45. After
    // the 29 frames below the engine is at frame 44 and the ad must still be missing.
    sim.AppLovin().LoadInterstitial("int");
    headless.RunFrames(29);
    EXPECT_EQ(loadFrame, 0);
    EXPECT_FALSE(sim.AppLovin().IsInterstitialReady("int"));
    headless.RunFrames(1);
    EXPECT_EQ(loadFrame, 45);
    EXPECT_TRUE(sim.AppLovin().IsInterstitialReady("int"));
}

// With InitResult::Never neither network reports that it is ready, however long the engine runs. A
// load made in that state does not hang: it fails through the normal callback with
// NOT_INITIALIZED.
TEST_F(AdNetworks, InitialisationThatNeverCompletes) {
    auto s = Quick();
    s.applovin.init = InitResult::Never;
    s.admob.init = InitResult::Never;
    sim.SetScenario(s);
    bool maxReady = false, gmaReady = false, loaded = false;
    int failCode = 0;
    sim.AppLovin().OnSdkInitializedEvent += [&](const MaxSdkConfiguration&) { maxReady = true; };
    sim.AppLovin().Rewarded.OnAdLoadedEvent += [&](const std::string&, const MaxAdInfo&) { loaded = true; };
    sim.AppLovin().Rewarded.OnAdLoadFailedEvent += [&](const std::string&, const MaxErrorInfo& e) { failCode = e.code; };
    sim.AppLovin().InitializeSdk();
    sim.MobileAds().Initialize([&](const InitializationStatus&) { gmaReady = true; });
    headless.RunSeconds(5);
    sim.AppLovin().LoadRewardedAd("rv");
    headless.RunFrames(2);
    EXPECT_FALSE(maxReady);
    EXPECT_FALSE(gmaReady);
    EXPECT_FALSE(sim.AppLovin().IsInitialized());
    EXPECT_FALSE(loaded);
    EXPECT_EQ(failCode, MaxErrorCode::NOT_INITIALIZED);
}

// Being offline is decided before the outcome list is looked at, so a failed offline request
// leaves the script untouched. All networks and the consent update are tried in the same offline
// frame.
TEST_F(AdNetworks, OfflineRequestsFailWithNoNetworkWithoutUsingTheOutcomeList) {
    auto s = Quick();
    s.applovin.Format(AdKind::Rewarded).outcomes = {Outcome::NoFill};
    sim.SetScenario(s);
    InitAppLovin();
    sim.SetOnline(false);
    EXPECT_EQ(Platform::InternetReachability(), NetworkReachability::NotReachable);
    // The starting values mark a callback that never ran. In the rewarded callback below, 99 marks
    // one that ran without an error, so neither case can pass for NETWORK_ERROR.
    int maxCode = 0, gmaCode = -1, bannerCode = -1;
    std::optional<FormError> umpError;
    sim.AppLovin().Rewarded.OnAdLoadFailedEvent += [&](const std::string&, const MaxErrorInfo& e) { maxCode = e.code; };
    sim.AppLovin().LoadRewardedAd("rv");
    sim.MobileAds().LoadRewardedAd("rv", AdRequest{}, [&](std::shared_ptr<RewardedAd>, std::optional<AdError> e) { gmaCode = e ? e->code : 99; });
    // The view is held in a local so that it still exists when its failure event is delivered in
    // the next frame.
    auto banner = sim.MobileAds().CreateBannerView("b", AdSize::Banner(), AdPosition::Bottom);
    banner->OnBannerAdLoadFailed += [&](const AdError& e) { bannerCode = e.code; };
    banner->LoadAd(AdRequest{});
    sim.ConsentInformation().RequestConsentInfoUpdate({}, [&](std::optional<FormError> e) { umpError = e; });
    headless.RunFrames(1);
    EXPECT_EQ(maxCode, MaxErrorCode::NO_NETWORK);
    EXPECT_EQ(gmaCode, AdErrorCode::NETWORK_ERROR);
    EXPECT_EQ(bannerCode, AdErrorCode::NETWORK_ERROR);
    ASSERT_TRUE(umpError.has_value());

    sim.SetOnline(true);  // the scripted no-fill is still the next answer
    sim.AppLovin().LoadRewardedAd("rv");
    headless.RunFrames(1);
    EXPECT_EQ(maxCode, MaxErrorCode::NO_FILL);
}

// One full cycle per network on each delivery mode: load, show, displayed,
// revenue, reward, close. Worker mode must run the callbacks on another thread.
TEST_F(AdNetworks, CallbacksArriveOnEachDeliveryMode) {
    for (Delivery mode : {Delivery::MainThread, Delivery::Inline, Delivery::WorkerThread}) {
        SCOPED_TRACE(ToString(mode));
        // A separate engine for each mode gives a simulation with no earlier initialisation, ads
        // or handlers.
        engine::Headless h;
        auto& s = h.engine().Service<Simulation>();
        s.SetScenario(Quick(mode));
        const auto mainId = std::this_thread::get_id();
        // Worker mode changes these from another thread while the test thread reads them, so they
        // are atomic.
        std::atomic<int> offMain{0}, onMain{0};
        std::atomic<int> maxEvents{0}, gmaEvents{0};
        std::atomic<bool> rewarded{false};
        // Counts the calling thread rather than the event. Inline callbacks count as main, because
        // they run inside a call made by the test thread.
        auto where = [&] { (std::this_thread::get_id() == mainId ? onMain : offMain)++; };
        IAppLovinMax& max = s.AppLovin();
        // Loading from the init handler chains the two steps: the request is made on whichever
        // thread delivered the initialisation.
        max.OnSdkInitializedEvent += [&](const MaxSdkConfiguration&) { where(); max.LoadRewardedAd("rv"); };
        max.Rewarded.OnAdLoadedEvent += [&](const std::string&, const MaxAdInfo&) { where(); ++maxEvents; };
        max.Rewarded.OnAdDisplayedEvent += [&](const std::string&, const MaxAdInfo&) { where(); ++maxEvents; };
        max.Rewarded.OnAdRevenuePaidEvent += [&](const std::string&, const MaxAdInfo& i) { where(); EXPECT_DOUBLE_EQ(i.revenue, 0.01); ++maxEvents; };
        max.OnRewardedAdReceivedRewardEvent += [&](const std::string&, const MaxReward&, const MaxAdInfo&) { where(); rewarded = true; };
        max.Rewarded.OnAdHiddenEvent += [&](const std::string&, const MaxAdInfo&) { where(); ++maxEvents; };

        std::shared_ptr<RewardedAd> held;
        std::mutex heldMutex;
        s.MobileAds().LoadRewardedAd("grv", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) {
            where();
            // Handlers are attached before the ad is published in held, so they are in place
            // before the test thread can show it. A revenue of 0.01 is 0.01 x 1,000,000 = 10000
            // micros.
            ad->OnAdPaid += [&](const AdValue& v) { where(); EXPECT_EQ(v.valueMicros, 10000); ++gmaEvents; };
            ad->OnAdFullScreenContentClosed += [&] { where(); ++gmaEvents; };
            std::lock_guard lock(heldMutex);
            held = ad;
        });
        max.InitializeSdk();
        if (mode == Delivery::Inline) {
            EXPECT_TRUE(max.IsRewardedAdReady("rv")) << "inline answers arrive inside the call";
        } else {
            EXPECT_FALSE(max.IsInitialized()) << "queued answers wait for the next frame";
        }

        // One frame releases what is due, and waiting for the worker lets its callbacks finish
        // before the test looks at the results.
        auto settle = [&] { h.RunFrames(1); s.WaitForWorker(); };
        // Two rounds are needed in the queued modes: the first delivers the initialisation, whose
        // handler requests the ad, and the second delivers the loaded ad.
        settle();
        settle();
        ASSERT_TRUE(max.IsRewardedAdReady("rv"));
        max.ShowRewardedAd("rv", "SpeedUp");
        {
            // Show may run callbacks on this thread while the lock is held, as in inline mode.
            // None of the handlers used here may lock heldMutex, since std::mutex cannot be locked
            // twice by one thread.
            std::lock_guard lock(heldMutex);
            ASSERT_TRUE(held);
            held->Show([&](const Reward&) { where(); ++gmaEvents; });
        }
        // 70 frames are about 1.17 s of engine time, enough for both ads to run to their end.
        for (int i = 0; i < 70; ++i) settle();
        // The four events are loaded, displayed, revenue paid and hidden; the reward has its own
        // flag. The three on the other network are paid, reward and closed.
        EXPECT_EQ(maxEvents.load(), 4);
        EXPECT_TRUE(rewarded.load());
        EXPECT_EQ(gmaEvents.load(), 3);
        if (mode == Delivery::WorkerThread) {
            EXPECT_EQ(onMain.load(), 0);
            EXPECT_GT(offMain.load(), 0);
        } else {
            EXPECT_EQ(offMain.load(), 0);
        }
        // Shut down while the captured counters, held and its mutex still exist: they are declared
        // after h and so are destroyed before it.
        s.Shutdown();
    }
}

// Shows the same rewarded ad twice under one scenario, once to the end and once closed early, with
// counters running on across both. The first run must raise rewards and hidden to 1, the second
// only hidden to 2.
TEST_F(AdNetworks, FullScreenAdClosesByItselfAndEarlyCloseForfeitsTheReward) {
    auto s = Quick();
    auto& rv = s.applovin.Format(AdKind::Rewarded);
    rv.showSeconds = 2.0;
    rv.closeButtonAfterSeconds = 0.5;
    sim.SetScenario(s);
    InitAppLovin();
    int rewards = 0, hidden = 0;
    sim.AppLovin().OnRewardedAdReceivedRewardEvent += [&](const std::string&, const MaxReward&, const MaxAdInfo&) { ++rewards; };
    sim.AppLovin().Rewarded.OnAdHiddenEvent += [&](const std::string&, const MaxAdInfo&) { ++hidden; };

    // Watched to the end: reward, then close, with no input.
    sim.AppLovin().LoadRewardedAd("rv");
    headless.RunFrames(1);
    sim.AppLovin().ShowRewardedAd("rv", "p");
    // Readiness drops as soon as the ad is shown, before any frame has run.
    EXPECT_FALSE(sim.AppLovin().IsRewardedAdReady("rv"));
    headless.RunFrames(6);
    auto showing = sim.ShowingAds();
    ASSERT_EQ(showing.size(), 1u);
    EXPECT_EQ(showing[0].network, "applovin");
    EXPECT_TRUE(showing[0].rewarded);
    EXPECT_FALSE(showing[0].closeEnabled);
    // Six frames are 0.1 s, which leaves 2.0 - 0.1 = 1.9 s. The close button appears at 0.5 s, so
    // it is still disabled here.
    EXPECT_NEAR(showing[0].remainingSeconds, 1.9, 1e-3);
    headless.RunSeconds(2.0);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(sim.ShowingAds().empty());

    // Closed by the user halfway: closed, no reward, ever.
    sim.AppLovin().LoadRewardedAd("rv");
    headless.RunFrames(1);
    sim.AppLovin().ShowRewardedAd("rv", "p");
    // 1.0 s is past the 0.5 s close button but short of the 2.0 s end, so a close is accepted and
    // no reward is due yet.
    headless.RunSeconds(1.0);
    showing = sim.ShowingAds();
    ASSERT_EQ(showing.size(), 1u);
    EXPECT_TRUE(showing[0].closeEnabled);
    EXPECT_TRUE(sim.CloseAd(showing[0].adId));
    // Runs well past the moment at which the ad would have ended by itself, so a late reward would
    // be caught.
    headless.RunSeconds(3.0);
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(rewards, 1);
    // The snapshot still holds the id of the closed ad, and closing that id again is refused.
    EXPECT_FALSE(sim.CloseAd(showing[0].adId));
}

// A delayed reward can arrive after the close, so code that uses the ad must not take the close as
// proof that no reward will come. The string records the order of arrival: with no delay it is RC,
// with 0.5 s it is CR, and without an earned reward it is only C.
TEST_F(AdNetworks, RewardTimingAgainstTheClose) {
    struct Case {
        bool earned;
        double delay;
        const char* expected;  // order of reward (R) and close (C) callbacks
    };
    for (Case c : {Case{true, 0, "RC"}, Case{true, 0.5, "CR"}, Case{false, 0, "C"}}) {
        SCOPED_TRACE(c.expected);
        engine::Headless h;
        auto& s = h.engine().Service<Simulation>();
        auto sc = Quick();
        sc.admob.Format(AdKind::Rewarded).rewardEarned = c.earned;
        sc.admob.Format(AdKind::Rewarded).rewardDelaySeconds = c.delay;
        s.SetScenario(sc);
        std::string order;
        std::shared_ptr<RewardedAd> ad;
        s.MobileAds().LoadRewardedAd("rv", AdRequest{}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
        h.RunFrames(1);
        ASSERT_TRUE(ad && ad->CanShowAd());
        ad->OnAdFullScreenContentClosed += [&] { order += "C"; };
        ad->Show([&](const Reward&) { order += "R"; });
        EXPECT_FALSE(ad->CanShowAd());
        // Were this callback ever run, an X would appear in the string and break the comparison.
        ad->Show([&](const Reward&) { order += "X"; });  // a second show is refused
        h.RunSeconds(3);
        EXPECT_EQ(order, c.expected);
    }
}

// Follows one banner from creation to destruction. Loading and impressions are separate: a hidden
// banner loads without paying revenue, showing it pays the first amount, and a refresh while
// visible loads again and pays the second.
TEST_F(AdNetworks, BannersReportStateAndPositionAndRefresh) {
    auto s = Quick();
    s.applovin.Format(AdKind::Banner).revenues = {0.002, 0.003};
    sim.SetScenario(s);
    InitAppLovin();
    IAppLovinMax& max = sim.AppLovin();
    int loads = 0;
    std::vector<double> revenue;
    max.Banner.OnAdLoadedEvent += [&](const std::string&, const MaxAdInfo&) { ++loads; };
    max.Banner.OnAdRevenuePaidEvent += [&](const std::string&, const MaxAdInfo& i) { revenue.push_back(i.revenue); };
    max.CreateBanner("b", MaxBannerPosition::Centered);
    max.StartBannerAutoRefresh("b");
    // The refresh interval is passed as text. Ten seconds matches the RunSeconds(10.0) below,
    // which therefore covers exactly one refresh.
    max.SetBannerExtraParameter("b", "ad_refresh_seconds", "10");
    max.LoadBanner("b");
    headless.RunFrames(1);
    auto banners = sim.Banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].position, "centered");
    EXPECT_TRUE(banners[0].loaded);
    EXPECT_FALSE(banners[0].visible);
    EXPECT_TRUE(revenue.empty());  // no impression while hidden
    max.ShowBanner("b");
    headless.RunFrames(1);
    EXPECT_TRUE(sim.Banners()[0].visible);
    EXPECT_EQ(revenue, (std::vector<double>{0.002}));
    headless.RunSeconds(10.0);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(revenue, (std::vector<double>{0.002, 0.003}));
    max.HideBanner("b");
    EXPECT_FALSE(sim.Banners()[0].visible);
    max.DestroyBanner("b");
    headless.RunSeconds(10.0);
    EXPECT_EQ(loads, 2);  // destroyed: no further refresh
    // The destroyed banner keeps its entry in the list, marked as not loaded, so index 0 is still
    // valid.
    EXPECT_FALSE(sim.Banners()[0].loaded);
}

// The scenario gives revenue in currency units and the callback reports whole micros: 0.001234 x
// 1,000,000 = 1234. The currency code is passed along unchanged.
TEST_F(AdNetworks, AdMobRevenueIsPaidInMicros) {
    auto s = Quick();
    s.admob.Format(AdKind::Interstitial).revenues = {0.001234};
    s.admob.Format(AdKind::Interstitial).currency = "EUR";
    sim.SetScenario(s);
    std::shared_ptr<InterstitialAd> ad;
    sim.MobileAds().LoadInterstitialAd("i", AdRequest{}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
    headless.RunFrames(1);
    ASSERT_TRUE(ad);
    AdValue paid;
    ad->OnAdPaid += [&](const AdValue& v) { paid = v; };
    ad->Show();
    headless.RunFrames(1);
    EXPECT_EQ(paid.valueMicros, 1234);
    EXPECT_EQ(paid.currencyCode, "EUR");
}

// The scenario asks for worker delivery, but the switch must bring the callback back to the thread
// that runs the frames.
TEST_F(AdNetworks, AdMobMainThreadSwitchOverridesWorkerDelivery) {
    sim.SetScenario(Quick(Delivery::WorkerThread));
    sim.MobileAds().RaiseAdEventsOnMainThread(true);
    // A default thread id matches no running thread, so the comparison also fails if the callback
    // never ran.
    std::thread::id where;
    sim.MobileAds().Initialize([&](const InitializationStatus&) { where = std::this_thread::get_id(); });
    headless.RunFrames(1);
    // Rules out a callback still pending on the worker before where is read.
    sim.WaitForWorker();
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_TRUE(sim.MobileAds().MainThreadEventExecutorExists());
    sim.MobileAds().DestroyMainThreadEventExecutor();
    EXPECT_FALSE(sim.MobileAds().MainThreadEventExecutorExists());
}

}  // namespace
