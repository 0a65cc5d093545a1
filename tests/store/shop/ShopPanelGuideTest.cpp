/*
 * Follows the guiding hand through the shop panel. Each test launches the store from a save,
 * starts the tutorial helper with a target and a finishing condition, opens the panel and compares
 * the hand's place on the overlay with a button's position plus an offset. The hand stays away
 * until the opening animation is over, so the tests let the panel settle before they look for it.
 * Taps then change the cart, the section or the licences, and the hand must move on to the next
 * step or vanish.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/persistence/UserData.h"
#include "framework/ui/ResourcePanelContainer.h"
#include "store/licences/LicenseShopUIItem.h"
#include "store/licences/LicensesSectionView.h"
#include "store/shop/ProductsSectionView.h"
#include "store/shop/ShopPanelTutorialHelper.h"
#include "store/shop/ShopUIPanel.h"
#include "store/tutorials/InGameTutorialInfoPanel.h"
#include "tests/store/StoreFixture.h"

using namespace LumaroSimulator::ShopModule::Scripts::Runtime;
using LumaroSimulator::TutorialModule::Scripts::InGameTutorialInfoPanel;

namespace {

// Money is in hundredths. The tutorials are marked as completed so that the only guidance running
// is the one a test starts itself.
std::string Save(int level, int money) {
    return R"({"ShopLevel": )" + std::to_string(level) + R"(, "wallet": {"Money": )" + std::to_string(money) +
           R"(, "Energy": 0}, "licenceData": {"PurchasedLicenseIds": [1]}, "tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6, 7, 8, 9]}})";
}

class ShopPanelGuideTest : public storetest::StoreFixture {
protected:
    void Start(const std::string& save) {
        Launch(save);
        panel = Find<ShopUIPanel>(true);
        helper = panel->GetTutorialHelper();
        overlay = Resolve<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer>()->GetPanel<InGameTutorialInfoPanel>();
        ASSERT_TRUE(panel && helper && overlay);
    }
    ProductsSectionView* Products() { return Find<ProductsSectionView>(true); }
    LicensesSectionView* Licences() { return Find<LicensesSectionView>(true); }
    // Reads the user data on each call, so it can serve as a live finishing condition. A save
    // without a licence list counts as not owned.
    bool LicenceTwoOwned() {
        const auto& ids = Resolve<KorvelGames::UserModule::Scripts::Runtime::UserData>()->licenceData.PurchasedLicenseIds;
        return ids && std::find(ids->begin(), ids->end(), 2) != ids->end();
    }
    // Opens the shop and waits until its opening animation is over.
    void OpenAndSettle(ShopPanelTab tab = ShopPanelTab::Product) {
        panel->Display(tab);
        ASSERT_TRUE(RunUntil([&] { return panel->AnimationsCompleted(); }, 120));
        // The hand is placed only after the animation has ended, so two more frames pass before a
        // test looks for it.
        RunFrames(2);
    }
    // The offsets are added to the component's own position; each test passes the distance at
    // which the hand should stand beside that kind of button.
    static engine::Vector3 At(engine::Component* c, float dx = 0, float dy = 0) {
        return c->gameObject()->transform().position() + engine::Vector3(dx, dy, 0);
    }
    // Visibility is asserted first, since a hidden hand still has a position. Depth is not
    // compared, and half a unit of difference is allowed.
    void ExpectHandAt(engine::Vector3 expected, const char* where) {
        ASSERT_TRUE(overlay->IsHandShown()) << where;
        const engine::Vector3 hand = overlay->HandPosition();
        EXPECT_NEAR(hand.x, expected.x, 0.5f) << where;
        EXPECT_NEAR(hand.y, expected.y, 0.5f) << where;
    }
    void TapChild(engine::Component* parent, const std::string& child) { Tap(parent->gameObject()->FindChild(child)); }

    ShopUIPanel* panel = nullptr;
    ShopPanelTutorialHelper* helper = nullptr;
    InGameTutorialInfoPanel* overlay = nullptr;
};

}  // namespace

TEST_F(ShopPanelGuideTest, RestockLeadsFromTheSecondCardToOrderingAndThenToTheExit) {
    Start(Save(1, 10000));
    bool ordered = false;
    helper->StartTutorial(TutorialTargetType::Product, [&] { return ordered; }, overlay, {}, {}, true);
    panel->Display(ShopPanelTab::Product);
    RunFrames(3);
    // Makes sure the animation is still running; otherwise the missing hand below would prove
    // nothing.
    EXPECT_FALSE(panel->AnimationsCompleted());
    EXPECT_FALSE(overlay->IsHandShown()) << "no hand while the panel opens";
    ASSERT_TRUE(RunUntil([&] { return panel->AnimationsCompleted(); }, 120));
    RunFrames(2);
    // Card indexes start at nought, so index 1 is the second card. It shows product 2, the id by
    // which the cart line is looked up further down.
    ShopProductView* second = Products()->GetShopProductView(1);
    ExpectHandAt(At(second->GetButtonForTutorial(), 45, -10), "second card");

    TapChild(second, "AddButton");
    RunFrames(2);
    ExpectHandAt(At(helper->_buyButton.Get(), -60), "buy button");

    // Emptying the cart brings the hand back to the card.
    TapChild(Products()->Cart().Find(2), "MinusButton");
    RunFrames(3);
    ExpectHandAt(At(second->GetButtonForTutorial(), 45, -10), "second card again");

    TapChild(second, "AddButton");
    RunFrames(2);
    // Set before the tap, so the finishing condition already holds when the guidance next asks and
    // the hand goes on to the exit instead of back to the card.
    ordered = true;  // what the restock tutorial records when the order goes out
    TapUi("BuyButton");
    RunFrames(3);
    ExpectHandAt(At(helper->_exitButton.Get()), "exit");

    TapUi("ExitButton");
    EXPECT_EQ(helper->TargetType(), TutorialTargetType::None);
    // Leaving the shop must also remove the helper's listener from the panel, or guidance would
    // live on after its target was cleared.
    EXPECT_EQ(panel->SectionChangedEvent.Count(), 0u);
}

TEST_F(ShopPanelGuideTest, LicenceGuidanceGoesThroughItsSectionButtonToTheSecondCard) {
    Start(Save(2, 5000));
    bool reached = false;
    // The fourth argument tells whether the section still has to be reached, and the fifth is
    // called once it has been. The last one asks for the exit to be pointed out at the end.
    auto start = [&] {
        helper->StartTutorial(TutorialTargetType::License, [&] { return LicenceTwoOwned(); }, overlay, [&] { return !reached; },
                              [&] { reached = true; }, true);
    };
    start();
    start();  // a second start replaces the first: nothing is doubled
    OpenAndSettle();
    ExpectHandAt(At(helper->_sectionButtons[1].Get(), -70), "licences button");

    TapUi("SectionButton_Licences");
    RunFrames(3);
    EXPECT_TRUE(reached);
    auto* buy = Licences()->GetLicenseItem(1)->GetButtonForTutorial();
    ExpectHandAt(At(buy, 60, -20), "second licence");

    // The purchase itself turns the finishing condition true; no flag has to be set by hand here.
    Tap(buy->gameObject());
    RunFrames(3);
    EXPECT_TRUE(LicenceTwoOwned());
    ExpectHandAt(At(helper->_exitButton.Get()), "exit");
    TapUi("ExitButton");
    RunSeconds(0.5);
    // With two starts, a listener left over from the first one would show up in this count.
    EXPECT_EQ(panel->SectionChangedEvent.Count(), 0u);
}

TEST_F(ShopPanelGuideTest, ALicenceSectionReachedBeforeShowsNoHandOnTheGoods) {
    Start(Save(2, 0));
    // Starts as true, so the step to the section button is already done with. On the goods there
    // is then nothing to point at, until the player opens the licences unprompted.
    bool reached = true;
    helper->StartTutorial(TutorialTargetType::License, [&] { return LicenceTwoOwned(); }, overlay, [&] { return !reached; },
                          [&] { reached = true; }, true);
    OpenAndSettle();
    RunSeconds(0.5);
    EXPECT_FALSE(overlay->IsHandShown());
    TapUi("SectionButton_Licences");
    RunFrames(3);
    ExpectHandAt(At(Licences()->GetLicenseItem(1)->GetButtonForTutorial(), 60, -20), "second licence");
}

TEST_F(ShopPanelGuideTest, FurnitureGuidancePointsAtItsTabUntilItIsOpened) {
    Start(Save(2, 0));
    bool reached = false;
    // One flag both finishes the guidance and marks the tab as reached, so opening the tab ends
    // everything. The closing false leaves out the exit step.
    helper->StartTutorial(TutorialTargetType::Furniture, [&] { return reached; }, overlay, [&] { return !reached; },
                          [&] { reached = true; }, false);
    OpenAndSettle();
    ExpectHandAt(At(helper->_productTabButtons[1].Get()), "furniture tab");
    Tap(helper->_productTabButtons[1]->gameObject());
    RunSeconds(0.5);
    EXPECT_TRUE(reached);
    EXPECT_FALSE(overlay->IsHandShown()) << "no exit hand for furniture";
}

TEST_F(ShopPanelGuideTest, SwitchingSectionsQuicklyLeavesOnlyTheLastSectionsHand) {
    Start(Save(2, 0));
    // No section callbacks are given, yet from the goods the hand must still lead to the licences
    // button.
    helper->StartTutorial(TutorialTargetType::License, [&] { return LicenceTwoOwned(); }, overlay, {}, {}, true);
    panel->Display(ShopPanelTab::License);
    // Before the opening animation ends the player goes to the rewards and back to the goods.
    helper->_sectionButtons[0]->SetIsOn(true);
    panel->_sectionButtons[2]->SetIsOn(true);
    helper->_sectionButtons[0]->SetIsOn(true);
    EXPECT_FALSE(overlay->IsHandShown());
    ASSERT_TRUE(RunUntil([&] { return panel->AnimationsCompleted(); }, 120));
    // Gives a late hand from one of the sections left behind the time to appear and spoil the
    // position checked next.
    RunSeconds(0.3);
    ExpectHandAt(At(helper->_sectionButtons[1].Get(), -70), "licences button");
}

TEST_F(ShopPanelGuideTest, ClosingTheShopWhileALicenceIsAwaitedEndsTheGuidanceQuietly) {
    Start(Save(2, 5000));
    helper->StartTutorial(TutorialTargetType::License, [&] { return LicenceTwoOwned(); }, overlay, {}, {}, true);
    OpenAndSettle(ShopPanelTab::License);
    auto* buy = Licences()->GetLicenseItem(1)->GetButtonForTutorial();
    ExpectHandAt(At(buy, 60, -20), "second licence");
    // Cleared here so that the error count at the end covers just the closing and what comes after
    // it.
    log.Clear();
    TapUi("ExitButton");
    EXPECT_EQ(helper->TargetType(), TutorialTargetType::None);
    RunSeconds(0.5);
    // The awaited purchase happens later: the ended guidance does not wake up.
    OpenAndSettle(ShopPanelTab::License);
    // The purchase below makes the old condition true. Guidance that was still waiting would now
    // send the hand to the exit, so an unchanged position shows that it has ended.
    const engine::Vector3 before = overlay->HandPosition();
    Tap(Licences()->GetLicenseItem(1)->GetButtonForTutorial()->gameObject());
    RunSeconds(0.5);
    EXPECT_TRUE(LicenceTwoOwned());
    EXPECT_NEAR(overlay->HandPosition().x, before.x, 0.5f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ShopPanelGuideTest, ATargetOutsideTheEnumerationIsRefused) {
    Start(Save(1, 0));
    try {
        helper->StartTutorial(static_cast<TutorialTargetType>(7), [] { return false; }, overlay);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "target");
    }
    // The refusal leaves no target behind, so the helper is as it was before the call.
    EXPECT_EQ(helper->TargetType(), TutorialTargetType::None);
}
