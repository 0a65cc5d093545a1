/*
 * Checks the controller that shows guide arrows under string keys, hides them and reuses the
 * hidden ones. The tests get their arrows from the shown and hidden events, whose order is
 * recorded in two lists. The arrow template has to be registered and the injection handler
 * subscribed before the first Show, because a new arrow receives its controller through that
 * handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/injection/InjectableBehaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Headless.h"
#include "platform/engine/physics/Collider.h"
#include "store/guides/ArrowIndicator.h"
#include "store/guides/ArrowIndicatorController.h"

using namespace LumaroSimulator::Scripts::Runtime::ArrowIndicator;
using engine::GameObject;
using engine::Vector3;

namespace {

class Arrows : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterArrowIndicatorTemplate();
        // Stands in for the scene context: a new arrow's marker asks for its injection.
        spawned = KorvelInjector::InjectableBehaviour::OnInjectableBehaviourSpawned.Subscribe([this](KorvelInjector::InjectableBehaviour* marker) {
            EXPECT_EQ(marker->ContextType(), KorvelInjector::ContextType::Scene);
            for (auto* c : marker->ComponentsToInject())
                if (auto* arrow = dynamic_cast<ArrowIndicator*>(c)) arrow->Construct(controller);
        });
        controller->OnArrowIndicatorShown.Subscribe([this](ArrowIndicator* a) { shown.push_back(a); });
        controller->OnArrowIndicatorHidden.Subscribe([this](ArrowIndicator* a) { hidden.push_back(a); });
    }
    void TearDown() override { KorvelInjector::InjectableBehaviour::OnInjectableBehaviourSpawned.UnsubscribeToken(spawned); }

    static int ArrowCount() { return static_cast<int>(engine::Engine::Current().FindAll<ArrowIndicator>(true).size()); }

    // Declared first, so the engine exists before the controller is made and is destroyed after
    // it.
    engine::Headless app;
    std::shared_ptr<ArrowIndicatorController> controller = std::make_shared<ArrowIndicatorController>();
    std::uint64_t spawned = 0;
    std::vector<ArrowIndicator*> shown, hidden;
};

}  // namespace

TEST_F(Arrows, RepeatedShowMovesTheSameArrowAndAnnouncesItAgain) {
    controller->Show("RackView", Vector3(1, 2, 3), Vector3(1, 1, 3));
    controller->Show("RackView", Vector3(4, 2, 3), Vector3(4, 1, 3));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(ArrowCount(), 1);
    EXPECT_EQ(shown[1]->transform().position(), Vector3(4, 2, 3));
    EXPECT_EQ(shown[1]->Target(), Vector3(4, 1, 3));
    EXPECT_TRUE(controller->IsArrowActive("RackView"));
}

TEST_F(Arrows, HideReturnsToThePoolWhichIsReusedLastFirst) {
    // Hiding a key that was never shown is accepted and raises no event.
    controller->Hide("Nothing");
    EXPECT_TRUE(hidden.empty());

    controller->Show("A", Vector3(0), Vector3(0));
    controller->Show("B", Vector3(1), Vector3(1));
    ArrowIndicator* a = shown[0];
    ArrowIndicator* b = shown[1];
    EXPECT_NE(a, b);
    // A goes into the pool first and B second, which fixes the order in which C and D receive
    // them.
    controller->Hide("A");
    controller->Hide("B");
    EXPECT_EQ(hidden, (std::vector<ArrowIndicator*>{a, b}));
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(controller->IsArrowActive("A"));
    // The key was released by the first Hide, so the second does nothing. Pooling the same arrow
    // twice would let two keys share it.
    controller->Hide("A");
    EXPECT_EQ(hidden.size(), 2u);

    controller->Show("C", Vector3(2), Vector3(2));
    controller->Show("D", Vector3(3), Vector3(3));
    EXPECT_EQ(shown[2], b);  // returned last, out first
    EXPECT_EQ(shown[3], a);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_EQ(ArrowCount(), 2);  // never destroyed, never more than shown at once
}

TEST_F(Arrows, ShowOnAColliderMarksItsMiddleFromAbove) {
    GameObject* rack = GameObject::Create("Rack");
    rack->transform().SetPosition(Vector3(1, 2, 3));
    auto* collider = rack->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(1.0f, 0.8f, 1.0f));
    controller->Show("RackView", collider);
    ASSERT_EQ(shown.size(), 1u);
    // The arrow sits at the top of the box: middle 2 plus half of the height 0.8 gives 2.4. The
    // target is the middle itself. The tolerance absorbs float rounding.
    EXPECT_NEAR(glm::length(shown[0]->transform().position() - Vector3(1, 2.4f, 3)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(shown[0]->Target() - Vector3(1, 2, 3)), 0, 1e-5f);
}
