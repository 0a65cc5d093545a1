/*
 * Plays the part of a user in front of the simulated ads, banners and consent form, and checks
 * what the overlay draws and what reaches the callbacks. Each test sets a scenario, calls the SDK
 * facade, steps the headless engine and then reads the overlay's objects and its own counters.
 * Overlay objects appear and go while frames run, so a frame lies between an SDK call and the
 * check on it. Taps go through the simulated finger and the event system, and so back to the
 * simulation.
 */
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "SimTestSupport.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/sdk/Sdk.h"
#include "platform/sdk/SimOverlay.h"

using namespace sdk;
using engine::GameObject;
using engine::Vector2;

namespace {

struct SimOverlayTest : sdktest::SimFixture {
    SimOverlay& overlay = headless.engine().Service<SimOverlay>();
    engine::InputSimulator input{headless.engine()};

    // Walks from o to the child to its Text and stops at the first null, so a missing object gives
    // readable text in the failure message instead of a crash. NumberIn turns a text like
    // "<missing Countdown>" into -1, as it holds no digit.
    static std::string TextOf(GameObject* o, const std::string& child) {
        GameObject* c = o ? o->FindChild(child) : nullptr;
        auto* t = c ? c->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text() : "<missing " + child + ">";
    }
    // The first number in a text ("Ad ends in 3 s" -> 3); -1 when none.
    static int NumberIn(const std::string& s) {
        // atoi stops at the first character that is not a digit, so a unit after the number does
        // no harm.
        auto at = s.find_first_of("0123456789");
        return at == std::string::npos ? -1 : std::atoi(s.c_str() + at);
    }
    static engine::Rect ScreenRect(GameObject* o) { return o->GetComponent<engine::ui::RectTransform>()->WorldRect(); }
    // A real tap at the centre of o, through the input and the event system.
    void Tap(GameObject* o) {
        Vector2 p = ScreenRect(o).center();
        // Press and release fall in separate frames so that the event system sees the finger go
        // down and then up. Each tap therefore moves simulated time on by two frames.
        input.PressFinger(1, p);
        headless.RunFrame();
        input.ReleaseFinger(1);
        headless.RunFrame();
    }
    // Whether the topmost UI graphic at the centre of o belongs to o.
    bool OnTop(GameObject* o) {
        auto hits = engine::ui::EventSystem::current().RaycastAll(ScreenRect(o).center());
        return !hits.empty() && hits[0].gameObject->IsChildOf(o);
    }
    // Root is null until the overlay has first shown something, hence the null test before asking
    // whether it is active.
    bool OverlayShown() const { return overlay.Root() && overlay.Root()->activeInHierarchy(); }
};

TEST_F(SimOverlayTest, RewardedAdPanelCountsDownAndAnEarlyCloseForfeitsTheReward) {
    auto s = Quick();
    auto& rv = s.applovin.Format(AdKind::Rewarded);
    rv.showSeconds = 3.0;
    rv.closeButtonAfterSeconds = 1.0;
    sim.SetScenario(s);
    // A game canvas with a button where the close button will be: the ad must cover it.
    GameObject* game = engine::ui::CreateUIObject("Game");
    game->AddComponent<engine::ui::Canvas>()->SetSortingOrder(30000);
    game->AddComponent<engine::ui::GraphicRaycaster>();
    GameObject* gameButton = engine::ui::CreateUIObject("Everything", game);
    auto* gameRect = gameButton->GetComponent<engine::ui::RectTransform>();
    // Anchors from 0 to 1 with no size delta stretch the button over the whole canvas, so a tap
    // that slips past the ad would raise gameClicks wherever it lands.
    gameRect->SetAnchors(Vector2(0), Vector2(1));
    gameRect->SetSizeDelta(Vector2(0));
    gameButton->AddComponent<engine::ui::Image>();
    int gameClicks = 0;
    gameButton->AddComponent<engine::ui::Button>()->onClick.AddListener([&] { ++gameClicks; });

    int rewards = 0, hidden = 0;
    IAppLovinMax& max = Sdk::AppLovin();
    max.OnRewardedAdReceivedRewardEvent += [&](const std::string&, const MaxReward&, const MaxAdInfo&) { ++rewards; };
    max.Rewarded.OnAdHiddenEvent += [&](const std::string&, const MaxAdInfo&) { ++hidden; };
    InitAppLovin();
    headless.RunFrames(1);
    EXPECT_EQ(overlay.Root(), nullptr);  // nothing shown yet: no overlay objects at all
    max.LoadRewardedAd("rv");
    headless.RunFrames(1);
    ASSERT_TRUE(max.IsRewardedAdReady("rv"));
    max.ShowRewardedAd("rv", "shop");
    headless.RunFrames(1);

    auto showing = sim.ShowingAds();
    ASSERT_EQ(showing.size(), 1u);
    const std::string adId = showing[0].adId;
    GameObject* panel = overlay.AdPanel(adId);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(TextOf(panel, "Network"), "AppLovin MAX");
    EXPECT_NE(TextOf(panel, "Details").find("Rewarded"), std::string::npos);
    EXPECT_NE(TextOf(panel, "Note").find("forfeits the reward"), std::string::npos);
    engine::Rect full = ScreenRect(panel);
    EXPECT_FLOAT_EQ(full.width, 1920);
    EXPECT_FLOAT_EQ(full.height, 1080);
    // At most a frame of the 3 s has passed, so about 2.98 s are left and the panel has to show 3,
    // not 2.
    int first = NumberIn(TextOf(panel, "Countdown"));
    EXPECT_EQ(first, 3);

    // The close button is there but disabled for the first second; a tap does nothing.
    GameObject* close = panel->FindChild("CloseButton");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(OnTop(close));
    EXPECT_FALSE(close->GetComponent<engine::ui::Button>()->IsInteractable());
    // The tap takes two frames, about 0.03 s, so it ends well inside the 1 s in which the button
    // is locked.
    Tap(close);
    EXPECT_EQ(sim.ShowingAds().size(), 1u);
    EXPECT_EQ(gameClicks, 0);  // the ad covers the game's UI

    // With the frames already run this makes about 1.15 s of viewing: past the 1 s lock, yet with
    // about 1.85 s left, so the countdown must lie between 0 and the first reading.
    headless.RunSeconds(1.1);
    int later = NumberIn(TextOf(panel, "Countdown"));
    EXPECT_GT(later, 0);
    EXPECT_LT(later, first);
    EXPECT_TRUE(close->GetComponent<engine::ui::Button>()->IsInteractable());
    EXPECT_EQ(TextOf(close, "Label"), "Close");

    Tap(close);  // before the end of the view
    headless.RunFrames(1);
    EXPECT_TRUE(sim.ShowingAds().empty());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(overlay.AdPanel(adId), nullptr);
    EXPECT_FALSE(OverlayShown());
    // Runs beyond the moment the 3 s view would have ended, so a reward still pending from the
    // closed ad would be counted here.
    headless.RunSeconds(3.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(gameClicks, 0);
}

TEST_F(SimOverlayTest, AdWatchedToTheEndClosesItselfAndTheOverlayGoes) {
    auto s = Quick();
    s.admob.Format(AdKind::Rewarded).showSeconds = 2.0;
    sim.SetScenario(s);
    std::shared_ptr<RewardedAd> ad;
    Sdk::MobileAds().LoadRewardedAd("grv", AdRequest{}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
    headless.RunFrames(1);
    ASSERT_TRUE(ad && ad->CanShowAd());
    int rewards = 0, closed = 0;
    ad->OnAdFullScreenContentClosed += [&] { ++closed; };
    ad->Show([&](const Reward&) { ++rewards; });
    headless.RunFrames(1);
    ASSERT_EQ(sim.ShowingAds().size(), 1u);
    const std::string adId = sim.ShowingAds()[0].adId;
    GameObject* panel = overlay.AdPanel(adId);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TextOf(panel, "Network"), "Google AdMob");
    EXPECT_TRUE(panel->FindChild("CloseButton")->GetComponent<engine::ui::Button>()->IsInteractable());  // closable at once

    // 2.1 s is just over the 2 s view, so the ad ends by itself without a tap, and both the reward
    // and the close are expected once.
    headless.RunSeconds(2.1);
    EXPECT_TRUE(sim.ShowingAds().empty());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(overlay.AdPanel(adId), nullptr);
    EXPECT_FALSE(OverlayShown());
    headless.RunFrames(1);  // the panel object is gone, not only hidden
    // The lookup goes by object name, so it depends on the panel being named "Ad " followed by the
    // ad id.
    EXPECT_EQ(headless.engine().FindObject("Ad " + adId), nullptr);
}

TEST_F(SimOverlayTest, BannerIsAStripAtItsPositionAndHides) {
    sim.SetScenario(Quick());
    InitAppLovin();
    struct Case {
        MaxBannerPosition position;
        bool top;
        int side;  // -1 left, 0 full width, 1 right
    };
    // The cases share one engine and the banner id "b", which is why each round ends with
    // DestroyBanner before the next CreateBanner.
    for (Case c : {Case{MaxBannerPosition::BottomCenter, false, 0}, Case{MaxBannerPosition::TopCenter, true, 0},
                   Case{MaxBannerPosition::TopRight, true, 1}, Case{MaxBannerPosition::BottomLeft, false, -1}}) {
        SCOPED_TRACE(static_cast<int>(c.position));
        IAppLovinMax& max = Sdk::AppLovin();
        max.CreateBanner("b", c.position);
        max.LoadBanner("b");
        headless.RunFrames(1);
        EXPECT_EQ(overlay.BannerStrip("applovin", "b"), nullptr);  // loaded, not shown yet
        max.ShowBanner("b");
        headless.RunFrames(1);
        GameObject* strip = overlay.BannerStrip("applovin", "b");
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->activeInHierarchy());
        EXPECT_TRUE(OnTop(strip));
        engine::Rect r = ScreenRect(strip);
        EXPECT_GT(r.height, 0);
        EXPECT_LE(r.height, 1080 * 0.15f);
        // Screen y grows upwards: a top banner must touch 1080 with its upper edge, a bottom one 0
        // with its lower edge. For TopRight that means yMax 1080 here and, in the side check
        // below, xMax 1920 with a width under 1920.
        EXPECT_NEAR(c.top ? r.yMax() : r.yMin(), c.top ? 1080 : 0, 1e-3);
        if (c.side == 0) {
            EXPECT_NEAR(r.xMin(), 0, 1e-3);
            EXPECT_NEAR(r.width, 1920, 1e-3);
        } else {
            EXPECT_LT(r.width, 1920);
            EXPECT_NEAR(c.side < 0 ? r.xMin() : r.xMax(), c.side < 0 ? 0 : 1920, 1e-3);
        }
        EXPECT_NE(TextOf(strip, "Label").find("AppLovin"), std::string::npos);
        max.HideBanner("b");
        headless.RunFrames(1);
        EXPECT_EQ(overlay.BannerStrip("applovin", "b"), nullptr);
        EXPECT_FALSE(OverlayShown());
        max.DestroyBanner("b");
    }

    // AdMob's banner view, and a resize of the screen.
    auto view = Sdk::MobileAds().CreateBannerView("gb", AdSize::Banner(), AdPosition::Bottom);
    view->LoadAd(AdRequest{});
    headless.RunFrames(1);
    view->Show();
    headless.RunFrames(1);
    GameObject* strip = overlay.BannerStrip("admob", "gb");
    ASSERT_NE(strip, nullptr);
    // The strip found before the resize is measured again one frame later, so the overlay must lay
    // out the existing object anew: still at y 0, now 1280 wide.
    engine::Screen::Current().SetSize(1280, 720);
    headless.RunFrames(1);
    EXPECT_NEAR(ScreenRect(strip).yMin(), 0, 1e-3);
    EXPECT_NEAR(ScreenRect(strip).width, 1280, 1e-3);
    view->Hide();
    headless.RunFrames(1);
    EXPECT_EQ(overlay.BannerStrip("admob", "gb"), nullptr);
}

TEST_F(SimOverlayTest, ConsentFormIsAPanelWhoseButtonsAnswerIt) {
    struct Case {
        const char* button;
        std::optional<std::string> stored;  // purpose consents written; nullopt: the form reports an error
    };
    for (Case c : {Case{"AcceptAll", "11111111111"}, Case{"RejectAll", "00000000000"}, Case{"FormError", std::nullopt}}) {
        SCOPED_TRACE(c.button);
        auto s = Quick();
        s.consent.consentRequired = true;
        // With this answer the form stays open until a button on the panel is tapped; the
        // ConsentFormShowing checks before and after the tap rest on that.
        s.consent.formAnswer = "interactive";
        sim.SetScenario(s);
        IUserMessagingPlatform& ump = Sdk::ConsentInformation();
        // The cases share one preference store. Without the reset and the deleted key, a consent
        // string written by an earlier case would still be there for FormError, which expects no
        // key.
        ump.Reset();
        engine::Preferences::DefaultApplication().DeleteKey("IABTCF_PurposeConsents");
        ump.RequestConsentInfoUpdate({}, [](std::optional<FormError>) {});
        headless.RunFrames(1);
        bool dismissed = false;
        std::optional<FormError> error;
        ump.LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) {
            dismissed = true;
            error = e;
        });
        headless.RunFrames(2);
        ASSERT_TRUE(sim.ConsentFormShowing());
        GameObject* panel = overlay.ConsentPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->activeInHierarchy());
        GameObject* box = panel->FindChild("Box");
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(TextOf(box, "Message").empty());
        for (const char* name : {"AcceptAll", "RejectAll", "FormError"}) EXPECT_NE(box->FindChild(name), nullptr) << name;

        Tap(box->FindChild(c.button));
        headless.RunFrames(1);
        EXPECT_TRUE(dismissed);
        EXPECT_FALSE(sim.ConsentFormShowing());
        EXPECT_EQ(overlay.ConsentPanel(), nullptr);
        EXPECT_FALSE(OverlayShown());
        // The callback must carry an error exactly when nothing is stored: none for AcceptAll and
        // RejectAll, one for FormError.
        EXPECT_EQ(error.has_value(), !c.stored.has_value());
        auto& prefs = engine::Preferences::DefaultApplication();
        if (c.stored)
            EXPECT_EQ(prefs.GetString("IABTCF_PurposeConsents"), *c.stored);
        else
            EXPECT_FALSE(prefs.HasKey("IABTCF_PurposeConsents"));
    }
}

}  // namespace
