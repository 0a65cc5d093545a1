/*
 * Checks how a box holds its goods: which slot an item takes, how it is scaled to fit, and what
 * taking out or putting back does to the box and its save. Most tests restore one saved box, run a
 * frame so that it starts and fills, then act on the box or on an item taken from it. The save is
 * read through the same user data the controller writes. Later tests cover the lid, scanning at
 * the counter, the placement check and the templates behind the catalogue rows.
 */
#include <cmath>

#include "BoxesTestSupport.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Sprite.h"

namespace boxestest {
namespace {

TEST(BoxGrid, SlotsFillWidthThenDepthThenHeight) {
    // The grid is given as width 2, height 3, depth 2, and a cell as x, y, z. Slot 11 gives x = 11
    // % 2 = 1, z = (11 / 2) % 2 = 1 and y = 11 / 4 = 2, the last cell. Slots outside 0 to 11 fall
    // back to the first cell.
    struct Case {
        int slot;
        BoxGridCell cell;
    };
    for (auto c : {Case{0, {0, 0, 0}}, Case{1, {1, 0, 0}}, Case{2, {0, 0, 1}}, Case{3, {1, 0, 1}}, Case{4, {0, 1, 0}}, Case{11, {1, 2, 1}},
                   Case{12, {0, 0, 0}}, Case{-1, {0, 0, 0}}})
        EXPECT_EQ(OrderBoxView::GetPositionByProductInfo(2, 3, 2, c.slot), c.cell) << "slot " << c.slot;
}

class BoxItems : public BoxWorld {
protected:
    // The frame is needed because a box makes its items when it starts, not when it is restored.
    // The pointer belongs to the controller's registry, so Restore must not be called again while
    // a test still uses it.
    OrderBoxView* StartedBox(int productId, int count, bool open = true) {
        Restore(std::vector<BoxInfo>{Saved(productId, count, open)});
        app.RunFrames(1);
        return controller->Boxes().at(0);
    }
    // True when the item's bounds lie within the inner bounds on all three axes. The tolerance of
    // 0.001 lets an item that exactly fills its cell pass despite rounding.
    static bool Inside(const engine::Bounds& inner, const engine::Bounds& item) {
        const float e = 1e-3f;
        return item.min().x >= inner.min().x - e && item.min().y >= inner.min().y - e && item.min().z >= inner.min().z - e &&
               item.max().x <= inner.max().x + e && item.max().y <= inner.max().y + e && item.max().z <= inner.max().z + e;
    }
};

TEST_F(BoxItems, ItemsFitTheirCellsAndTheGridCapsTheCount) {
    // A 2 x 3 x 2 grid holds 12 even when the row says 15.
    OrderBoxView* box = StartedBox(LIPSTICK, 15);
    EXPECT_EQ(box->MaxProductCount(), 12);
    EXPECT_EQ(box->ProductCount(), 12);
    EXPECT_TRUE(box->IsFull());
    // The second collider is taken as the space for the goods; the cell sizes below are derived
    // from it too, so the order of the box's colliders matters.
    const engine::Bounds inner = box->Colliders()[1]->bounds();
    std::vector<engine::Vector3> centres;
    for (ProductView* item : box->ProductViews()) {
        EXPECT_TRUE(Inside(inner, item->Collider()->bounds())) << "item outside the box";
        // Equal scales on all axes mean the product is shrunk or grown without being distorted.
        const engine::Vector3 s = item->transform().localScale();
        EXPECT_FLOAT_EQ(s.x, s.y);
        EXPECT_FLOAT_EQ(s.y, s.z);
        centres.push_back(item->Collider()->bounds().center);
    }
    for (std::size_t i = 0; i < centres.size(); ++i)
        for (std::size_t j = i + 1; j < centres.size(); ++j) EXPECT_GT(engine::math::Distance(centres[i], centres[j]), 0.01f);
    // At least one axis is filled: the uniform scale is the tightest fit.
    const engine::Vector3 item = box->ProductViews()[0]->Collider()->bounds().size();
    // The inner size is split by the same 2 x 3 x 2 grid. A largest ratio of 1 means the item
    // touches its cell on one axis; above 1 it would overlap its neighbour, below 1 it would be
    // smaller than it could be.
    const engine::Vector3 cell = inner.size() / engine::Vector3(2, 3, 2);
    EXPECT_NEAR(std::max({item.x / cell.x, item.y / cell.y, item.z / cell.z}), 1.0f, 1e-3f);
}

TEST_F(BoxItems, TakingTheLastItemSavesBeforeTellingTheBoxIsEmpty) {
    OrderBoxView* box = StartedBox(SHAMPOO, 2);
    std::vector<int> savedAtEvent;
    // The handler copies the saved count at the moment of the event. Finding 0 there shows that
    // the save was written first; with the order reversed it would read 1.
    OrderBoxView::OnOrderBoxEmptied.Subscribe([&](OrderBoxView* b) {
        EXPECT_EQ(b, box);
        savedAtEvent.push_back(SavedBoxes()[0].ProductCount);
    });
    ProductView* item = nullptr;
    ASSERT_TRUE(box->TryRemoveProduct(item));
    // An item taken out is detached from the box, so it no longer moves with it.
    EXPECT_EQ(item->transform().parent(), nullptr);
    EXPECT_TRUE(savedAtEvent.empty());
    ASSERT_TRUE(box->TryRemoveProduct(item));
    EXPECT_EQ(savedAtEvent, std::vector<int>{0});
    // Taking from an empty box fails, clears the pointer passed in and does not raise the event a
    // second time.
    EXPECT_FALSE(box->TryRemoveProduct(item));
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(savedAtEvent.size(), 1u);
}

TEST_F(BoxItems, AnItemPutBackTakesTheNextFreeSlot) {
    OrderBoxView* box = StartedBox(LIPSTICK, 12);
    std::vector<engine::Vector3> slots;
    // Local positions are recorded, so the comparison below still holds if the box itself moves
    // while time runs.
    for (ProductView* item : box->ProductViews()) slots.push_back(item->transform().localPosition());
    ProductView* taken[3] = {};
    for (auto*& item : taken) ASSERT_TRUE(box->TryRemoveProduct(item));
    EXPECT_FALSE(box->IsFull());
    // Twelve less three leaves nine items in slots 0 to 8, so the one put back must land in slot 9
    // and the others must stay where they were.
    box->PutNewProduct(taken[0]);
    ASSERT_EQ(box->ProductCount(), 10);
    // Gives the returned item time to arrive before its position is compared.
    app.RunSeconds(0.6);
    for (int i = 0; i < 10; ++i) {
        const engine::Vector3 at = box->ProductViews()[static_cast<std::size_t>(i)]->transform().localPosition();
        EXPECT_NEAR(engine::math::Distance(at, slots[static_cast<std::size_t>(i)]), 0.0f, 1e-4f) << "slot " << i;
    }
    EXPECT_EQ(taken[0]->gameObject()->layer(), engine::LayerMask::NameToLayer("Grippable"));
}

TEST_F(BoxItems, AnEmptyBoxTakesTheProductPutIntoIt) {
    // The first box is saved for shampoo but holds none, so its product is free to change. Both
    // boxes are open.
    Restore(std::vector<BoxInfo>{Saved(SHAMPOO, 0, true), Saved(CREAM, 1, true)});
    app.RunFrames(1);
    auto boxes = controller->Boxes();
    ProductView* cream = nullptr;
    ASSERT_TRUE(boxes[1]->TryRemoveProduct(cream));
    boxes[0]->PutNewProduct(cream);
    EXPECT_EQ(boxes[0]->GetProductInfo()->id, CREAM);
    // The capacity follows the new product: cream is packed 3 x 1 x 3, which gives 9, where
    // shampoo's 5 x 1 x 2 gave 10.
    EXPECT_EQ(boxes[0]->MaxProductCount(), 9);
    controller->UpdateAllBoxes();
    EXPECT_EQ(SavedBoxes()[0].ProductId, CREAM);
    EXPECT_EQ(SavedBoxes()[0].ProductCount, 1);
}

TEST_F(BoxItems, AFurnitureBoxStartsWithoutItems) {
    // The saved count of 1 stands for the rack itself. Once the box has started, the entry is
    // rewritten to 0, because no product items are made for furniture.
    Restore(std::vector<BoxInfo>{Saved(RACK, 1, false, 5)});
    app.RunFrames(1);
    OrderBoxView* box = controller->Boxes().at(0);
    EXPECT_TRUE(box->IsEmpty());
    EXPECT_EQ(SavedBoxes()[0].ProductCount, 0);
}

TEST_F(BoxItems, OpeningAndClosingSwingTheFlaps) {
    OrderBoxView* box = StartedBox(SHAMPOO, 1, false);
    auto* flap = box->gameObject()->FindChild("FlapLeftHinge");
    ASSERT_NE(flap, nullptr);
    // The closed angle is measured rather than assumed, so the test does not depend on how the
    // hinge is set up in the template.
    const float closed = flap->transform().localEulerAngles().z;
    box->ToggleBox();
    EXPECT_TRUE(box->IsOpen());
    EXPECT_TRUE(box->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
    app.RunSeconds(0.5);
    // DeltaAngle gives the shortest turn between two angles, so a reading that wraps past 360 does
    // not spoil the comparison: 350 and 10 are 20 apart, not 340. The absolute value accepts a
    // swing to either side.
    EXPECT_GT(std::abs(engine::math::DeltaAngle(closed, flap->transform().localEulerAngles().z)), 90.0f);
    box->ToggleBox();
    app.RunSeconds(0.5);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_NEAR(engine::math::DeltaAngle(closed, flap->transform().localEulerAngles().z), 0.0f, 0.5f);
}

TEST_F(BoxItems, AnItemIsScannedOnlyOnTheCounterAndOnce) {
    OrderBoxView* box = StartedBox(SHAMPOO, 1);
    ProductView* item = nullptr;
    ASSERT_TRUE(box->TryRemoveProduct(item));
    int collected = 0;
    item->IsCollected.Subscribe([&](ProductView*) { ++collected; });
    // The item is not on the table yet, so selecting it must do nothing.
    item->Select();
    EXPECT_EQ(collected, 0);
    item->SetIsOnTable(true);
    EXPECT_TRUE(item->IsSelectable());
    item->Select();
    // The second selection in the same frame must be ignored, or a customer would be charged twice
    // for one item.
    item->Select();
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(item->IsSelectable());
    // The scanned item stays visible for a while and is hidden later, within 1.1 s, so being
    // active does not mean that it can still be scanned.
    EXPECT_TRUE(item->gameObject()->activeSelf());
    app.RunSeconds(1.1);
    EXPECT_FALSE(item->gameObject()->activeSelf());
}

TEST_F(BoxItems, PlacementChecksTheSpotAroundTheBox) {
    OrderBoxView* box = StartedBox(SHAMPOO, 1);
    // A kinematic body is not pulled down by gravity, so the box stays at the spot being tested,
    // well away from anything else.
    box->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    box->transform().SetPosition({20, 5, 20});
    EXPECT_FALSE(box->CheckPlacementCollision()) << "a box alone in the air is free, its own items included";
    auto* wall = engine::GameObject::Create("Wall");
    wall->AddComponent<engine::BoxCollider>(engine::Vector3(0), engine::Vector3(1));
    // The wall's centre is 0.3 from the box's, so the two overlap. It keeps this position below,
    // which leaves its layer as the only thing that changes the answer.
    wall->transform().SetPosition({20.3f, 5, 20});
    EXPECT_TRUE(box->CheckPlacementCollision());
    wall->SetLayer(engine::LayerMask::NameToLayer("GroundInStore"));
    EXPECT_FALSE(box->CheckPlacementCollision()) << "the floor it may stand on does not block";
}

TEST_F(BoxWorld, EveryGoodAndBoxTypeHasATemplateAndEveryRowAPicture) {
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>(ProductAssetProvider::ATLAS_PATH);
    ASSERT_NE(atlas, nullptr);
    for (const ProductInfo& row : catalogue->productsByLicense) {
        EXPECT_NE(assets->GetProductAsset(row.id), nullptr) << row.id;
        auto* box = engine::Resources::LoadTemplate<OrderBoxView>(OrderBoxController::BoxTemplatePath(row.boxType));
        ASSERT_NE(box, nullptr) << row.boxType;
        EXPECT_EQ(box->Colliders().size(), 2u);
        // Furniture rows need an icon and a box template but have no item to put in a box, so the
        // collider checks apply to goods only.
        if (row.orderType != OrderType::Product) continue;
        auto* collider = assets->GetProductTemplateCollider(row.id);
        ASSERT_NE(collider, nullptr) << row.id;
        EXPECT_GT(collider->size().y, 0.0f);
        EXPECT_EQ(collider->gameObject()->layer(), engine::LayerMask::NameToLayer("ProductView"));
    }
    for (auto kind : {LumaroSimulator::ShopModule::Scripts::Runtime::ShelfType::Hygiene, LumaroSimulator::ShopModule::Scripts::Runtime::ShelfType::MakeUp, LumaroSimulator::ShopModule::Scripts::Runtime::ShelfType::Tools}) EXPECT_NE(assets->GetShelfTypeIcon(kind), nullptr);
    // An id without a catalogue row gives null from both calls, so callers have to check the
    // result.
    EXPECT_EQ(assets->GetProductAsset(999), nullptr);
    EXPECT_EQ(assets->SpawnProductView(999), nullptr);
    ProductView* item = assets->SpawnProductView(LIPSTICK);
    ASSERT_NE(item, nullptr);
    // Pointers are compared: the item refers to the catalogue's own row, not to a copy, so the
    // rows must stay in place while items exist.
    EXPECT_EQ(item->GetProductInfo(), catalogue->GetProductInfoById(LIPSTICK));
}

}  // namespace
}  // namespace boxestest
