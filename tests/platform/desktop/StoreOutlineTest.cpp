#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/Backend.h"
#include "store/interaction/InteractionController.h"
#include "store/player/PlayerMovementController.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/guides/GarbageBinInteractable.h"
#include "store/player/PlayerSelectionController.h"
#include "store/tutorials/TutorialController.h"
#include "store/tutorials/Tutorials.h"
#include "tests/store/StoreFixture.h"

using namespace LumaroSimulator::Scripts::Runtime;

namespace {

// The store in a real window: the object under the crosshair is drawn with its outline.
class StoreOutline : public storetest::StoreFixture {
protected:
    void SetUp() override {
        if (!desktop::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        StoreFixture::SetUp();
    }

    desktop::FrameImage Capture(desktop::Backend& backend) {
        backend.CaptureNextFrame();
        EXPECT_TRUE(backend.RunFrame());
        return backend.lastCapture();
    }

    // Pixels of the highlight's own green: strong green, little red and blue.
    static int GreenPixels(const desktop::FrameImage& img) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
            if (img.rgba[i + 1] > 190 && img.rgba[i] < 90 && img.rgba[i + 2] < 90) ++n;
        return n;
    }
};

}  // namespace

TEST_F(StoreOutline, FocusedBinIsOutlined) {
    Launch(AfterTheTutorials());
    desktop::Backend backend(engine(), desktop::BackendOptions::Offscreen(640, 360));

    // A box in hand makes the bin usable (the place-product tutorial is done).
    if (!Find<OrderDeliveryModule::OrderBoxView>()) Resolve<OrderDeliveryModule::OrderBoxController>()->InitializeBoxes();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(backend.RunFrame());
    auto* box = Find<OrderDeliveryModule::OrderBoxView>();
    ASSERT_NE(box, nullptr);
    Find<PlayerModule::PlayerSelectionController>()->AddBoxToPlayer(box);

    auto* bin = Find<Garbage::GarbageBinInteractable>();
    ASSERT_NE(bin, nullptr);
    const engine::Vector3 target = bin->GetTopPoint() - engine::Vector3(0, 0.3f, 0);
    auto* movement = Find<PlayerModule::PlayerMovementController>();
    ASSERT_NE(movement, nullptr);
    // Stand 1.5 m from the bin, towards the middle of the room, and look at it.
    engine::Vector3 away = engine::Vector3(91, 0, 47.5f) - target;
    away.y = 0;
    away = engine::math::Normalized(away) * 1.5f;
    movement->gameObject()->transform().SetPosition(engine::Vector3(target.x + away.x, 1.05f, target.z + away.z));
    movement->ForceLook(target, 0);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(backend.RunFrame());

    auto interaction = Resolve<InteractionModule::InteractionController>();
    ASSERT_EQ(interaction->CurrentInteractable(), bin);
    const desktop::FrameImage focused = Capture(backend);
    if (const char* keep = std::getenv("LUMARO_KEEP_SHOT")) backend.SavePng(keep);

    // The same view with the interaction blocked: no focus, no outline.
    Resolve<StateController<PlayerModule::PlayerState>>()->AddState(PlayerModule::PlayerState::PlacingObject);
    ASSERT_TRUE(backend.RunFrame());
    ASSERT_EQ(interaction->CurrentInteractable(), nullptr);
    const desktop::FrameImage plain = Capture(backend);

    ASSERT_EQ(focused.rgba.size(), plain.rgba.size());
    EXPECT_NE(focused.rgba, plain.rgba);
    EXPECT_GT(GreenPixels(focused), GreenPixels(plain) + 200);
}
