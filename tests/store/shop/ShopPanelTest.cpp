/*
 * Uses the shop panel as a player does, by tapping cards, cart lines, tabs and section buttons,
 * and checks the result both in the shown texts and in the user data. A test builds a save,
 * launches the store with it, opens the panel and lets the opening animation pass before it taps.
 * Chosen goods go from a card to a cart line, from there into the total, and on ordering into the
 * wallet and the order queue. The data and signals hold money in hundredths, while the texts show
 * two decimals: 1800 appears as 18.00.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "store/boot/UIWarningScreen.h"
#include "store/catalogue/ProductInfo.h"
#include "store/licences/LicenseShopUIItem.h"
#include "store/licences/LicensesSectionView.h"
#include "store/orders/ProductOrderedSignal.h"
#include "store/shop/ComputerInteract.h"
#include "store/shop/ProductsSectionView.h"
#include "store/shop/ShopUIPanel.h"
#include "store/shop/StoreUIItem.h"
#include "tests/store/StoreFixture.h"

using namespace LumaroSimulator::ShopModule::Scripts::Runtime;
using LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::ProductOrderedSignal;
using LumaroSimulator::Scripts::Runtime::UI::ShopPanel::StoreUIItem;

namespace {

// Every tutorial done, so no guidance comes between the player and the shop.
std::string Save(int level, int money, const std::string& licences = "[1]", int energy = 0) {
    // The licences are pasted in as text and must therefore be a valid JSON array, such as [1] or
    // [1, 2].
    return R"({"ShopLevel": )" + std::to_string(level) + R"(, "wallet": {"Money": )" + std::to_string(money) + R"(, "Energy": )" +
           std::to_string(energy) + R"(}, "licenceData": {"PurchasedLicenseIds": )" + licences +
           R"(}, "tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6, 7, 8, 9]}})";
}

// Looks the views up anew on each call instead of storing them, so the helpers work only after
// Launch.
class ShopPanelTest : public storetest::StoreFixture {
protected:
    void Open(ShopPanelTab tab = ShopPanelTab::Product) {
        Panel()->Display(tab);
        RunSeconds(0.6);  // the opening animation
    }
    ShopUIPanel* Panel() { return Find<ShopUIPanel>(true); }
    ProductsSectionView* Products() { return Find<ProductsSectionView>(true); }
    // Gives a reference to the store's live data and not a copy, so a value read after a tap
    // already includes what the tap changed.
    KorvelGames::UserModule::Scripts::Runtime::UserData& Data() {
        return *Resolve<KorvelGames::UserModule::Scripts::Runtime::UserData>();
    }

    // The ids on the shown cards, row by row, left to right.
    std::vector<int> ShownIds() {
        std::vector<int> ids;
        for (const auto& row : Products()->ProductParents()) {
            // Hidden rows and cards stay in the list and have to be skipped. After a change from
            // five goods to three racks the third row would otherwise be counted too.
            if (!row || !row->gameObject()->activeInHierarchy()) continue;
            for (int i = 0; i < 2; ++i)
                if (auto* card = row->GetProduct(i); card->gameObject()->activeInHierarchy()) ids.push_back(card->Product()->id);
        }
        return ids;
    }
    // Counts places from nought across the rows, two to a row, so 5 is the right card of the third
    // row. The place holds whatever the current tab shows, and a hidden card is returned as well.
    ShopProductView* Card(int index) { return Products()->GetShopProductView(index); }
    void TapChild(engine::Component* parent, const std::string& child) {
        auto* o = parent->gameObject()->FindChild(child);
        ASSERT_NE(o, nullptr) << child;
        Tap(o);
    }
    // Walking through the cart gives its lines in the order in which they were added, which the
    // tests rely on.
    std::vector<int> CartIds() {
        std::vector<int> ids;
        for (const auto& [id, line] : Products()->Cart()) ids.push_back(id);
        return ids;
    }
    std::string Total() { return Products()->_totalPriceText->text(); }
};

}  // namespace

TEST_F(ShopPanelTest, TheComputerListsTheOwnedGoodsTwoARowAndTheRacksOnTheirTab) {
    Launch(Save(1, 0));
    // Goes through the computer in the store instead of calling Display, so the player's own way
    // in is covered as well.
    Find<ComputerInteract>(true)->Interact({});
    RunSeconds(0.6);
    ASSERT_TRUE(Panel()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Products()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Products()->_productsSectionButton->isOn());
    // Licence 1 holds five goods: three rows, the last with its right card hidden.
    EXPECT_EQ(ShownIds(), (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(Products()->ProductParents().size(), 3u);
    EXPECT_FALSE(Card(5)->gameObject()->activeSelf());
    EXPECT_EQ(Card(0)->_productName->text(), "Shampoo");
    EXPECT_EQ(Card(0)->_unitCostText->text(), "1.50 $");
    EXPECT_EQ(Card(0)->_countInBoxText->text(), "12");
    EXPECT_EQ(Card(0)->_categoryText->text(), "Hygiene");
    EXPECT_EQ(Card(2)->_categoryText->text(), "MakeUp");
    // The card's price is for a whole box: 12 x 1.50.
    EXPECT_EQ(Card(0)->_productPriceText->text(), "18.00 $");

    Tap(Products()->_furnitureSectionButton->gameObject());
    // The same cards are filled again for the racks. Three racks need two rows, which leaves place
    // 3 empty.
    EXPECT_EQ(ShownIds(), (std::vector<int>{23, 24, 25}));
    EXPECT_EQ(Card(2)->_categoryText->text(), "Tools");
    EXPECT_FALSE(Card(3)->gameObject()->activeSelf());
}

TEST_F(ShopPanelTest, ALicenceBoughtInThePanelAddsItsGoodsAfterTheEarlierOnes) {
    Launch(Save(2, 5000));
    Open();
    TapUi("SectionButton_Licences");
    auto* licences = Find<LicensesSectionView>(true);
    ASSERT_TRUE(licences->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Products()->gameObject()->activeInHierarchy());
    auto* buy = licences->GetLicenseItem(1)->GetButtonForTutorial();
    ASSERT_TRUE(buy->gameObject()->activeInHierarchy());
    Tap(buy->gameObject());
    // The second licence costs 2000, and its id is added behind the one already owned.
    EXPECT_EQ(Data().wallet.Money, 3000);
    EXPECT_EQ(*Data().licenceData.PurchasedLicenseIds, (std::vector<int>{1, 2}));

    TapUi("SectionButton_Goods");
    EXPECT_TRUE(Products()->gameObject()->activeInHierarchy());
    EXPECT_EQ(ShownIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Nine goods fill four rows and the left half of a fifth, so the tenth place stays hidden.
    EXPECT_FALSE(Card(9)->gameObject()->activeSelf());
}

TEST_F(ShopPanelTest, CardCountsStayBetweenOneAndTenAndACartLineNeverPassesTen) {
    Launch(Save(1, 0));
    Open();
    auto* card = Card(0);
    // A card starts at one, so this tap must change nothing.
    TapChild(card, "MinusButton");
    EXPECT_EQ(card->Count(), 1);
    // Nine taps lead from 1 to 10; the other three run against the upper limit.
    for (int i = 0; i < 12; ++i) TapChild(card, "PlusButton");
    EXPECT_EQ(card->Count(), 10);
    EXPECT_EQ(card->_countText->text(), "10");
    EXPECT_EQ(card->_productPriceText->text(), "180.00 $");
    for (int i = 0; i < 3; ++i) TapChild(card, "MinusButton");
    EXPECT_EQ(card->Count(), 7);

    TapChild(card, "AddButton");
    // Both taps add seven boxes of the same product. They share one line, and 7 + 7 = 14 is cut to
    // ten.
    TapChild(card, "AddButton");
    ASSERT_EQ(CartIds(), (std::vector<int>{1}));
    ProductInCartView* line = Products()->Cart().Find(1);
    EXPECT_EQ(line->Count(), 10);
    EXPECT_EQ(line->_priceText->text(), "$180.00");
    // The limit also holds for the line's own button, and the total must not move with the refused
    // tap.
    TapChild(line, "PlusButton");
    EXPECT_EQ(line->Count(), 10);
    EXPECT_EQ(Total(), "180.00 $");
    // The card keeps its count when the tab is shown again.
    Tap(Products()->_furnitureSectionButton->gameObject());
    Tap(Products()->_productsSectionButton->gameObject());
    EXPECT_EQ(Card(0)->Count(), 7);
}

TEST_F(ShopPanelTest, TheCartKeepsTheOrderOfAddingAndItsTotalFollowsEveryLine) {
    Launch(Save(1, 0));
    Open();
    EXPECT_EQ(Total(), "0.00 $");
    TapChild(Card(2), "AddButton");  // Lipstick: 16 x 1.20
    // Raises the card to two boxes before it is added; the cart takes over the card's count.
    TapChild(Card(0), "PlusButton");
    TapChild(Card(0), "AddButton");  // Shampoo: 2 boxes of 12 x 1.50
    TapChild(Card(1), "AddButton");  // Soap Bar: 16 x 0.60
    EXPECT_EQ(CartIds(), (std::vector<int>{3, 1, 2}));
    // Cart lines put the dollar sign in front, whereas the cards and the total put it behind.
    EXPECT_EQ(Products()->Cart().Find(3)->_priceText->text(), "$19.20");
    EXPECT_EQ(Products()->Cart().Find(1)->_priceText->text(), "$36.00");
    EXPECT_EQ(Products()->Cart().Find(1)->_countText->text(), "2");
    // 19.20 + 36.00 + 9.60.
    EXPECT_EQ(Total(), "64.80 $");

    // A line brought to nought leaves the cart; the others keep their places.
    ProductInCartView* shampoo = Products()->Cart().Find(1);
    TapChild(shampoo, "MinusButton");
    // The line goes from 2 to 1 and then to 0, which removes it, so the pointer must not be used
    // after this tap.
    TapChild(shampoo, "MinusButton");
    EXPECT_EQ(CartIds(), (std::vector<int>{3, 2}));
    // 64.80 less the 36.00 of the removed line.
    EXPECT_EQ(Total(), "28.80 $");
    // The cart forgets the line at once, but its object is given a frame to leave the parent
    // before the children are counted.
    RunFrames(1);
    EXPECT_EQ(Products()->_productInCartViewParent->childCount(), 2);
    // The cart outlives closing the shop.
    TapUi("ExitButton");
    RunSeconds(0.5);
    Open();
    EXPECT_EQ(CartIds(), (std::vector<int>{3, 2}));
}

TEST_F(ShopPanelTest, OrderingPaysTheWholeCartOnceQueuesItsLinesInOrderAndEmptiesIt) {
    Launch(Save(1, 10000));
    int orderedSignals = 0, orderedPrice = 0;
    auto bus = Resolve<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>();
    // Kept in a variable because the same delegate is needed to unsubscribe. It refers to local
    // counters, so it has to be removed before they go out of scope.
    engine::Delegate<void(ProductOrderedSignal)> onOrdered([&](ProductOrderedSignal s) {
        ++orderedSignals;
        orderedPrice = s.Price;
    });
    bus->Subscribe<ProductOrderedSignal>(onOrdered);
    Open();
    TapChild(Card(2), "AddButton");
    TapChild(Card(0), "AddButton");
    Tap(Products()->_furnitureSectionButton->gameObject());
    TapChild(Card(0), "AddButton");  // a Hygiene rack, 25.00
    // 19.20 + 18.00 + 25.00, goods and rack together.
    EXPECT_EQ(Total(), "62.20 $");
    TapUi("BuyButton");
    EXPECT_EQ(Data().wallet.Money, 10000 - 6220);
    EXPECT_EQ(orderedSignals, 1);
    // The wallet pays 6220, but the signal names 3720: the 2500 for the rack is left out.
    EXPECT_EQ(orderedPrice, 1920 + 1800);  // goods only
    EXPECT_TRUE(Products()->Cart().Empty());
    EXPECT_EQ(Total(), "0.00 $");
    std::vector<int> queued;
    // The queue is optional in the user data, so its presence is asserted before it is read.
    ASSERT_TRUE(Data().orderData.OrderQueue.has_value());
    for (const auto& order : *Data().orderData.OrderQueue) queued.push_back(order.ProductId);
    // Racks wait in the same queue as the goods, in the order of the cart.
    EXPECT_EQ(queued, (std::vector<int>{3, 1, 23}));
    bus->Unsubscribe<ProductOrderedSignal>(onOrdered);
}

TEST_F(ShopPanelTest, ARefusedOrderKeepsTheCartAndAnEmptyCartOrdersNothing) {
    Launch(Save(1, 1000));
    int orderedSignals = 0;
    auto bus = Resolve<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>();
    engine::Delegate<void(ProductOrderedSignal)> onOrdered([&](ProductOrderedSignal) { ++orderedSignals; });
    bus->Subscribe<ProductOrderedSignal>(onOrdered);
    Open();

    // Nothing in the cart: no payment, no order, no announcement.
    TapUi("BuyButton");
    EXPECT_EQ(Data().wallet.Money, 1000);
    EXPECT_EQ(orderedSignals, 0);
    // A queue that was never created and an empty one both mean that nothing was ordered.
    EXPECT_TRUE(!Data().orderData.OrderQueue || Data().orderData.OrderQueue->empty());

    TapChild(Card(0), "AddButton");  // 18.00, more than the wallet holds
    TapUi("BuyButton");
    EXPECT_EQ(Data().wallet.Money, 1000);
    EXPECT_EQ(orderedSignals, 0);
    // A refusal leaves the line in place, so the player need not choose the goods again.
    EXPECT_EQ(CartIds(), (std::vector<int>{1}));
    auto* toast = Find<LumaroSimulator::Scripts::Runtime::PayMentModule::View::UIWarningScreen>(true);
    EXPECT_TRUE(toast->gameObject()->activeInHierarchy());
    EXPECT_EQ(toast->WarningMessage()->text(), "Not Enough Money");
    bus->Unsubscribe<ProductOrderedSignal>(onOrdered);
}

TEST_F(ShopPanelTest, TheMoneyCounterOpensTheRewardsWhereAWatchedAdPays) {
    Launch(Save(1, 500, "[1]", 3));
    Open(ShopPanelTab::Store);
    auto* rewards = Object("StoreSection");
    ASSERT_NE(rewards, nullptr);
    EXPECT_FALSE(Products()->gameObject()->activeInHierarchy());
    StoreUIItem* money = nullptr;
    StoreUIItem* energy = nullptr;
    // The conditional picks which of the two pointers is assigned: the FreeMoney item goes to the
    // first and any other item to the second.
    for (auto* item : engine().FindAll<StoreUIItem>(false)) (item->_productId == "FreeMoney" ? money : energy) = item;
    ASSERT_TRUE(money && energy);
    EXPECT_EQ(money->_nameText->text(), "Free Cash");
    EXPECT_TRUE(money->_rewardedButton->gameObject()->activeSelf());

    Tap(money->_rewardedButton->gameObject());
    // The ad has to play to its end first, so the wallet is awaited with a limit instead of being
    // checked straight after the tap. The reward is 1000, from 500 to 1500.
    EXPECT_TRUE(RunUntil([&] { return Data().wallet.Money == 1500; }, 60 * 12));
    Tap(energy->_rewardedButton->gameObject());
    EXPECT_TRUE(RunUntil([&] { return Data().wallet.Energy == 13; }, 60 * 12));
    // Leaves time for a second payment to show itself; paid twice, the wallet would hold 2500 and
    // 23.
    RunSeconds(2);
    EXPECT_EQ(Data().wallet.Money, 1500);
    EXPECT_EQ(Data().wallet.Energy, 13);
}

TEST_F(ShopPanelTest, AnAdNotWatchedToTheEndPaysNothing) {
    LaunchOptions o;
    o.saveJson = Save(1, 500);
    // Both ad networks are told to withhold the reward, so the result does not depend on which of
    // them serves the video.
    o.simScenario = R"({"applovin": {"rewarded": {"reward": false}}, "admob": {"rewarded": {"reward": false}}})";
    Launch(o);
    Open(ShopPanelTab::Store);
    for (auto* item : engine().FindAll<StoreUIItem>(false))
        if (item->_productId == "FreeMoney") Tap(item->_rewardedButton->gameObject());
    // No change is expected that could be waited for, so a fixed time is run instead.
    RunSeconds(10);
    EXPECT_EQ(Data().wallet.Money, 500);
}

TEST_F(ShopPanelTest, BadgesClearAsThePlayerLooksAtWhatTheyMark) {
    Launch(R"({"ShopLevel": 2, "badgeInfo": {"Badges": [1, 2, 3, 5]}, "tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6, 7, 8, 9]}})");
    // Copies the list afresh on each call, so every check sees the badges left at that moment.
    auto badges = [&] { return *Data().badgeInfo.Badges; };
    auto dotShown = [&](const std::string& button) {
        auto* o = Object(button);
        // Also answers no when the button or its badge object is not found.
        return o && o->FindChild("Badge") && o->FindChild("Badge")->activeSelf();
    };
    Open();
    // Opening the shop clears the shop button's badge; showing the goods clears theirs.
    EXPECT_EQ(badges(), (std::vector<int>{3}));
    EXPECT_FALSE(dotShown("SectionButton_Goods"));
    EXPECT_TRUE(dotShown("SectionButton_Licences"));
    EXPECT_FALSE(dotShown("ProductsTab"));
    TapUi("SectionButton_Licences");
    EXPECT_TRUE(badges().empty());
    EXPECT_FALSE(dotShown("SectionButton_Licences"));
}
