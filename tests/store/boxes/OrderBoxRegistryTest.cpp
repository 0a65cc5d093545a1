/*
 * Checks that the registry of boxes and the saved list stay in step, entry i describing box i.
 * Restore turns saved entries into boxes, the next frame starts them, and changes to a box are
 * written back to its own entry. Deliveries are appended when they start, removals close the gap,
 * and a loss of focus writes every box. The hardest cases are saves that happen before the boxes
 * have started or have even been rebuilt, when the live registry knows less than the save does.
 */
#include "BoxesTestSupport.h"

namespace boxestest {
namespace {

TEST_F(BoxWorld, ANewGameStartsWithTheClosedStartingBox) {
    Restore(std::nullopt);
    // The starting box is put into the save as well as into the scene, so a game left at once
    // would load it like any other box.
    ASSERT_EQ(SavedBoxes(), std::vector<BoxInfo>{StaticBoxData::StartingBox()});
    auto boxes = controller->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    OrderBoxView* box = boxes[0];
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->GetProductInfo()->id, SHAMPOO);
    // The pose is read before any frame runs, so physics has not yet had a chance to move the box.
    const engine::Vector3 p = box->transform().position();
    EXPECT_NEAR(p.x, 90.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.55f, 1e-4f);
    EXPECT_NEAR(p.z, 52.0f, 1e-4f);
    EXPECT_NEAR(box->transform().eulerAngles().y, 3.0f, 1e-3f);
    app.RunFrames(1);
    EXPECT_EQ(box->ProductCount(), 10);
    EXPECT_TRUE(box->IsFull());
    EXPECT_EQ(SavedBoxes()[0].ProductCount, 10);
}

TEST_F(BoxWorld, AnEmptySavedListStaysEmpty) {
    // A player who got rid of every box must not be given the starting box again on the next
    // launch.
    Restore(std::vector<BoxInfo>{});
    EXPECT_TRUE(SavedBoxes().empty());
    EXPECT_FALSE(controller->HasBox());
    EXPECT_EQ(controller->GetFirstSpawnedOrderBox(), nullptr);
}

TEST_F(BoxWorld, SavedBoxesThatCannotBeRebuiltLeaveTheSaveAtTheirIndex) {
    // Of the four entries, the second has no catalogue row and the third has no template. Both are
    // logged and dropped, and the entry at index 3 moves to index 1.
    Restore(std::vector<BoxInfo>{Saved(SHAMPOO, 4), Saved(99, 3), Saved(CREAM, 5, false, 77), Saved(CREAM, 6, true)});
    EXPECT_TRUE(log.Contains("product 99"));
    EXPECT_TRUE(log.Contains("Boxes/OrderBox_77"));
    ASSERT_EQ(SavedBoxes().size(), 2u);
    EXPECT_EQ(SavedBoxes()[0].ProductCount, 4);
    EXPECT_EQ(SavedBoxes()[1].ProductCount, 6);
    app.RunFrames(1);
    auto boxes = controller->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1]->GetProductInfo()->id, CREAM);
    // Box i still writes entry i.
    ProductView* item = nullptr;
    // Taking one cream must turn the count at index 1 from 6 into 5. Had the registry kept the old
    // index 3, the write would miss the shortened list.
    ASSERT_TRUE(boxes[1]->TryRemoveProduct(item));
    EXPECT_EQ(SavedBoxes()[1].ProductCount, 5);
    EXPECT_EQ(SavedBoxes()[0].ProductCount, 4);
}

TEST_F(BoxWorld, AFocusLossBeforeTheBoxesStartKeepsTheirSavedCounts) {
    Restore(std::vector<BoxInfo>{Saved(SHAMPOO, 7), Saved(CREAM, 9, true)});
    OrderBoxView* delivered = Deliver(LIPSTICK);
    // Registers the delivery before its start, the way an early save can.
    controller->UpdateBox(delivered);
    // None of the boxes has started, so they hold no items yet. The counts written must come from
    // what each box was given, or 7 and 9 would be lost.
    controller->OnFocusChange(false);
    ASSERT_EQ(SavedBoxes().size(), 3u);
    EXPECT_EQ(SavedBoxes()[0].ProductCount, 7);
    EXPECT_EQ(SavedBoxes()[1].ProductCount, 9);
    EXPECT_TRUE(SavedBoxes()[1].IsBoxOpen);
    EXPECT_EQ(SavedBoxes()[2].ProductCount, 12) << "a delivered box holds what fits its grid";
    // The delivered box would register itself on this first frame; since it is already listed, the
    // size must stay at 3.
    app.RunFrames(1);
    EXPECT_EQ(controller->Boxes().size(), 3u) << "registering early does not register twice";
}

// A focus loss in the first frame, before the store's start-up rebuilt the saved boxes,
// keeps them in the save (it used to write the empty registry over them).
TEST_F(BoxWorld, AFocusLossBeforeTheRestoreKeepsTheBoxesNotYetRebuilt) {
    userData->userBoxInfo.RegisteredBoxes = std::vector<BoxInfo>{Saved(SHAMPOO, 7), Saved(CREAM, 9, true)};
    // The controller is built by hand instead of through Restore, because InitializeBoxes must not
    // have run yet.
    controller = std::make_shared<OrderBoxController>(userData, catalogue);
    // The registry is empty while two entries wait in the save, so writing only the live boxes
    // would erase both.
    controller->OnFocusChange(false);
    ASSERT_EQ(SavedBoxes().size(), 2u);
    EXPECT_EQ(SavedBoxes()[1].ProductCount, 9);
    // A delivery due at start registers first: it is written after the waiting entries.
    OrderBoxView* delivered = Deliver(LIPSTICK);
    controller->UpdateBox(delivered);
    controller->OnFocusChange(false);
    ASSERT_EQ(SavedBoxes().size(), 3u);
    EXPECT_EQ(SavedBoxes()[0].ProductCount, 7);
    EXPECT_EQ(SavedBoxes()[2].ProductId, LIPSTICK);
    // The waiting entries become boxes ahead of the delivery that registered earlier, so box 0 is
    // shampoo again and the delivery keeps entry 2.
    controller->InitializeBoxes();
    app.RunFrames(1);
    ASSERT_EQ(controller->Boxes().size(), 3u);
    EXPECT_EQ(controller->Boxes()[0]->GetProductInfo()->id, SHAMPOO);
    // With nothing left waiting, another save must not write the old entries a second time, which
    // would make five.
    controller->OnFocusChange(false);
    EXPECT_EQ(SavedBoxes().size(), 3u);
}

TEST_F(BoxWorld, ASavedOpenBoxIsRestoredOpen) {
    // Two entries that differ only in the open flag, so the lid state can come from nothing else.
    // It is checked without running a frame: the restore itself sets the animator.
    Restore(std::vector<BoxInfo>{Saved(SHAMPOO, 2, true), Saved(SHAMPOO, 2, false)});
    auto boxes = controller->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    auto* lid = boxes[0]->GetComponent<engine::Animator>();
    ASSERT_NE(lid, nullptr);
    EXPECT_TRUE(lid->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
    EXPECT_TRUE(boxes[0]->IsOpen());
    EXPECT_TRUE(boxes[1]->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Closing"));
}

TEST_F(BoxWorld, DeliveredBoxesJoinTheRegistryWhenTheyStart) {
    Restore(std::vector<BoxInfo>{});
    OrderBoxView* box = Deliver(CREAM, {3, 0.3f, 4});
    // Spawning alone does not register a box; the entry appears with the frame that starts it.
    EXPECT_TRUE(SavedBoxes().empty());
    app.RunFrames(1);
    ASSERT_EQ(SavedBoxes().size(), 1u);
    EXPECT_EQ(SavedBoxes()[0].ProductId, CREAM);
    EXPECT_EQ(SavedBoxes()[0].ProductCount, 9);
    EXPECT_EQ(controller->GetLastSpawnedOrderBox(), box);
}

TEST_F(BoxWorld, RemovingABoxKeepsTheOthersOnTheirEntries) {
    Restore(std::vector<BoxInfo>{Saved(SHAMPOO, 1), Saved(SHAMPOO, 2), Saved(SHAMPOO, 3)});
    app.RunFrames(1);
    auto boxes = controller->Boxes();
    // Entry 1 goes and the third box moves down to it, leaving the counts 1 and 3.
    controller->RemoveBox(boxes[1]);
    controller->RemoveBox(boxes[1]);  // no longer registered: nothing
    ASSERT_EQ(SavedBoxes().size(), 2u);
    EXPECT_EQ(SavedBoxes()[0].ProductCount, 1);
    EXPECT_EQ(SavedBoxes()[1].ProductCount, 3);
    ProductView* item = nullptr;
    // The local list still has all three boxes as they stood before the removal, so boxes[2] is
    // the third box. Its change must now land in entry 1, taking 3 down to 2.
    ASSERT_TRUE(boxes[2]->TryRemoveProduct(item));
    EXPECT_EQ(SavedBoxes()[1].ProductCount, 2);
}

TEST_F(BoxWorld, AFocusLossSavesWhereAndHowEveryBoxIs) {
    Restore(std::vector<BoxInfo>{Saved(SHAMPOO, 3), Saved(CREAM, 2)});
    app.RunFrames(1);
    auto boxes = controller->Boxes();
    boxes[0]->ToggleBox();
    // Physics would otherwise be free to move the box away from the pose whose saved values are
    // compared below.
    boxes[1]->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    boxes[1]->transform().SetPosition({5, 1, -2});
    boxes[1]->transform().SetEulerAngles({0, 90, 0});
    // Gaining focus writes nothing, so the lid opened above is still saved as closed. Only the
    // loss of focus below stores it.
    controller->OnFocusChange(true);
    EXPECT_FALSE(SavedBoxes()[0].IsBoxOpen) << "opening alone does not save";
    controller->OnFocusChange(false);
    EXPECT_TRUE(SavedBoxes()[0].IsBoxOpen);
    EXPECT_EQ(SavedBoxes()[1].userTransformInfo.position, (KorvelGames::UserModule::Scripts::Runtime::UserTransformInfo::UserVector3Info{5, 1, -2}));
    EXPECT_NEAR(SavedBoxes()[1].userTransformInfo.eulerAngles.y, 90.0f, 1e-3f);
    EXPECT_EQ(SavedBoxes()[1].ProductId, CREAM);
}

TEST_F(BoxWorld, QueriesOverTheRegistry) {
    Restore(std::vector<BoxInfo>{Saved(SHAMPOO, 2), Saved(RACK, 1, false, 5)});
    app.RunFrames(1);
    auto boxes = controller->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // A furniture box holds no items, so it counts as empty.
    EXPECT_EQ(controller->GetEmptyBox(), boxes[1]);
    EXPECT_TRUE(controller->HasBoxWithOrderType(OrderType::Furniture));
    EXPECT_TRUE(controller->HasBoxWithOrderType(OrderType::Product));
    EXPECT_EQ(controller->GetFirstSpawnedOrderBox(), boxes[0]);
    EXPECT_EQ(controller->GetLastSpawnedOrderBox(), boxes[1]);
    // The rack's box was both the only empty one and the only furniture one. The box left holds
    // two shampoos, so both queries turn false.
    controller->RemoveBox(boxes[1]);
    EXPECT_FALSE(controller->HasEmptyBox());
    EXPECT_FALSE(controller->HasBoxWithOrderType(OrderType::Furniture));
}

}  // namespace
}  // namespace boxestest
