/*
 * Plays two launches in a row on one data folder and checks what the player meets in each. The
 * first must stop at the policy panel until it is accepted, then run the splash to its end. The
 * second must go straight to the splash, which works only if the acceptance was kept in the
 * folder. Time passes only through the frames the test runs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/Headless.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/RectTransform.h"
#include "store/boot/SplashCanvas.h"
#include "store/boot/StoreScene.h"

using namespace LumaroSimulator::Scripts::Runtime;

namespace {

// A player's first two launches: the privacy policy, the splash, then the store.
class FirstLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        dataDir = (std::filesystem::temp_directory_path() / ("lumaro-first-launch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()))).string();
        // An empty folder is what makes the next launch a first one; a leftover acceptance would
        // hide the panel.
        std::filesystem::remove_all(dataDir);
    }
    void TearDown() override {
        engine::Log::SetEcho(true);
        std::filesystem::remove_all(dataDir);
    }

    // Every call uses the same dataDir, so a later launch finds what an earlier one stored.
    std::unique_ptr<engine::Headless> Launch() {
        engine::Headless::Options o;
        o.dataDir = dataDir;
        auto app = std::make_unique<engine::Headless>(o);
        PyxMonetization::Scripts::Runtime::PyxMonetizationEntry::RegisterWithEngine();
        StoreScene::LoadStoreScene(app->engine());
        return app;
    }

    static engine::GameObject* ActiveObject(engine::Engine& e, const std::string& name) { return e.FindObject(name); }

    // Presses the middle of the target's rect: with x 100 and width 40, the finger lands at x 120.
    static void Tap(engine::Headless& app, engine::GameObject* target) {
        auto* rect = target->GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rect, nullptr);
        engine::Rect r = rect->WorldRect();
        engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        engine::InputSimulator input(app.engine());
        input.PressFinger(0, centre);
        app.RunFrames(2);
        input.ReleaseFinger(0);
        app.RunFrames(2);
    }

    std::string dataDir;
};

TEST_F(FirstLaunchTest, PolicyThenSplashThenStoreAndTheSecondLaunchSkipsThePanel) {
    {
        auto app = Launch();
        app->RunFrames(30);
        auto* accept = ActiveObject(app->engine(), "AcceptButton");
        ASSERT_NE(accept, nullptr) << "the privacy policy panel shows on a first launch";
        auto* splash = app->engine().FindFirst<SplashModule::SplashCanvas>(true);
        ASSERT_NE(splash, nullptr);
        // Longer than the whole splash, so one that ignored the panel would be gone by now.
        app->RunSeconds(10);
        EXPECT_TRUE(splash->gameObject()->activeInHierarchy()) << "the splash waits for the policy";

        Tap(*app, accept);
        EXPECT_EQ(ActiveObject(app->engine(), "AcceptButton"), nullptr);
        // The two checks bracket the end: still showing after 7.0 s, gone by 7.5 s.
        app->RunSeconds(7.0);
        EXPECT_TRUE(splash->gameObject()->activeInHierarchy());
        app->RunSeconds(0.5);
        EXPECT_FALSE(splash->gameObject()->activeInHierarchy()) << "7.35 s after acceptance play begins";
        app->Quit();
    }
    {
        auto app = Launch();
        app->RunFrames(30);
        EXPECT_EQ(ActiveObject(app->engine(), "AcceptButton"), nullptr) << "a second launch skips the panel";
        auto* splash = app->engine().FindFirst<SplashModule::SplashCanvas>(true);
        // No tap comes first here, so the splash must have been running since the launch.
        app->RunSeconds(7.4);
        EXPECT_FALSE(splash->gameObject()->activeInHierarchy());
    }
}

}  // namespace
