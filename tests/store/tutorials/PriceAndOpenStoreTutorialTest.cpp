// The set-price and open-store tutorials on the real store scene: the tag, the price
// panel's slider, the sign and the counter, each with its text, arrow, hand and toast.
#include <nlohmann/json.hpp>

#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/day/OpenAndCloseSigns.h"
#include "store/day/StoreDayController.h"
#include "store/player/PlayerMovementController.h"
#include "store/prices/ShelfPriceController.h"
#include "store/prices/ShelfPriceUpdateUIPanel.h"
#include "store/prices/ShelfPriceView.h"
#include "store/racks/RackController.h"
#include "store/racks/RackView.h"
#include "store/tutorials/OpenStoreTutorialRunner.h"
#include "store/tutorials/SetPriceTutorialRunner.h"
#include "tests/store/tutorials/TutorialSteps.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime;
using engine::Vector3;
using nlohmann::json;
using LumaroSimulator::TutorialModule::Scripts::OpenStoreTutorialRunner;
using LumaroSimulator::TutorialModule::Scripts::SetPriceTutorialRunner;
using LumaroSimulator::TutorialModule::Scripts::TutorialInfo;
using LumaroSimulator::TutorialModule::Scripts::HandActionInfo;

// The expected texts are compared whole, colour tags and punctuation included, so a change to the
// wording or the markup has to be made here as well.
const std::string SET_PRICE = "<color=#8CED30>Tap the shelf tag to change the price</color> and boost your profit!";
const std::string ADJUST = "<color=#8CED30>Adjust the price with the slider and hit OK.</color>";
const std::string OPEN_STORE = "Let's <color=#8CED30>open the store</color> and watch the customers pour in!";
const Vector3 ROOM{91, 0, 49};

// Each test loads a save through Start, then plays through helpers that stand the player
// somewhere, look at a target and tap buttons by name. The tutorial ids in the saves and in Done
// are 3 for setting the price and 4 for opening the store; finishing 3 hands over to 4, which is
// why several tests check the open-store text right after the price is done.
class StoreTutorials : public tutorialtest::TutorialSteps {
protected:
    // The prepared store's stocked racks, its prices taken away, the given tutorials done.
    static std::string Unpriced(const std::vector<int>& done) {
        // With the saved prices left in, set-price finishes as soon as the game starts, as
        // ASavedPriceCompletesSetPriceAtOnce shows. Erasing the key is what keeps tutorial 3
        // waiting for the player.
        json save = storetest::PreparedStoreSave(done);
        save.erase("userProductPriceInfo");
        return save.dump();
    }
    // The tag of a shelf of the hygiene rack, whose front faces +z.
    RackModule::ShelfPriceView* AnyTag() {
        // Neither index is checked, so the prepared save must hold at least one rack, and the
        // first rack at least two shelves.
        auto* rack = Resolve<RackModule::RackController>()->RackViews()[0];
        return Resolve<RackModule::ShelfPriceController>()->GetPriceView(rack->Shelves()[1]);
    }
    // The player stands 3 units out along +z, on the tag's front side, because from behind the tag
    // could not take the focus. A failed ASSERT leaves only this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    void FaceTag(RackModule::ShelfPriceView* tag) {
        const Vector3 at = tag->transform().position();
        StandAndLookAt(at, at + Vector3(0, 0, 3), 1.2f);
        ASSERT_EQ(Focused<RackModule::ShelfPriceView>(), tag);
    }
    // Looks at a point high in the room and lets 0.8 s pass, so the focus has time to leave the
    // tag or sign before a test checks that the hand went with it.
    void LookAway() {
        Find<PlayerModule::PlayerMovementController>()->ForceLook(Vector3(91, 3.5f, 48), 0);
        RunSeconds(0.8);
    }
    // The true argument lets the lookup reach the panel while it is closed. The slider test
    // depends on that, since it moves the slider after the panel has gone.
    RackModule::ShelfPriceUpdateUIPanel* PricePanel() { return Find<RackModule::ShelfPriceUpdateUIPanel>(true); }
    bool PricePanelShown() { return Object("ShelfPriceUpdateUIPanel") != nullptr; }
    // The interaction button acts on what is in focus, so the tag is faced first. The confirm
    // button's appearance marks the panel as open; the further 0.6 s lets the layout settle before
    // SliderStart reads positions from it.
    void OpenPricePanel(RackModule::ShelfPriceView* tag) {
        ASSERT_NO_FATAL_FAILURE(FaceTag(tag));
        TapUi("InteractionButton");
        ASSERT_TRUE(RunUntil([&] { return Object("ConfirmButton") != nullptr; }, 60)) << "the price panel did not open";
        RunSeconds(0.6);  // its opening animation
    }
    // The left end of the slider, where the swipe starts.
    Vector3 SliderStart() {
        engine::ui::Slider* slider = PricePanel()->GetSlider();
        // The rect's width is in the slider's own units, so it is multiplied by the world scale
        // before it is mixed with a world position. With a width of 200, a scale of 1.5 and the
        // slider centred at x = 600, the left end is 600 - 150 = 450. Halving the width assumes a
        // centred pivot.
        const float width = slider->GetComponent<engine::ui::RectTransform>()->rect().width;
        const Vector3 p = slider->transform().position();
        return {p.x - width * slider->transform().lossyScale().x / 2, p.y, 0};
    }
    // Scaled the same way as in SliderStart, so SliderStart().x + SliderWidth() is the slider's
    // right end in the units of the hand's position.
    float SliderWidth() {
        engine::ui::Slider* slider = PricePanel()->GetSlider();
        return slider->GetComponent<engine::ui::RectTransform>()->rect().width * slider->transform().lossyScale().x;
    }
    void FaceSign() {
        auto* sign = Find<DayModule::OpenAndCloseSigns>();
        // The look target is the sign's own tutorial point, while the standing place is a fixed
        // spot in this scene. If the sign or the furniture moves, that spot may need to move too,
        // and the focus check below reports it.
        StandAndLookAt(sign->GetTutorialPoint(), Vector3(91.6f, 0, 51), 2.4f);
        ASSERT_NE(Focused<DayModule::OpenAndCloseSigns>(), nullptr);
    }
    void FaceCounter() {
        auto* counter = Find<CustomerModule::CheckoutNpcTargetView>();
        StandAndLookAt(counter->GetTutorialPoint()->transform().position(), Vector3(91, 0, 46.5f), 1.8f);
        ASSERT_NE(Focused<CustomerModule::CheckoutNpcTargetView>(), nullptr);
    }
    bool StoreOpen() { return Resolve<DayModule::StoreDayController>()->IsStoreOpen(); }
};

// One run through the whole tutorial, including the way back: a panel closed without confirming
// must return to the tag step, and only a confirmed price may finish it. The steps share one game,
// so each relies on the state left by the one before.
TEST_F(StoreTutorials, SetPriceLeadsFromTheTagThroughTheSliderToASavedPrice) {
    Start(Unpriced({1, 2}));
    auto runner = Resolve<SetPriceTutorialRunner>();
    EXPECT_EQ(Text(), SET_PRICE);
    EXPECT_TRUE(TextShown());
    EXPECT_TRUE(Arrow(SetPriceTutorialRunner::TAG_ARROW));
    EXPECT_TRUE(runner->CanShelfPriceInteract());
    RackModule::ShelfPriceView* tag = AnyTag();
    ASSERT_NE(tag, nullptr);
    ASSERT_NO_FATAL_FAILURE(FaceTag(tag));
    EXPECT_TRUE(HandOnInteractButton());
    LookAway();
    EXPECT_FALSE(HandShown()) << "losing the tag's focus takes the hand away";

    // The panel: the arrow goes, the text asks for the slider, the hand swipes along it.
    ClearToast();
    ASSERT_NO_FATAL_FAILURE(OpenPricePanel(tag));
    EXPECT_FALSE(Arrow(SetPriceTutorialRunner::TAG_ARROW));
    EXPECT_EQ(Text(), ADJUST);
    EXPECT_EQ(ToastText(), "Use the slider to set the price.");
    EXPECT_TRUE(ToastWhite());
    // The hand swipes from the slider's left end along its width.
    ASSERT_TRUE(HandShown());
    // The swipe is in motion when it is sampled, so x is only held between the slider's two ends,
    // while y must stay on the slider's line. The one unit of slack absorbs rounding.
    EXPECT_NEAR(Overlay()->HandPosition().y, SliderStart().y, 1);
    EXPECT_GE(Overlay()->HandPosition().x, SliderStart().x - 1);
    EXPECT_LE(Overlay()->HandPosition().x, SliderStart().x + SliderWidth() + 1);
    // The hand leaves only when the value passes the one the panel opened with. Counting equal
    // steps from that value, the taps give -1, 0 and +1: the first increase merely returns to the
    // start and the second goes above it.
    TapUi("DecreaseButton");
    EXPECT_TRUE(HandShown()) << "a lower price keeps the hand";
    TapUi("IncreaseButton");
    TapUi("IncreaseButton");
    EXPECT_FALSE(HandShown()) << "raising the slider above where it started takes the hand away";

    // Closed without a price: back to the tag.
    TapUi("CloseButton");
    // The panel takes some frames to close, so the texts and the arrow are checked once its object
    // is gone.
    ASSERT_TRUE(RunUntil([&] { return !PricePanelShown(); }, 60));
    EXPECT_EQ(Text(), SET_PRICE);
    EXPECT_TRUE(Arrow(SetPriceTutorialRunner::TAG_ARROW));
    EXPECT_FALSE(Done(3));

    // Confirmed: the price is saved and the tutorial is done; the open-store one begins.
    ASSERT_NO_FATAL_FAILURE(OpenPricePanel(tag));
    // The slider is left alone this time: confirming the price the panel opened with is enough to
    // finish the tutorial.
    TapUi("ConfirmButton");
    ASSERT_TRUE(RunUntil([&] { return !PricePanelShown(); }, 60));
    EXPECT_TRUE(Done(3));
    // The whole list is compared, so a second completion of 3, or an early completion of another
    // tutorial, would fail here where Done(3) alone would still pass.
    EXPECT_EQ(completions, std::vector<int>{3});
    EXPECT_FALSE(Arrow(SetPriceTutorialRunner::TAG_ARROW));
    EXPECT_EQ(Text(), OPEN_STORE);
    // The saved game is read back after a forced save, which checks that the price reached the
    // save data and not just the panel.
    SaveNow();
    EXPECT_FALSE(SavedGame()["userProductPriceInfo"]["ProductPriceInfos"].empty());
    // No handler is left: the tag's focus shows no hand.
    ASSERT_NO_FATAL_FAILURE(FaceTag(tag));
    EXPECT_FALSE(HandOnInteractButton());
}

// Closing the panel must also end the wait for the slider to rise. If that wait lived on, the next
// rise of the slider would take down a hand that some other guide had put up.
TEST_F(StoreTutorials, ASliderWaitLeftByAClosedPanelNoLongerHidesLaterHands) {
    Start(Unpriced({1, 2}));
    RackModule::ShelfPriceView* tag = AnyTag();
    ASSERT_NE(tag, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenPricePanel(tag));
    ASSERT_TRUE(HandShown());
    TapUi("CloseButton");
    ASSERT_TRUE(RunUntil([&] { return !PricePanelShown(); }, 60));
    // Another guide's hand, then the slider moves (the panel's slider lives on).
    Overlay()->Toggle(true, TutorialInfo().DisplayHand(Vector3(200, 200, 0), HandActionInfo::Scale(), 0, 120));
    engine::ui::Slider* slider = PricePanel()->GetSlider();
    // The maximum is the surest way above the starting value, the very condition a leftover wait
    // would react to. The frames that follow give it the chance to do so.
    slider->SetValue(slider->maxValue());
    RunFrames(3);
    EXPECT_TRUE(HandShown()) << "the closed panel's slider wait was left running";
}

// Here the save keeps its prices although tutorial 3 is not listed as done, so the tutorial has to
// notice at its start that its goal is already met and pass on to the open-store one.
TEST_F(StoreTutorials, ASavedPriceCompletesSetPriceAtOnce) {
    Start(storetest::PreparedStoreSave({1, 2}).dump());
    EXPECT_TRUE(Done(3));
    EXPECT_FALSE(Arrow(SetPriceTutorialRunner::TAG_ARROW));
    EXPECT_EQ(Text(), OPEN_STORE);
    ASSERT_NO_FATAL_FAILURE(FaceTag(AnyTag()));
    EXPECT_FALSE(HandOnInteractButton()) << "the completed tutorial left no focus handler";
}

// The normal order: the sign first, then the counter. Looking away and back in between checks that
// the hand follows the focus and that the step can be picked up again.
TEST_F(StoreTutorials, OpenStoreLeadsToTheSignThenToTheCounter) {
    Start(storetest::PreparedStoreSave({1, 2, 3}).dump());
    EXPECT_EQ(Text(), OPEN_STORE);
    EXPECT_TRUE(TextShown());
    EXPECT_TRUE(Arrow(OpenStoreTutorialRunner::SIGN_ARROW));
    EXPECT_FALSE(Arrow(OpenStoreTutorialRunner::COUNTER_ARROW));
    ASSERT_NO_FATAL_FAILURE(FaceSign());
    EXPECT_TRUE(HandOnInteractButton());
    LookAway();
    EXPECT_FALSE(HandShown());
    // The focus was given up by LookAway, so the sign must be faced again before the interaction
    // button can open the store.
    ASSERT_NO_FATAL_FAILURE(FaceSign());
    TapUi("InteractionButton");
    ASSERT_TRUE(StoreOpen());
    // The counter: the text and the sign arrow go, the counter arrow comes.
    RunFrames(2);
    EXPECT_FALSE(TextShown());
    EXPECT_FALSE(Arrow(OpenStoreTutorialRunner::SIGN_ARROW));
    EXPECT_TRUE(Arrow(OpenStoreTutorialRunner::COUNTER_ARROW));
    ClearToast();
    ASSERT_NO_FATAL_FAILURE(FaceCounter());
    EXPECT_TRUE(HandOnInteractButton());
    // The toast was cleared before the counter was faced, so this text can only come from facing
    // it.
    EXPECT_EQ(ToastText(), "Tap to checkout customers");
    EXPECT_TRUE(ToastWhite());
    TapUi("InteractionButton");
    // Seated at the register: done, both arrows and the hand gone, the count begins.
    EXPECT_TRUE(Done(4));
    EXPECT_EQ(completions, std::vector<int>{4});
    EXPECT_FALSE(Arrow(OpenStoreTutorialRunner::COUNTER_ARROW));
    EXPECT_FALSE(HandShown());
    EXPECT_EQ(Text(), "Checkout Customers 0/2");
    RunSeconds(2);
    EXPECT_EQ(completions, std::vector<int>{4}) << "leaving or keeping the seat completes nothing more";
}

// A store that is already open in the save skips the sign step, so its arrow and the text must not
// appear even at the start.
TEST_F(StoreTutorials, OpenStoreWithTheStoreOpenPointsAtTheCounterAtOnce) {
    json save = storetest::PreparedStoreSave({1, 2, 3});
    save["userDayInfo"] = {{"Day", 1}, {"IsStoreOpen", true}};
    Start(save.dump());
    EXPECT_FALSE(Arrow(OpenStoreTutorialRunner::SIGN_ARROW));
    EXPECT_TRUE(Arrow(OpenStoreTutorialRunner::COUNTER_ARROW));
    EXPECT_FALSE(TextShown());
}

// Taking the seat finishes tutorial 4 even though the sign was not used. The wait for the store to
// open must end with it; otherwise opening the store later would bring the counter arrow up and
// hide the text of the customer count that is now running.
TEST_F(StoreTutorials, SittingDownBeforeOpeningCompletesOpenStoreAndTheSignNoLongerLeads) {
    Start(storetest::PreparedStoreSave({1, 2, 3}).dump());
    ASSERT_TRUE(Arrow(OpenStoreTutorialRunner::SIGN_ARROW));
    ASSERT_NO_FATAL_FAILURE(FaceCounter());
    TapUi("InteractionButton");
    EXPECT_TRUE(Done(4));
    EXPECT_FALSE(Arrow(OpenStoreTutorialRunner::SIGN_ARROW));
    EXPECT_FALSE(Arrow(OpenStoreTutorialRunner::COUNTER_ARROW));
    // The player has to leave the register before walking to the sign.
    TapUi("LeaveCheckOutButton");
    RunSeconds(1);
    ASSERT_NO_FATAL_FAILURE(FaceSign());
    TapUi("InteractionButton");
    ASSERT_TRUE(StoreOpen());
    RunFrames(3);
    EXPECT_FALSE(Arrow(OpenStoreTutorialRunner::COUNTER_ARROW)) << "the sign's wait ended with the tutorial";
    EXPECT_EQ(Text(), "Checkout Customers 0/2");
    EXPECT_TRUE(TextShown());
    EXPECT_EQ(completions, std::vector<int>{4});
}

}  // namespace
