// The starting store in a real window: both racks, the box and a stocked shelf with
// its price tag are drawn where they stand. The picture is left in the temporary
// folder as lumaro-racks-store.png.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/engine/camera/Camera.h"
#include "store/boxes/OrderBoxView.h"
#include "store/player/PlayerMovementController.h"
#include "store/prices/ShelfPriceController.h"
#include "store/prices/ShelfPriceView.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/shelves/ShelfView.h"
#include "tests/store/StoreWindowFixture.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime;
using engine::Vector3;
using nlohmann::json;
using namespace storetest::save;


// The store of a new game after a first stocking: six shampoos on the Hygiene rack's
// second shelf, the rest of them in the open starting box, put down before the racks.
std::string FirstStockedStore() {
    json hygiene = json::array({Shelf(0, -1), Shelf(6, 1), Shelf(0, -1), Shelf(0, -1)});
    json makeup = json::array({Shelf(0, -1), Shelf(0, -1), Shelf(0, -1), Shelf(0, -1)});
    json save = {{"ShopLevel", 1},
                 {"wallet", {{"Money", 4000}, {"Energy", 100}}},
                 {"tutorialUserInfo", {{"CompletedTutorials", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
                 {"userRackInfo",
                  {{"RegisteredRacks", json::array({{{"id", 23}, {"Shelves", hygiene}, {"userTransformInfo", Pose({91.467f, 0.128f, 41.928f}, 180)}},
                                                    {{"id", 24}, {"Shelves", makeup}, {"userTransformInfo", Pose({94.165f, 0.128f, 45.434f}, 90)}}})}}},
                 {"userBoxInfo",
                  {{"RegisteredBoxes", json::array({{{"IsBoxOpen", true}, {"BoxId", 1}, {"ProductCount", 4}, {"ProductId", 1},
                                                     {"userTransformInfo", Pose({91.2f, 0.15f, 45.3f}, 20)}}})}}}};
    return save.dump();
}

struct Rgb {
    int r, g, b;
};

class RacksWindow : public storetest::StoreWindowFixture {
protected:
    RacksWindow() : StoreWindowFixture("racks") {}
    static Rgb At(const desktop::FrameImage& img, int x, int y) {
        const auto* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // The share of pixels around a world point that pass the test: a box of `halfX` by
    // `halfY` metres (of the view's right and up directions) around it.
    double Share(const desktop::FrameImage& img, const Vector3& world, float halfX, float halfY, const std::function<bool(Rgb)>& test) {
        auto* camera = engine::Camera::main();
        const Vector3 right = camera->transform().right(), up = camera->transform().up();
        const engine::Vector2 s = ScreenPointOf(world), sx = ScreenPointOf(world + right * halfX), sy = ScreenPointOf(world + up * halfY);
        const int hx = std::max(1, static_cast<int>(std::abs(sx.x - s.x))), hy = std::max(1, static_cast<int>(std::abs(sy.y - s.y)));
        const int cx = static_cast<int>(s.x), cy = img.height - 1 - static_cast<int>(s.y);  // picture rows count from the top
        EXPECT_TRUE(cx - hx >= 0 && cx + hx < img.width && cy - hy >= 0 && cy + hy < img.height) << "off screen at " << cx << "," << cy;
        int hits = 0, all = 0;
        for (int y = std::max(0, cy - hy); y <= std::min(img.height - 1, cy + hy); ++y)
            for (int x = std::max(0, cx - hx); x <= std::min(img.width - 1, cx + hx); ++x) {
                hits += test(At(img, x, y));
                ++all;
            }
        return all ? static_cast<double>(hits) / all : 0;
    }
};

TEST_F(RacksWindow, TheStartingStoreShowsBothRacksTheBoxAndAPricedShelf) {
    Launch(FirstStockedStore());
    REQUIRE_WINDOW();
    // From the middle of the room, looking at the two racks and the box before them.
    auto* movement = Find<PlayerModule::PlayerMovementController>();
    ASSERT_NE(movement, nullptr);
    movement->gameObject()->transform().SetPosition({90.2f, 1.05f, 48.2f});
    Frames(2);
    movement->ForceLook({92.5f, 0.55f, 44.0f}, 0);
    Frames(60);

    auto racks = Resolve<RackModule::RackController>()->RackViews();
    ASSERT_EQ(racks.size(), 2u);
    RackModule::ShelfView* stocked = racks[0]->Shelves()[1];
    ASSERT_EQ(stocked->ProductCount(), 6);
    RackModule::ShelfPriceView* tag = Resolve<RackModule::ShelfPriceController>()->GetPriceView(stocked);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->PriceText()->text(), "$1.50");
    auto* box = Find<OrderDeliveryModule::OrderBoxView>();
    ASSERT_NE(box, nullptr);

    const desktop::FrameImage& shot = Capture("store");
    auto teal = [](Rgb c) { return c.g > c.r + 25 && c.b > c.r + 25; };
    auto pink = [](Rgb c) { return c.r > c.g + 25 && c.r > c.b + 10; };
    auto cardboard = [](Rgb c) { return c.r > c.g + 10 && c.g > c.b + 10 && c.r > 70; };
    // The Hygiene rack's teal back board and the Make Up rack's pink one, above their
    // empty first shelf; the cardboard of the box.
    EXPECT_GT(Share(shot, racks[0]->Shelves()[0]->transform().position() + Vector3(0, 0.2f, 0), 0.3f, 0.08f, teal), 0.5);
    EXPECT_GT(Share(shot, racks[1]->Shelves()[0]->transform().position() + Vector3(0, 0.2f, 0), 0.3f, 0.08f, pink), 0.5);
    EXPECT_GT(Share(shot, box->transform().position() + Vector3(0, -0.1f, 0), 0.15f, 0.05f, cardboard), 0.5);
    // The tag: a light, neutral card (the lightest thing on the rack's shaded front)
    // with dark figures on it.
    auto card = [](Rgb c) { return c.r > 100 && c.g > 100 && c.b > 100 && std::abs(c.r - c.b) < 25 && std::abs(c.r - c.g) < 25; };
    auto ink = [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 70; };
    EXPECT_GT(Share(shot, tag->transform().position(), 0.13f, 0.04f, card), 0.3);
    EXPECT_GT(Share(shot, tag->transform().position(), 0.13f, 0.04f, ink), 0.05);
    // Each shampoo hides the back board where it stands.
    for (auto* product : stocked->ProductViews())
        EXPECT_LT(Share(shot, product->transform().position() + Vector3(0, 0.08f, 0), 0.015f, 0.04f, teal), 0.3);
}

}  // namespace
