// A stocked store saved, restarted and compared: the same records and the same scene.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/ui/Text.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/boxes/ProductView.h"
#include "store/orders/OrderDeliveryController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/prices/ShelfPriceController.h"
#include "store/prices/ShelfPriceView.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/shelves/ShelfView.h"
#include "tests/store/StoreFixture.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime;
using engine::Vector3;
using nlohmann::json;
using namespace storetest::save;
using OrderDeliveryModule::OrderBoxView;
using RackModule::RackView;
using RackModule::ShelfView;

constexpr std::int64_t LAUNCH_TIME = 1767225600;  // the headless clock's start, in Unix seconds
// Ids in the catalogue this fixture loads. They are not interchangeable with RackWorld's, where 4
// is a sponge.
constexpr int SHAMPOO = 1, SOAP = 2, LIPSTICK = 3, TOOTHPASTE = 4, NAIL_POLISH = 5, COMB = 8, HYGIENE = 23, MAKEUP = 24, TOOLS = 25;

// Nested the way the save holds a price, with the cents inside their own object.
json Price(int productId, int cents) { return {{"ProductId", productId}, {"ProductPrice", {{"CentValue", cents}}}}; }

std::string Num(float v) {
    char out[32];
    // Adding 0.0 turns a negative zero into a plain one: -0.0004 rounds to -0 and would otherwise
    // print as -0.000, making equal scenes differ as text.
    std::snprintf(out, sizeof out, "%.3f", static_cast<double>(std::round(v * 1000.0f) / 1000.0f) + 0.0);
    return out;
}
std::string Vec(const Vector3& v) { return "(" + Num(v.x) + " " + Num(v.y) + " " + Num(v.z) + ")"; }
// Angles compared on the circle, so 360 and 0 read the same.
std::string Yaw(float degrees) {
    // fmod keeps the sign, so -90 stays -90 here and becomes 270 on the next line.
    float y = std::fmod(degrees, 360.0f);
    // Smaller negatives are left alone, because Num prints them as 0.000 anyway.
    if (y < -0.0005f) y += 360.0f;
    // Without this, 359.9997 would print as 360.000 and not match 0.
    if (y > 359.9995f) y = 0;
    return Num(y);
}

class StoreRoundTrip : public storetest::StoreFixture {
protected:
    // Four racks (one bought and turned), priced shelves of several goods, open and
    // closed boxes and two orders on the way.
    static json StockedStore() {
        // A shelf is its item count followed by its product id, with 0 and -1 for an empty one.
        // The test picks racks, shelves and boxes by position, so reordering these arrays changes
        // what it touches: rack 0, shelf 1 is the one with 7 soaps.
        json hygiene = json::array({Shelf(12, SHAMPOO), Shelf(7, SOAP), Shelf(0, -1), Shelf(5, TOOTHPASTE)});
        json makeup = json::array({Shelf(16, LIPSTICK), Shelf(0, -1), Shelf(3, NAIL_POLISH), Shelf(1, LIPSTICK)});
        json tools = json::array({Shelf(9, COMB), Shelf(0, -1), Shelf(0, -1), Shelf(0, -1)});
        json second = json::array({Shelf(2, SOAP), Shelf(0, -1), Shelf(0, -1), Shelf(0, -1)});
        // Order end times are in Unix seconds, 900 and 1200 after the clock starts, far enough
        // ahead for both orders to be still queued at the first save. Soap has no saved price, so
        // the one the test sets is a new entry. Box 1, with 4 soaps, is the one the test takes in
        // hand.
        return {{"ShopLevel", 2},
                {"XP", 40},
                {"wallet", {{"Money", 123456}, {"Energy", 37}}},
                {"tutorialUserInfo", {{"CompletedTutorials", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
                {"userRackInfo",
                 {{"RegisteredRacks", json::array({Rack(HYGIENE, {91.467f, 0.128f, 41.928f}, 180, hygiene),
                                                   Rack(MAKEUP, {94.165f, 0.128f, 45.434f}, 90, makeup),
                                                   Rack(TOOLS, {86.2f, 0.128f, 48.5f}, 270, tools),
                                                   Rack(HYGIENE, {88.6f, 0.128f, 41.928f}, 180, second)})}}},
                {"userProductPriceInfo", {{"ProductPriceInfos", json::array({Price(SHAMPOO, 299), Price(LIPSTICK, 250), Price(COMB, 95)})}}},
                {"userBoxInfo",
                 {{"RegisteredBoxes", json::array({Box(false, 1, 12, SHAMPOO, {90, 0.15f, 52}, 3), Box(true, 1, 4, SOAP, {91.2f, 0.15f, 51.4f}, 40),
                                                   Box(true, 1, 0, TOOTHPASTE, {92.4f, 0.15f, 50.6f}, 0),
                                                   Box(false, 3, 0, TOOLS, {93.5f, 0.21f, 49.5f}, 90)})}}},
                {"orderData",
                 {{"TotalOrderCount", 6},
                  {"OrderQueue", json::array({{{"OrderEndTimeAsTicks", LAUNCH_TIME + 900}, {"ProductId", NAIL_POLISH}, {"ProductCount", 2}},
                                              {{"OrderEndTimeAsTicks", LAUNCH_TIME + 1200}, {"ProductId", COMB}, {"ProductCount", 1}}})}}}};
    }

    // What a player could see of the store: every rack (pose, shelves, products, tags)
    // and every box (pose, lid, items), in save order.
    std::string Scene() {
        // The result is compared as one string, so a different order or a change in the third
        // decimal counts as a difference. Box lines leave out the position and angles, which
        // physics may shift slightly; BoxPoses covers those with a tolerance.
        std::string out;
        auto prices = Resolve<RackModule::ShelfPriceController>();
        for (RackView* rack : Resolve<RackModule::RackController>()->RackViews()) {
            const auto& t = rack->transform();
            out += "rack " + std::to_string(rack->GetProductInfo()->id) + " at " + Vec(t.position()) + " yaw " + Yaw(t.eulerAngles().y) + "\n";
            int index = 0;
            for (ShelfView* shelf : rack->Shelves()) {
                out += "  shelf " + std::to_string(index++) + ": " + std::to_string(shelf->ProductCount()) + " of " + std::to_string(shelf->ProductId());
                // A shelf without a tag adds nothing, so a tag gained or lost in the restart also
                // shows up as a difference.
                if (auto* tag = prices->GetPriceView(shelf)) out += ", tag " + tag->PriceText()->text() + " for " + std::to_string(tag->ProductId());
                out += "\n   ";
                // Positions are local, so an item's place on the shelf is checked apart from the
                // pose of the rack.
                for (auto* product : shelf->ProductViews())
                    out += " " + std::to_string(product->GetProductInfo()->id) + Vec(product->transform().localPosition());
                out += "\n";
            }
        }
        for (OrderBoxView* box : Resolve<OrderDeliveryModule::OrderBoxController>()->Boxes()) {
            out += "box " + std::to_string(box->BoxId) + " of " + std::to_string(box->GetProductInfo()->id) + (box->IsOpen() ? " open" : " closed") +
                   ", " + std::to_string(box->ProductCount()) + " items:";
            for (auto* item : box->ProductViews()) out += " " + Vec(item->transform().localPosition());
            out += "\n";
        }
        return out;
    }

    // Where the boxes lie, in save order (compared apart: see ExpectSameRecords).
    std::vector<std::pair<Vector3, Vector3>> BoxPoses() {
        std::vector<std::pair<Vector3, Vector3>> out;
        for (OrderBoxView* box : Resolve<OrderDeliveryModule::OrderBoxController>()->Boxes())
            out.emplace_back(box->transform().position(), box->transform().eulerAngles());
        return out;
    }
    // Takes the shorter way round the circle: 359.9 and 0.1 differ by 359.8 directly, which gives
    // 0.2.
    static float AngleBetween(float a, float b) {
        const float d = std::fmod(std::abs(a - b), 360.0f);
        return std::min(d, 360.0f - d);
    }

    // True when there are no boxes. Tests linear speed against a small threshold, since a body in
    // the simulation need not reach exactly zero.
    bool AllBoxesAtRest() {
        for (OrderBoxView* box : Resolve<OrderDeliveryModule::OrderBoxController>()->Boxes())
            if (glm::length(box->Rigidbody()->velocity()) > 0.005f) return false;
        return true;
    }

    // The same records: equal texts and counts, and equal numbers; a box lying on the
    // floor may settle by a hair once the physics runs again (a millimetre, a tenth of a
    // degree), so its pose is compared to 3 mm and 0.2 degrees.
    static void ExpectSameRecords(const json& a, const json& b, const std::string& path = "") {
        // Numbers are handled before the type check because the JSON library has separate types
        // for signed, unsigned and floating-point values, so 90 and 90.0 would fail there although
        // they are equal.
        if (a.is_number() && b.is_number()) {
            double d = std::abs(a.get<double>() - b.get<double>());
            // The tolerance is chosen by the names in the path, so renaming these keys in the save
            // would silently change how strictly they are compared.
            const bool angle = path.find("eulerAngles") != std::string::npos, box = path.find("userBoxInfo") != std::string::npos;
            // Handles the wrap at 360 as well: 359.9 against 0.1 gives 0.2.
            if (angle) d = std::min(d, std::abs(d - 360.0));
            // Box counts and ids also get the 3e-3 tolerance, which still catches any change, as
            // whole numbers differ by at least 1. Numbers outside the boxes must agree to 1e-4.
            EXPECT_LE(d, box ? (angle ? 0.2 : 3e-3) : 1e-4) << path << ": " << a << " then " << b;
            return;
        }
        // A failed ASSERT leaves only the current call, so the siblings of a mismatched entry are
        // still compared and reported.
        ASSERT_EQ(a.type(), b.type()) << path;
        if (a.is_object()) {
            // Equal sizes, together with every key of a being found in b, mean that the key sets
            // are the same.
            ASSERT_EQ(a.size(), b.size()) << path;
            for (auto it = a.begin(); it != a.end(); ++it) {
                // Must come before the lookup below: operator[] on a const object is undefined for
                // an absent key.
                ASSERT_TRUE(b.contains(it.key())) << path << "/" << it.key();
                ExpectSameRecords(it.value(), b[it.key()], path + "/" + it.key());
            }
        } else if (a.is_array()) {
            ASSERT_EQ(a.size(), b.size()) << path;
            for (std::size_t i = 0; i < a.size(); ++i) ExpectSameRecords(a[i], b[i], path + "/" + std::to_string(i));
        } else {
            EXPECT_EQ(a, b) << path;
        }
    }

    static json Records(const json& save) {
        // Only the listed sections are compared; others, such as the tutorials, are left out. Each
        // key must be present in the save, because it is read through the const operator[].
        json out;
        for (const char* key : {"ShopLevel", "XP", "wallet", "userRackInfo", "userBoxInfo", "userProductPriceInfo", "orderData"}) out[key] = save[key];
        return out;
    }
};

// Saves a changed store, relaunches from that save and compares twice: the scene rebuilt from the
// records, then the records written again from that scene. The second save shows that the restored
// state reached the services and comes back out of them unchanged.
TEST_F(StoreRoundTrip, ARestartRestoresTheSameRecordsAndTheSameStore) {
    Launch(StockedStore().dump());
    RunSeconds(3);  // the boxes settle on the floor

    // Play changes it further: a price, a shelf stocked from an opened box, a box emptied.
    Resolve<RackModule::ShelfPriceController>()->ChangePrice(SOAP, 129);
    auto* hand = Find<PlayerModule::PlayerSelectionController>();
    // Box 1 of StockedStore, the one with 4 soaps.
    OrderBoxView* soap = Resolve<OrderDeliveryModule::OrderBoxController>()->Boxes()[1];
    hand->AddBoxToPlayer(soap);
    RunSeconds(0.4);
    ShelfView* shelf = Resolve<RackModule::RackController>()->RackViews()[0]->Shelves()[1];
    for (int i = 0; i < 3; ++i) shelf->Interact({});
    hand->ThrowGrippable();
    // A box saved in mid-air would go on falling after the restart and come to rest somewhere
    // else, so the save waits until all of them are still.
    ASSERT_TRUE(RunUntil([&] { return AllBoxesAtRest(); }, 60 * 10)) << "the thrown box comes to rest";
    // Three interactions move three items: the shelf goes from 7 to 10 and the box from 4 to 1.
    ASSERT_EQ(shelf->ProductCount(), 10);
    ASSERT_EQ(soap->ProductCount(), 1);
    // Low speed alone does not prove that the box landed, as it could also be lying on top of
    // something.
    ASSERT_LT(soap->transform().position().y, 0.4f) << "on the floor";

    // No frame runs between the save and the snapshots, so records, scene and poses describe the
    // same moment.
    SaveNow();
    const json before = SavedGame();
    const std::string sceneBefore = Scene();
    const auto posesBefore = BoxPoses();
    // These check that the sections are filled, as a comparison of empty lists would pass without
    // proving anything.
    ASSERT_EQ(before["userRackInfo"]["RegisteredRacks"].size(), 4u);
    ASSERT_EQ(before["userBoxInfo"]["RegisteredBoxes"].size(), 4u);
    ASSERT_EQ(before["orderData"]["OrderQueue"].size(), 2u) << "the orders are still on the way";

    // The hand, soap and shelf pointers belong to the first run and are not used past this point.
    Relaunch();
    // A few frames let the restored objects start while giving the boxes little time to move.
    RunFrames(3);
    EXPECT_EQ(Scene(), sceneBefore);
    const auto posesAfter = BoxPoses();
    // Must stop the test on a mismatch, because the loop indexes both lists with one counter.
    ASSERT_EQ(posesAfter.size(), posesBefore.size());
    for (std::size_t i = 0; i < posesAfter.size(); ++i) {
        EXPECT_LT(glm::distance(posesAfter[i].first, posesBefore[i].first), 3e-3f) << "box " << i;
        // The three angles are compared one by one on the circle, in degrees.
        for (int k = 0; k < 3; ++k) EXPECT_LT(AngleBetween(posesAfter[i].second[k], posesBefore[i].second[k]), 0.2f) << "box " << i;
    }
    SaveNow();
    ExpectSameRecords(Records(before), Records(SavedGame()));
    EXPECT_NE(Object("OrderDeliveryInfoView"), nullptr) << "the delivery card shows the order on its way";
}

}  // namespace
