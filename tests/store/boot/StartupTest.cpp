/*
 * Loads the store scene in a headless engine and checks how its injection contexts were put
 * together: the creation order of project singles, the order of signal subscribers, and the
 * scene's parent and tick order. It also casts rays into the loaded geometry to check floor
 * layers, the open door and a closed wall. The order tests read the containers and the bus after
 * loading and compare positions, so reordering installers or bindings can break them. A separate
 * test gives malformed text to the layout parser and needs no scene.
 */
#include <gtest/gtest.h>

#include "store/interaction/InteractionController.h"
#include "store/placement/PlacementController.h"
#include "store/player/PlayerInputController.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/audio/AudioController.h"
#include "framework/injection/KorvelInjectorInitializer.h"
#include "framework/input/TouchInput.h"
#include "framework/persistence/UserData.h"
#include "framework/settings/GameSettingsController.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ticking/TickableController.h"
#include "framework/time/TimerRunner.h"
#include "platform/engine/Headless.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Physics.h"
#include "store/boot/StoreScene.h"
#include "store/boot/SplashFinishedSignal.h"
#include "store/boot/scene/StoreLayout.h"

using namespace LumaroSimulator::Scripts::Runtime;
using KorvelInjector::Context;
using KorvelInjector::ContextType;

namespace {

class StoreStartupTest : public ::testing::Test {
protected:
    // No frame is run here, so the tests first see the scene just as loading left it.
    void SetUp() override {
        engine::Log::SetEcho(false);
        StoreScene::LoadStoreScene(app.engine());
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    // Skips contexts that have no container, so callers can use the container of a non-null result
    // without checking it again.
    Context* ContextOf(ContextType type) {
        for (auto* c : app.engine().FindAll<Context>(true))
            if (c->ContextType() == type && c->KorvelContainer()) return c;
        return nullptr;
    }

    // Gives the position of T in the container's list of created singles, where a lower index
    // means created earlier. One single can be listed under several types, so T may be any of
    // them. The result is -1 when none matches.
    template <class T>
    std::ptrdiff_t CreationIndex(Context* context) {
        const auto& singles = context->KorvelContainer()->SingleSpawnedInfos();
        auto type = KorvelInjector::TypeOf<T>();
        for (std::size_t i = 0; i < singles.size(); ++i)
            if (std::find(singles[i].Types->begin(), singles[i].Types->end(), type) != singles[i].Types->end())
                return static_cast<std::ptrdiff_t>(i);
        return -1;
    }

    // Constructed before the engine, so messages from its start and from the scene loading are
    // captured too.
    engine::LogCapture log;
    engine::Headless app;
};

TEST_F(StoreStartupTest, ProjectSinglesAreCreatedInInstallerOrder) {
    Context* project = ContextOf(ContextType::Project);
    ASSERT_NE(project, nullptr);
    auto bus = CreationIndex<ObserverModule::SignalTransceiver>(project);
    auto userData = CreationIndex<KorvelGames::UserModule::Scripts::Runtime::UserData>(project);
    auto audio = CreationIndex<::Gameplay::AudioModule::AudioController>(project);
    auto settings = CreationIndex<KorvelGames::GameSettingsModule::Scripts::Runtime::GameSettingsController>(project);
    // These checks must come before the comparisons: a missing single has index -1 and would pass
    // as created earliest.
    ASSERT_GE(bus, 0);
    ASSERT_GE(userData, 0);
    ASSERT_GE(audio, 0);
    ASSERT_GE(settings, 0);
    // The save record is bound while its installer runs, before the singles of the
    // other installers are created in binding order.
    EXPECT_LT(userData, bus);
    // Together with the check above, this fixes the whole chain: save record, bus, audio,
    // settings.
    EXPECT_LT(bus, audio);
    EXPECT_LT(audio, settings);
    EXPECT_NE(app.engine().FindObject("_TimerRunner"), nullptr);
    EXPECT_NE(app.engine().FindObject("_TimerRunner")->GetComponent<KorvelGames::TimeModule::TimerRunner>(), nullptr);
}

TEST_F(StoreStartupTest, SplashFinishedReachesSettingsBeforeAudio) {
    // The bus calls the newest subscriber first, so the settings (created after the
    // audio controller) hear the end of the splash before the music starts.
    Context* project = ContextOf(ContextType::Project);
    auto bus = project->KorvelContainer()->Resolve<ObserverModule::SignalTransceiver>();
    auto audio = project->KorvelContainer()->Resolve<::Gameplay::AudioModule::AudioController>();
    auto settings = project->KorvelContainer()->Resolve<KorvelGames::GameSettingsModule::Scripts::Runtime::GameSettingsController>();
    std::vector<const void*> order;
    // The bus reports bare addresses, so the subscribers are recognised by comparing them with the
    // resolved controllers. This works because the container hands out the same single instance
    // that subscribed.
    for (const auto& target : bus->SubscriberTargets<SplashModule::SplashFinishedSignal>()) order.push_back(target);
    auto audioAt = std::find(order.begin(), order.end(), static_cast<const void*>(audio.get()));
    auto settingsAt = std::find(order.begin(), order.end(), static_cast<const void*>(settings.get()));
    // Without these two checks a missing audio subscriber would pass unnoticed, since any found
    // position lies before end().
    ASSERT_NE(audioAt, order.end());
    ASSERT_NE(settingsAt, order.end());
    // The list is in calling order, so an earlier position means an earlier call.
    EXPECT_LT(settingsAt, audioAt);
}

TEST_F(StoreStartupTest, SceneContextBuildsOnTheProjectAndTicksInBindingOrder) {
    Context* scene = ContextOf(ContextType::Scene);
    ASSERT_NE(scene, nullptr);
    // Exactly one parent is required, which also makes the index 0 on the next line valid.
    ASSERT_EQ(scene->KorvelContainer()->Parents().size(), 1u);
    EXPECT_EQ(scene->KorvelContainer()->Parents()[0], ContextOf(ContextType::Project)->KorvelContainer());
    auto tickables = scene->KorvelContainer()->Resolve<KorvelInjector::Array<TickableModule::ITickable>>();
    // Input is sampled first, then touches, the crosshair and placement.
    ASSERT_GE(tickables.size(), 4u);
    // The cast gives null for any other type, so the first four places are fixed. Tickables bound
    // after them are free to change.
    EXPECT_NE(std::dynamic_pointer_cast<PlayerModule::PlayerInputController>(tickables[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<::Gameplay::TouchInputModule::TouchInputController>(tickables[1]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<InteractionModule::InteractionController>(tickables[2]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<PlacementModule::PlacementController>(tickables[3]), nullptr);
    // A few frames let the tickables run, so an error they log is caught as well as a wrong order.
    app.RunFrames(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().back().text);
}

// The points are world coordinates tied to the store's layout and must follow if the building, its
// door or the street moves. The door ray leaves out both ground layers, so only walls and other
// objects can stop it between z = 52 and z = 60.
TEST_F(StoreStartupTest, StoreGeometrySitsOnTheRightLayers) {
    // The floor under the new game's racks and starting box is store ground, the street outside is ground.
    int groundInStore = engine::LayerMask::NameToLayer("GroundInStore");
    int ground = engine::LayerMask::NameToLayer("Ground");
    engine::RaycastHit hit;
    // The ray starts at height 2 and reaches down to -3. It reports the nearest hit, so the floor
    // must be the first thing below the point. An ASSERT, because the collider is read next.
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray({91.467f, 2, 41.928f}, {0, -1, 0}), hit, 5.0f));
    EXPECT_EQ(hit.collider->gameObject()->layer(), groundInStore);
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray({90, 2, 52}, {0, -1, 0}), hit, 5.0f));
    EXPECT_EQ(hit.collider->gameObject()->layer(), groundInStore);
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray({80, 2, 62}, {0, -1, 0}), hit, 5.0f));
    EXPECT_EQ(hit.collider->gameObject()->layer(), ground);
    // The door is open: a ray through it reaches the street.
    EXPECT_FALSE(engine::Physics::Raycast(engine::Ray({90, 1, 52}, {0, 0, 1}), hit, 8.0f, ~engine::LayerMask::GetMask("Ground", "GroundInStore")))
        << hit.collider->gameObject()->name();
    // The walls are closed elsewhere.
    EXPECT_TRUE(engine::Physics::Raycast(engine::Ray({93, 1, 50}, {0, 0, 1}), hit, 8.0f));
}

TEST(StoreLayoutTest, MalformedLayoutsFailClearly) {
    // Text that is not JSON and valid JSON whose root is an array must both fail with the same
    // exception type, so a caller needs only one handler.
    EXPECT_THROW(StoreScene::StoreLayout::Parse("not json"), std::runtime_error);
    EXPECT_THROW(StoreScene::StoreLayout::Parse("[1,2]"), std::runtime_error);
    // The root is an object, so parsing succeeds. The faults show only on access: a section that
    // does not exist, and a vector with two numbers where three are needed.
    auto layout = StoreScene::StoreLayout::Parse(R"({"a": {"p": [1, 2]}})");
    EXPECT_THROW(layout.Section("missing"), std::runtime_error);
    EXPECT_THROW(StoreScene::StoreLayout::Vec3(layout.Section("a").at("p")), std::runtime_error);
}

}  // namespace
