// The licence and furniture tutorials on the real store scene: the hand on the shop
// button, the guidance inside the shop, and when each completes.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "framework/persistence/UserData.h"
#include "framework/util/RectTransformHelper.h"
#include "platform/engine/ui/RectTransform.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/licences/LicenseShopUIItem.h"
#include "store/licences/LicensesSectionView.h"
#include "store/player/ShopButton.h"
#include "store/shop/ProductsSectionView.h"
#include "store/shop/ShopPanelTutorialHelper.h"
#include "store/shop/ShopUIPanel.h"
#include "tests/store/tutorials/TutorialSteps.h"

namespace {

using namespace LumaroSimulator::Scripts::Runtime;
using namespace LumaroSimulator::ShopModule::Scripts::Runtime;
using engine::Vector3;
using nlohmann::json;

const std::string LICENCE = "<color=#8CED30>Buy a new Product License</color> to bring in more customers";
const std::string FURNITURE = "Let\u2019s <color=#8CED30>add a new shelf</color> to the store to display the new products!\n";
// Order end times in a save are absolute, so a pending order is written as this value plus the
// seconds until it is due.
constexpr std::int64_t START_SECONDS = 1767225600;  // the headless clock's first moment

// The tests share one pattern: start from Save, open the shop with its button, follow the hand,
// close the shop and check what completed. Save(7) leaves the licence tutorial, id 8, as the next
// one; Save(8) leaves the furniture tutorial, id 9.
class ShopTutorials : public tutorialtest::TutorialSteps {
protected:
    // Shop level 2 with the given tutorials done, money and energy to spend, the store open.
    static json Save(int lastDone) {
        json save = json::parse(AfterTheTutorials(storetest::PreparedStoreSave({}).dump(), lastDone));
        save["ShopLevel"] = 2;
        save["wallet"] = {{"Money", 20000}, {"Energy", 100}};
        save["userDayInfo"] = {{"Day", 1}, {"IsStoreOpen", true}};
        return save;
    }
    KorvelGames::UserModule::Scripts::Runtime::UserData& Data() { return *Resolve<KorvelGames::UserModule::Scripts::Runtime::UserData>(); }
    // The shop is looked up while it is still closed, both here and in OpenShop's wait, so
    // inactive objects must be included.
    ShopUIPanel* Shop() { return Find<ShopUIPanel>(true); }
    ShopPanelTutorialHelper* Guide() { return Shop()->GetTutorialHelper(); }
    ProductsSectionView* Products() { return Find<ProductsSectionView>(true); }
    // The expected hand position is measured from the button's centre whatever its pivot, then
    // moved 30 left and 30 down: a centre at (900, 80) gives (870, 50).
    Vector3 ShopButtonHand() {
        auto* rect = Find<PlayerModule::ShopButton>(true)->GetComponent<engine::ui::RectTransform>();
        return Gameplay::Utility::RectTransformHelper::GetCenterPositionWithCustomPivot(rect) - Vector3(30, 30, 0);
    }
    // Being active is not enough: during the opening animation the buttons are still moving, and a
    // hand position compared then would not match. The two frames after it let the guide place its
    // hand.
    void OpenShop() {
        TapUi("ShopButton");
        ASSERT_TRUE(RunUntil([&] { return Shop()->gameObject()->activeInHierarchy() && Shop()->AnimationsCompleted(); }, 120));
        RunFrames(2);
    }
    void CloseShop() {
        TapUi("ExitButton");
        RunSeconds(0.5);
    }
    static Vector3 At(engine::Component* c, float dx = 0, float dy = 0) { return c->gameObject()->transform().position() + Vector3(dx, dy, 0); }
    // Orders the racks of these catalogue cards from the furniture tab.
    void OrderRacks(std::initializer_list<int> cards) {
        // The tab is switched before any card is looked up, because the card indexes refer to the
        // section on show. All the cards go into one cart and are bought with a single tap.
        Tap(Guide()->_productTabButtons[1]->gameObject());
        RunFrames(2);
        for (int card : cards) Tap(Products()->GetShopProductView(card)->gameObject()->FindChild("AddButton"));
        TapUi("BuyButton");
        RunFrames(2);
    }
    // Counts the id in the saved list instead of asking whether it is there, so a tutorial
    // recorded twice gives 2 and fails a check for 1.
    int TimesSaved(int id) {
        SaveNow();
        const json done = SavedGame()["tutorialUserInfo"]["CompletedTutorials"];
        return static_cast<int>(std::count(done.begin(), done.end(), id));
    }
};

// Follows the hand from the shop button to the licences section and on to the second licence.
// Buying it is not the end: tutorial 8 completes when the shop closes, and the furniture tutorial
// starts from there.
TEST_F(ShopTutorials, TheLicenceTutorialLeadsFromTheShopButtonToTheSecondLicence) {
    Start(Save(7).dump());
    EXPECT_EQ(Text(), LICENCE);
    EXPECT_TRUE(TextShown());
    RunFrames(2);
    EXPECT_TRUE(HandAt(ShopButtonHand())) << "the hand on the shop button";
    EXPECT_TRUE(Data().tutorialUserInfo.LicenseTutorialInfo.ShopButtonShowed);

    ASSERT_NO_FATAL_FAILURE(OpenShop());
    EXPECT_TRUE(HandAt(At(Guide()->_sectionButtons[1].Get(), -70))) << "the hand on the licences section";
    TapUi("SectionButton_Licences");
    RunFrames(3);
    EXPECT_TRUE(Data().tutorialUserInfo.LicenseTutorialInfo.LicenseSectionOpened);
    auto* buy = Find<LicensesSectionView>(true)->GetLicenseItem(1)->GetButtonForTutorial();
    // Index 1 is the second licence, and the offsets shift the hand from the button's own
    // position.
    EXPECT_TRUE(HandAt(At(buy, 60, -20))) << "the hand on the second licence";
    Tap(buy->gameObject());
    RunFrames(3);
    EXPECT_FALSE(Done(8)) << "done once the shop closes";
    ASSERT_NO_FATAL_FAILURE(CloseShop());
    EXPECT_TRUE(Done(8));
    // The furniture tutorial follows at once, with its own shop-button hand.
    EXPECT_EQ(Text(), FURNITURE);
    RunFrames(2);
    EXPECT_TRUE(HandAt(ShopButtonHand()));
    EXPECT_EQ(completions, std::vector<int>{8});
}

// The two saved flags record how far the guidance came in an earlier session. With both set, the
// text returns but the hands stay away, outside the shop and inside it.
TEST_F(ShopTutorials, AfterARestartTheShopButtonIsNoLongerPointedAt) {
    json save = Save(7);
    save["tutorialUserInfo"]["LicenseTutorialInfo"] = {{"LicenseSectionOpened", true}, {"ShopButtonShowed", true}};
    Start(save.dump());
    EXPECT_EQ(Text(), LICENCE);
    // The pause gives a hand time to appear; checked at once, its absence would prove little.
    RunSeconds(0.5);
    EXPECT_FALSE(HandShown()) << "the text alone";
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    RunSeconds(0.5);
    EXPECT_FALSE(HandShown()) << "the licences section was reached before: no hand on the goods";
}

// The purchase is already in the save, so nothing is left to buy and the tutorial has to complete
// at the start without the shop being opened.
TEST_F(ShopTutorials, ASecondLicenceOwnedAlreadyCompletesTheLicenceTutorialAtOnce) {
    json save = Save(7);
    save["licenceData"] = {{"PurchasedLicenseIds", {1, 2}}};
    Start(save.dump());
    EXPECT_TRUE(Done(8));
    EXPECT_EQ(Text(), FURNITURE);
}

// Ordering the rack and closing the shop are not enough for tutorial 9; it waits for the delivery,
// which the test hurries along with the skip button.
TEST_F(ShopTutorials, TheFurnitureTutorialWaitsForTheRackToBeDelivered) {
    Start(Save(8).dump());
    EXPECT_EQ(Text(), FURNITURE);
    RunFrames(2);
    EXPECT_TRUE(HandAt(ShopButtonHand()));
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    EXPECT_TRUE(HandAt(At(Guide()->_productTabButtons[1].Get()))) << "the hand on the furniture tab";
    ASSERT_NO_FATAL_FAILURE(OrderRacks({0}));
    EXPECT_TRUE(Data().tutorialUserInfo.FurnitureTutorialInfo.FurnitureSectionOpened);
    EXPECT_FALSE(HandShown()) << "no exit hand for the furniture";
    ASSERT_NO_FATAL_FAILURE(CloseShop());
    EXPECT_FALSE(Done(9)) << "the rack is still on its way";
    TapUi("SkipWithEnergyButton");
    RunFrames(3);
    EXPECT_TRUE(Done(9)) << "the delivered rack box furnishes the store";
    EXPECT_EQ(completions, std::vector<int>{9});
    EXPECT_FALSE(TextShown());
    EXPECT_FALSE(HandShown());
}

// Both deliveries fall due together, so the second arrives when the first has already met the
// goal. It must not complete or record tutorial 9 again.
TEST_F(ShopTutorials, TwoRacksDeliveredInOneFrameCompleteTheFurnitureTutorialOnce) {
    Start(Save(8).dump());
    ASSERT_NO_FATAL_FAILURE(OpenShop());
    ASSERT_NO_FATAL_FAILURE(OrderRacks({0, 1}));
    // Without two separate orders in the queue the double delivery would not happen and the checks
    // below would pass for the wrong reason.
    ASSERT_EQ(Data().orderData.OrderQueue->size(), 2u);
    ASSERT_NO_FATAL_FAILURE(CloseShop());
    ASSERT_FALSE(Done(9));
    // The 300 seconds away outlast both deliveries, so they are handled together on the return.
    app().Background(300);  // both are due when the player comes back
    RunFrames(3);
    EXPECT_TRUE(Done(9));
    EXPECT_EQ(completions, std::vector<int>{9});
    EXPECT_EQ(TimesSaved(9), 1);
}

// Here the tutorial ends while its hand is still on the shop button. The hand must go, and the
// routine behind it must end as well, which shows only when the button is switched off and on
// again.
TEST_F(ShopTutorials, TheShopButtonHandEndsWithAFurnitureTutorialDoneBeforeTheShopOpened) {
    // A rack ordered earlier arrives 20 s into the game, before the shop is opened.
    json save = Save(8);
    save["orderData"] = {{"TotalOrderCount", 1}, {"OrderQueue", {{{"OrderEndTimeAsTicks", START_SECONDS + 20}, {"ProductId", 23}, {"ProductCount", 1}}}}};
    Start(save.dump());
    RunFrames(2);
    ASSERT_TRUE(HandAt(ShopButtonHand()));
    // The limit is well above the 20 seconds the order needs, so running into it means the
    // delivery failed.
    ASSERT_TRUE(RunUntil([&] { return Done(9); }, 60 * 30)) << "the rack was not delivered";
    RunFrames(2);
    EXPECT_FALSE(HandShown());
    // The shop button goes away while seated at the register and comes back after.
    auto* counter = Find<CustomerModule::CheckoutNpcTargetView>();
    StandAndLookAt(counter->GetTutorialPoint()->transform().position(), Vector3(91, 0, 46.5f), 1.8f);
    TapUi("InteractionButton");
    RunSeconds(1);
    // The check below means something only if the button really went away and came back, so both
    // changes are asserted.
    ASSERT_FALSE(Find<PlayerModule::ShopButton>(true)->isActiveAndEnabled());
    TapUi("LeaveCheckOutButton");
    RunSeconds(1);
    ASSERT_TRUE(Find<PlayerModule::ShopButton>(true)->isActiveAndEnabled());
    EXPECT_FALSE(HandShown()) << "the shop-button routine outlived its tutorial";
}

}  // namespace
