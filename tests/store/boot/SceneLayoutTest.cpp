#include <gtest/gtest.h>

#include <string>

#include "platform/engine/camera/Camera.h"
#include "platform/engine/rendering/Mesh.h"
#include "store/boxes/OrderBoxView.h"
#include "store/racks/RackView.h"
#include "tests/store/StoreFixture.h"

namespace {

using storetest::StoreFixture;

class SceneLayoutTest : public StoreFixture {};

// Customers queue at the checkout; delivered boxes land on the delivery mark. A figure
// standing on any place of the line (with its body's radius) stays off the mark.
TEST_F(SceneLayoutTest, NoCheckoutQueuePlaceIsOnTheDeliveryMark) {
    Launch();
    engine::GameObject* mark = Object("DeliveryMark");
    engine::GameObject* line = Object("CheckoutLine");
    ASSERT_TRUE(mark && line);
    const engine::Vector3 c = mark->transform().position(), size = mark->transform().lossyScale();
    constexpr float FIGURE_RADIUS = 0.35f;
    ASSERT_GE(line->childCount(), 10);
    for (engine::GameObject* place : line->children()) {
        const engine::Vector3 p = place->transform().position();
        const bool overlaps = std::abs(p.x - c.x) < size.x / 2 + FIGURE_RADIUS && std::abs(p.z - c.z) < size.z / 2 + FIGURE_RADIUS;
        EXPECT_FALSE(overlaps) << place->name() << " at (" << p.x << ", " << p.z << ") is on the delivery mark";
    }
}

// A new game starts looking into the store: the starting box and the racks are in view.
TEST_F(SceneLayoutTest, ANewGameStartsFacingTheStartingBoxAndTheRacks) {
    LaunchOptions o;
    o.passSplash = false;
    Launch(o);
    using LumaroSimulator::Scripts::Runtime::RackModule::RackView;
    ASSERT_TRUE(RunUntil([&] { return Find<LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxView>() != nullptr &&
                                      engine().FindAll<RackView>(false).size() >= 2; }, 10));
    RunFrames(3);  // placed at their saved poses
    auto* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    auto inView = [&](const engine::Vector3& world) {
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        return s.z > 0 && s.x > 0 && s.x < camera->pixelWidth() && s.y > 0 && s.y < camera->pixelHeight();
    };
    auto* box = Find<LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderBoxView>();
    EXPECT_TRUE(inView(box->transform().position())) << "the starting box is out of view";
    for (auto* rack : engine().FindAll<RackView>(false)) {
        const engine::Vector3 p = rack->transform().position() + engine::Vector3(0, 1, 0);
        EXPECT_TRUE(inView(p)) << "the rack at (" << p.x << ", " << p.z << ") is out of view";
    }
}

}  // namespace
