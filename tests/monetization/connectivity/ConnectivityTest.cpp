/*
 * Follows the no-internet panel through simulated network changes while time is advanced in steps.
 * The connection is first tested about two seconds after the kit starts and then about once a
 * second, so the tests place the changes before or between those moments. While the panel is up,
 * game time and audio stand still. It goes when a later test finds a connection or when retry is
 * pressed while online.
 */
#include "monetization/KitTestSupport.h"
#include "monetization/connectivity/NoInternetPanelChecker.h"
#include "platform/engine/audio/AudioSource.h"

using namespace kittest;
using namespace PyxMonetization::Scripts::Runtime::ConnectivityModule;

namespace {

struct Connectivity : KitFixture {};

TEST_F(Connectivity, OfflineStartShowsThePanelAndStopsGameTime) {
    auto s = Quick();
    s.offline = true;
    Sim().SetScenario(s);
    StartKit(1);
    H().RunSeconds(1.9);
    EXPECT_EQ(NoInternetPanelChecker::Panel(), nullptr);
    H().RunSeconds(0.3);  // the first test, a little over two seconds in
    ASSERT_NE(NoInternetPanelChecker::Panel(), nullptr);
    H().RunFrames(1);
    EXPECT_EQ(H().engine().timeScale(), 0.0f);
    EXPECT_TRUE(engine::AudioListener::pause());
    // Game time is stopped: consent, due 1 s after acceptance, waits.
    PyxMonetizationEntry::OnAccepted();
    H().RunSeconds(3);
    EXPECT_EQ(Count("ump", "request_consent_info_update"), 0u);

    EXPECT_TRUE(Click(NoInternetPanelChecker::Panel()->gameObject(), "WifiButton"));
    EXPECT_TRUE(log.Contains("Wi-Fi network picker: not available on this platform"));
    NoInternetPanelChecker::Panel()->PanelRetryButton();  // still offline: stays
    H().RunFrames(1);
    EXPECT_NE(NoInternetPanelChecker::Panel(), nullptr);

    Sim().SetOnline(true);
    H().RunSeconds(1.1);  // gone at the next test, without a press
    EXPECT_EQ(NoInternetPanelChecker::Panel(), nullptr);
    EXPECT_EQ(H().engine().timeScale(), 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause());
    // The 3 s spent with game time stopped did not count towards the consent delay. This further
    // 1.1 s of running time is more than the one second needed, so exactly one request appears.
    H().RunSeconds(1.1);
    EXPECT_EQ(Count("ump", "request_consent_info_update"), 1u);
}

TEST_F(Connectivity, RetryRemovesThePanelAndTheNextLossShowsItAgain) {
    StartKit(1);
    Sim().SetOnline(false);
    H().RunSeconds(2.2);
    ASSERT_NE(NoInternetPanelChecker::Panel(), nullptr);
    Sim().SetOnline(true);
    EXPECT_TRUE(Click(NoInternetPanelChecker::Panel()->gameObject(), "RetryButton"));
    H().RunFrames(1);
    EXPECT_EQ(NoInternetPanelChecker::Panel(), nullptr);
    EXPECT_EQ(H().engine().timeScale(), 1.0f);
    Sim().SetOnline(false);  // lost again before the next test
    H().RunSeconds(1.1);
    ASSERT_NE(NoInternetPanelChecker::Panel(), nullptr);
    Sim().SetOnline(true);
    NoInternetPanelChecker::Panel()->PanelRetryButton();  // the new panel's retry works too
    H().RunFrames(1);
    EXPECT_EQ(NoInternetPanelChecker::Panel(), nullptr);
}

TEST_F(Connectivity, ALossBetweenTwoTestsGoesUnnoticed) {
    StartKit(1);
    H().RunSeconds(2.1);  // first test done
    Sim().SetOnline(false);
    // Offline from about 2.1 s to 2.4 s falls between the tests near 2 s and 3 s, so neither of
    // them sees the loss.
    H().RunSeconds(0.3);
    Sim().SetOnline(true);
    H().RunSeconds(2.5);
    EXPECT_EQ(NoInternetPanelChecker::Panel(), nullptr);
    EXPECT_EQ(H().engine().timeScale(), 1.0f);
}

}  // namespace
