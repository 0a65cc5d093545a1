/*
 * Restores, stocks, moves and sells racks by driving the controllers directly, without the
 * on-screen buttons. A test restores a save, acts through Stock, HoldBox or the placement
 * controller, then compares the live rack views with the saved entries. Both lists run in
 * parallel, so index i names the same rack in each, and several checks guard that pairing. The
 * stocking and moving fixtures start from a new game, while the restoring tests pass their own
 * save.
 */
#include "tests/store/racks/RackWorld.h"

#include "platform/tween/Tween.h"

namespace rackstest {
namespace {

engine::Vector3 Pos(const RackView* rack) { return rack->gameObject()->transform().position(); }

class RackRestore : public RackWorld {};

TEST_F(RackRestore, NewGameBuildsTheTwoRacksAtTheirPoses) {
    Restore(std::nullopt);
    ASSERT_EQ(SavedRacks().size(), 2u);
    auto views = racks->RackViews();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->GetProductInfo()->id, HYGIENE);
    EXPECT_EQ(views[1]->GetProductInfo()->id, MAKEUP);
    EXPECT_NEAR(glm::distance(Pos(views[0]), engine::Vector3(91.467f, 0.128f, 41.928f)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(Pos(views[1]), engine::Vector3(94.165f, 0.128f, 45.434f)), 0, 1e-4);
    EXPECT_NEAR(views[0]->gameObject()->transform().eulerAngles().y, 180, 1e-3);
    EXPECT_NEAR(views[1]->gameObject()->transform().eulerAngles().y, 90, 1e-3);
    for (RackView* rack : views) EXPECT_EQ(rack->Shelves().size(), 4u);
    EXPECT_FALSE(racks->HasAnyProduct());
}

// Of the four entries, 77 has no catalogue row and 30 has a row but no template. Both leave the
// saved list as well as the scene, so the make-up rack moves from index 3 to index 1.
TEST_F(RackRestore, EntriesWithoutRowOrTemplateAreDroppedAtTheirIndex) {
    // The row must exist before Restore runs, otherwise id 30 would fail at the catalogue lookup
    // like 77 and the template case would go untested.
    catalogue->productsByLicense.push_back(Row(30, 1, HYGIENE, 1, 1, 1, "Rack without a template", OrderType::Furniture));
    Restore(std::vector<RackInfo>{SavedRack(HYGIENE, {{0, -1}}), SavedRack(77, {{3, SHAMPOO}}), SavedRack(30, {}),
                                  SavedRack(MAKEUP, {{0, -1}}, {5, 0, 5})});
    ASSERT_EQ(SavedRacks().size(), 2u);
    EXPECT_EQ(SavedRacks()[0].id, HYGIENE);
    EXPECT_EQ(SavedRacks()[1].id, MAKEUP);
    EXPECT_TRUE(log.Contains("77"));
    EXPECT_TRUE(log.Contains("30"));
    // The mirror holds: stocking the second rack writes the second entry.
    HoldBox(LIPSTICK, 12);
    // Had the dropped entries stayed in the saved list, this write for rack index 1 would land in
    // the entry of 77.
    Stock(Shelf(1, 0), 1);
    EXPECT_EQ((*SavedRacks()[1].Shelves)[0], (ShelfInfo{1, LIPSTICK}));
    EXPECT_EQ((*SavedRacks()[0].Shelves)[0], (ShelfInfo{0, -1}));
}

TEST_F(RackRestore, SavedShelvesBeyondTheRacksAreCutAndEveryShelfIsWritten) {
    Restore(std::vector<RackInfo>{SavedRack(HYGIENE, std::vector<ShelfInfo>(6, ShelfInfo{2, SHAMPOO})), SavedRack(HYGIENE, {{1, SOAP}})});
    EXPECT_EQ(SavedRacks()[0].Shelves->size(), 4u);
    for (ShelfView* shelf : racks->RackViews()[0]->Shelves()) EXPECT_EQ(shelf->ProductCount(), 2);
    // A short list leaves the other shelves empty; the next write covers all four.
    EXPECT_EQ(Shelf(1, 1)->ProductCount(), 0);
    HoldBox(SOAP, 12);
    Stock(Shelf(1, 3), 1);
    // Shelf 0 keeps its restored soap, shelf 3 has the one just stocked, and the two untouched
    // shelves are written as count 0 with product -1.
    EXPECT_EQ(*SavedRacks()[1].Shelves, (std::vector<ShelfInfo>{{1, SOAP}, {0, -1}, {0, -1}, {1, SOAP}}));
}

TEST_F(RackRestore, RestoredProductsTakeTheStockingSlotsWithoutSaving) {
    Restore(std::vector<RackInfo>{SavedRack(HYGIENE, {{7, SHAMPOO}}, {1, 0, 2}, 30)});
    // This is a copy, because a reference would change along with the entry and the comparison
    // below could not fail.
    const RackInfo before = SavedRacks()[0];
    ShelfView* shelf = Shelf(0, 0);
    ASSERT_EQ(shelf->ProductCount(), 7);
    for (int i = 0; i < 7; ++i) {
        // Twelve is the count at which a shampoo shelf is full. Slots are local to the shelf, so
        // the pose of the rack does not enter the comparison.
        engine::Vector3 slot = ShelfView::SlotPosition(i, 12, shelf->Collider()->size());
        EXPECT_NEAR(glm::distance(shelf->ProductViews()[static_cast<std::size_t>(i)]->transform().localPosition(), slot), 0, 1e-5) << i;
    }
    EXPECT_EQ(SavedRacks()[0], before) << "restoring writes nothing";
    EXPECT_NE(prices->GetPriceView(shelf), nullptr) << "a stocked shelf of a placed rack shows its tag";
    EXPECT_EQ(prices->GetPriceView(Shelf(0, 1)), nullptr);
}

// Begins with the two new-game racks, both empty: index 0 takes hygiene goods and index 1 make-up
// goods.
class RackStocking : public RackWorld {
protected:
    void SetUp() override {
        RackWorld::SetUp();
        Restore(std::nullopt);
    }
};

// Several cases break more than one condition, and the expected value shows which is tested first:
// closed box, then wrong kind, then empty box, then full shelf. For example, an empty lipstick box
// at the hygiene rack gives WrongShelfId, not EmptyBox.
TEST_F(RackStocking, ShelfStatusIsTestedInOrder) {
    struct Case {
        const char* what;
        int boxProduct, boxCount;
        bool open;
        int shelfProduct, shelfCount, rack;
        ShelfStatus expected;
    };
    const Case cases[] = {
        {"closed box of the wrong kind", LIPSTICK, 12, false, -1, 0, 0, ShelfStatus::CloseBox},
        {"open empty box of the wrong kind", LIPSTICK, 0, true, -1, 0, 0, ShelfStatus::WrongShelfId},
        {"open empty box of the right kind at a full shelf", SHAMPOO, 0, true, SHAMPOO, 12, 0, ShelfStatus::EmptyBox},
        {"another product of the same kind, with room", SOAP, 12, true, SHAMPOO, 3, 0, ShelfStatus::WrongProductId},
        {"empty shelf", SHAMPOO, 12, true, -1, 0, 0, ShelfStatus::EverythingOkay},
        {"room left", SHAMPOO, 12, true, SHAMPOO, 11, 0, ShelfStatus::EverythingOkay},
        {"full shelf", SHAMPOO, 12, true, SHAMPOO, 12, 0, ShelfStatus::ShelfIsFull},
        {"make-up goods on the make-up rack", LIPSTICK, 12, true, -1, 0, 1, ShelfStatus::EverythingOkay},
    };
    int shelfIndex = 0;
    for (const Case& c : cases) {
        // The index wraps after four shelves, so the fifth case meets shelf 0 again. What an
        // earlier case left there has to go before the new goods are added.
        ShelfView* shelf = Shelf(c.rack, shelfIndex++ % 4);
        while (shelf->ProductCount() > 0) {
            // RemoveProduct takes the product off the shelf but leaves its object alive, hence the
            // separate Destroy. The pointer is read first because back() names another product
            // after the removal.
            auto* p = shelf->ProductViews().back();
            shelf->RemoveProduct(p);
            engine::GameObject::Destroy(p->gameObject());
        }
        for (int i = 0; i < c.shelfCount; ++i) shelf->AddProduct(assets->SpawnProductView(c.shelfProduct), false, false);
        OrderBoxView* box = HoldBox(c.boxProduct, c.boxCount, c.open);
        EXPECT_EQ(shelf->GetShelfStatus(), c.expected) << c.what;
        // The hand lets go before the box is destroyed, and the frame that follows lets the
        // destruction take effect before the next case.
        hand->RemoveGrippable();
        engine::GameObject::Destroy(box->gameObject());
        app.RunFrames(1);
    }
    EXPECT_EQ(Shelf(0, 0)->GetShelfStatus(), ShelfStatus::NoBox);
}

TEST_F(RackStocking, StockingFillsTheShelfSavesAndShowsTheTag) {
    OrderBoxView* box = HoldBox(SHAMPOO, 12);
    ShelfView* shelf = Shelf(0, 2);
    Stock(shelf, 1);
    EXPECT_EQ((*SavedRacks()[0].Shelves)[2], (ShelfInfo{1, SHAMPOO}));
    ShelfPriceView* tag = prices->GetPriceView(shelf);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->PriceText()->text(), "$1.50") << "never priced: the unit cost";
    EXPECT_EQ(prices->GetAnyPriceView(), tag);
    // 1 + 11 = 12 fills the shelf and empties the box at once. The status is then EmptyBox, since
    // the empty box is tested before the full shelf.
    Stock(shelf, 11);
    EXPECT_EQ(shelf->ProductCount(), 12);
    EXPECT_EQ(box->ProductCount(), 0);
    EXPECT_EQ(shelf->GetShelfStatus(), ShelfStatus::EmptyBox);
    Stock(shelf, 1);
    EXPECT_EQ(shelf->ProductCount(), 12) << "nothing left to stock";
    EXPECT_EQ((*SavedRacks()[0].Shelves)[2], (ShelfInfo{12, SHAMPOO}));
    EXPECT_TRUE(racks->HasAnyProduct());
    EXPECT_EQ(racks->GetPlacedRackByType(ShelfType::MakeUp), racks->RackViews()[1]);
}

TEST_F(RackStocking, EmptyingAShelfRemovesItsTagOnceAndTheNextProductBringsANewOne) {
    HoldBox(SHAMPOO, 2);
    ShelfView* shelf = Shelf(0, 0);
    Stock(shelf, 2);
    int emptied = 0;
    // The event is not tied to one shelf, so the handler counts just this one. It captures locals
    // by reference and therefore has to be unsubscribed before the test ends.
    auto token = ShelfView::OnShelfEmptiedEvent.Subscribe([&](ShelfView* s) { emptied += s == shelf; });
    // The products are copied out because RemoveProduct changes the list that would otherwise be
    // walked.
    std::vector<ProductView*> taken(shelf->ProductViews().begin(), shelf->ProductViews().end());
    for (auto* p : taken) shelf->RemoveProduct(p);
    ShelfView::OnShelfEmptiedEvent.UnsubscribeToken(token);
    EXPECT_EQ(emptied, 1);
    EXPECT_EQ(shelf->ProductId(), -1);
    EXPECT_EQ(prices->GetPriceView(shelf), nullptr);
    // The live shelf has already forgotten its product while the record keeps the id with a count
    // of 0, so a zero count does not imply -1 in the save.
    EXPECT_EQ((*SavedRacks()[0].Shelves)[0], (ShelfInfo{0, SHAMPOO})) << "saved while the shelf still named its product";
    shelf->AddProduct(taken[0], true, false);
    EXPECT_NE(prices->GetPriceView(shelf), nullptr);
}

TEST_F(RackStocking, PutBackFollowsTheShelfStatus) {
    ShelfView* shelf = Shelf(0, 0);
    for (int i = 0; i < 4; ++i) shelf->AddProduct(assets->SpawnProductView(SHAMPOO), false, false);
    struct Case {
        const char* what;
        int boxProduct, boxCount;
        bool open;
        bool takes;
    };
    // Two of the five cases take a product, so the shelf goes from 4 to 3 to 2. An empty box
    // passes with a different product of the same kind and then takes the shelf's product as its
    // own; a box that still holds soap may not mix.
    for (Case c : {Case{"closed box", SHAMPOO, 3, false, false}, Case{"box of another kind", LIPSTICK, 3, true, false},
                   Case{"non-empty box of another product", SOAP, 3, true, false}, Case{"same product with room", SHAMPOO, 3, true, true},
                   Case{"empty box of the same kind", SOAP, 0, true, true}}) {
        const int before = shelf->ProductCount();
        OrderBoxView* box = HoldBox(c.boxProduct, c.boxCount, c.open);
        shelf->PutProductToBoxAgain(box);
        EXPECT_EQ(shelf->ProductCount(), before - (c.takes ? 1 : 0)) << c.what;
        EXPECT_EQ(box->ProductCount(), c.boxCount + (c.takes ? 1 : 0)) << c.what;
        if (c.takes) {
            EXPECT_EQ(box->GetProductInfo()->id, SHAMPOO) << c.what << ": the box names what it holds";
        }
        hand->RemoveGrippable();
        app.RunFrames(1);
    }
}

TEST_F(RackStocking, RelabelledBoxIsSavedWithItsNewProduct) {
    ShelfView* shelf = Shelf(0, 0);
    shelf->AddProduct(assets->SpawnProductView(SHAMPOO), false, false);
    OrderBoxView* box = HoldBox(SOAP, 0);
    shelf->PutProductToBoxAgain(box);
    boxes->UpdateAllBoxes();
    const auto& saved = *userData->userBoxInfo.RegisteredBoxes;
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back().ProductId, SHAMPOO);
    EXPECT_EQ(saved.back().ProductCount, 1);
}

TEST_F(RackStocking, CustomersTakeFromTheEndShelfByShelf) {
    struct Case {
        const char* what;
        std::vector<int> shelves;  // products on each shelf
        int collected;
        std::vector<std::pair<int, int>> taken;  // (shelf, count)
    };
    // What a customer still wants is compared with what was just taken. After 1 of 4 the want of 3
    // is above 1, so the next shelf gives 3; after 2 of 4 the want of 2 is not above 2, so the
    // second shelf is passed over.
    const Case cases[] = {
        {"four or more on the first shelf", {6, 5, 0, 0}, 0, {{0, 4}}},
        {"two: want 2 is not above taken 2", {2, 5, 0, 0}, 0, {{0, 2}}},
        {"one: then up to three from the next", {1, 5, 0, 0}, 0, {{0, 1}, {1, 3}}},
        {"a bag of three wants one", {3, 3, 0, 0}, 3, {{0, 1}}},
    };
    for (const Case& c : cases) {
        for (int j = 0; j < 4; ++j) {
            ShelfView* shelf = Shelf(0, j);
            while (shelf->ProductCount() > 0) shelf->RemoveProduct(shelf->ProductViews().back());
            for (int i = 0; i < c.shelves[static_cast<std::size_t>(j)]; ++i) shelf->AddProduct(assets->SpawnProductView(SHAMPOO), false, false);
        }
        ProductView* last = Shelf(0, 0)->ProductViews().empty() ? nullptr : Shelf(0, 0)->ProductViews().back();
        auto result = racks->RackViews()[0]->TakeProducts(true, 24, c.collected);
        ASSERT_EQ(result.size(), c.taken.size()) << c.what;
        for (std::size_t k = 0; k < result.size(); ++k) {
            EXPECT_EQ(result[k].ShelfIndex, c.taken[k].first) << c.what;
            EXPECT_EQ(static_cast<int>(result[k].ProductViews.size()), c.taken[k].second) << c.what;
        }
        EXPECT_EQ(result[0].ProductViews[0], last) << c.what << ": the last product goes first";
    }
}

TEST_F(RackStocking, ACustomerWithNoAllowanceLeftStopsAfterTheFirstShelf) {
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i) Shelf(0, j)->AddProduct(assets->SpawnProductView(SHAMPOO), false, false);
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::InitState(static_cast<std::uint64_t>(seed));
        // Cap 5, bag of 1: the first draw is 1..4; whatever it took, the allowance left
        // is at most what was taken, so no second shelf gives more.
        auto result = racks->RackViews()[0]->TakeProducts(false, 5, 1);
        int total = 0;
        for (auto& r : result) total += static_cast<int>(r.ProductViews.size());
        EXPECT_LE(total, 4);
        EXPECT_GE(total, 1);
        // Putting the products back gives the next seed the same four per shelf.
        for (auto& r : result)
            for (auto* p : r.ProductViews) Shelf(0, r.ShelfIndex)->AddProduct(p, false, false);
    }
}

class RackMoving : public RackStocking {};

// Two gates are checked apart: tutorial 3 opens moving, and a held box closes it again.
TEST_F(RackMoving, OnlyAfterTheSetPriceTutorialAndWithEmptyHands) {
    RackView* rack = racks->RackViews()[0];
    EXPECT_FALSE(rack->CanInteract());
    CompleteTutorial(3);
    EXPECT_TRUE(rack->CanInteract());
    HoldBox(SHAMPOO, 1);
    EXPECT_FALSE(rack->CanInteract());
}

TEST_F(RackMoving, CancelBringsTheRackBackAndItsTagsReturn) {
    HoldBox(SHAMPOO, 3);
    Stock(Shelf(0, 1), 3);
    hand->RemoveGrippable();
    RackView* rack = racks->RackViews()[0];
    const engine::Vector3 start = Pos(rack);
    rack->Interact({});
    EXPECT_EQ(placement->Placeable(), rack);
    EXPECT_EQ(prices->GetPriceView(Shelf(0, 1)), nullptr) << "a moving rack shows no tags";
    for (auto* p : Shelf(0, 1)->ProductViews()) EXPECT_FALSE(p->Collider()->enabled());
    rack->gameObject()->transform().SetPosition(start + engine::Vector3(2, 0, 1));
    // Tags return at once, but the rack takes time: after 0.25 s it is still under way, and after
    // 0.6 s in all it stands at the start.
    placement->Cancel();
    EXPECT_NE(prices->GetPriceView(Shelf(0, 1)), nullptr);
    app.RunSeconds(0.25);
    EXPECT_GT(glm::distance(Pos(rack), start), 0.05f) << "still on its way back";
    app.RunSeconds(0.35);
    EXPECT_NEAR(glm::distance(Pos(rack), start), 0, 1e-3);
    for (auto* p : Shelf(0, 1)->ProductViews()) EXPECT_TRUE(p->Collider()->enabled());
}

TEST_F(RackMoving, DropSavesTheNewPose) {
    RackView* rack = racks->RackViews()[1];
    rack->Interact({});
    rack->gameObject()->transform().SetPosition({93, 0.128f, 49});
    // Calling OnDropped directly tests the saving alone, without the drop button or the placement
    // controller. The entry is overwritten, not added to the list.
    rack->OnDropped();
    EXPECT_NEAR(SavedRacks()[1].userTransformInfo.position.z, 49, 1e-4);
    EXPECT_EQ(SavedRacks().size(), 2u);
}

TEST_F(RackMoving, SellingDestroysAtTheEndOfTheFrameAndShiftsTheLists) {
    HoldBox(SHAMPOO, 2);
    Stock(Shelf(0, 0), 2);
    hand->RemoveGrippable();
    RackView* first = racks->RackViews()[0];
    RackView* second = racks->RackViews()[1];
    ProductView* product = Shelf(0, 0)->ProductViews()[0];
    // The handle can be asked whether the product lives after it is destroyed; the plain pointer
    // could not be used then.
    engine::Handle<ProductView> productHandle(product);
    first->Interact({});
    placement->Sell();
    // The object lasts until the end of the frame, so first may still be read here, while both
    // lists have already closed the gap.
    EXPECT_TRUE(first->gameObject()->IsDestroyRequested());
    ASSERT_EQ(racks->RackViews().size(), 1u);
    EXPECT_EQ(racks->RackViews()[0], second);
    ASSERT_EQ(SavedRacks().size(), 1u);
    EXPECT_EQ(SavedRacks()[0].id, MAKEUP);
    app.RunFrames(1);
    EXPECT_FALSE(productHandle.IsAlive()) << "the products went with their rack";
    EXPECT_EQ(prices->GetAnyPriceView(), nullptr);
}

TEST_F(RackMoving, ARackFromABoxJoinsWhenFirstDroppedAndSellingItBeforeChangesNothing) {
    racks->CreateRackToPlace(TOOLS, nullptr);
    auto* rack = dynamic_cast<RackView*>(placement->Placeable());
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(racks->RackViews().size(), 2u);
    // A rack that was not yet dropped has no index, so selling it must not remove an entry of
    // another rack.
    placement->Sell();
    EXPECT_EQ(racks->RackViews().size(), 2u);
    EXPECT_EQ(SavedRacks().size(), 2u);
    app.RunFrames(1);

    racks->CreateRackToPlace(TOOLS, nullptr);
    rack = dynamic_cast<RackView*>(placement->Placeable());
    rack->gameObject()->transform().SetPosition({88, 0.128f, 50});
    // The first drop adds the rack at the end of both lists, which keeps the earlier indices, and
    // writes a record for each of its four shelves.
    rack->OnDropped();
    ASSERT_EQ(racks->RackViews().size(), 3u);
    EXPECT_EQ(racks->RackViews()[2], rack);
    EXPECT_EQ(SavedRacks()[2].id, TOOLS);
    EXPECT_EQ(SavedRacks()[2].Shelves->size(), 4u);
}

TEST_F(RackMoving, AFurnitureBoxWhoseRackHasNoTemplateStaysInTheHand) {
    catalogue->productsByLicense.push_back(Row(30, 1, HYGIENE, 1, 1, 1, "Rack without a template", OrderType::Furniture));
    OrderBoxView* box = HoldBox(30, 0, false);
    // Toggling a furniture box normally unpacks its rack and hides the box. With no template for
    // 30 the attempt ends with the box still held and visible.
    box->ToggleBox();
    EXPECT_FALSE(placement->IsPlacing());
    EXPECT_EQ(hand->Grippable(), box) << "the box is not lost";
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("no rack template for id 30"));
}

}  // namespace
}  // namespace rackstest
