/*
 * Drives the shelf price panel through its slider, one-cent steps and confirm action, and reads
 * back its texts. The fixture starts a new game in RackWorld, builds the panel on a bare canvas
 * and puts ten energy in the wallet. A test displays a product, moves the slider and usually
 * confirms, then checks the wallet, the saved price or the shelf tags. Prices are whole cents, and
 * the energy cost grows in steps as the price rises above the market price.
 */
#include "tests/store/racks/RackWorld.h"

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "store/economy/CurrencyController.h"
#include "store/prices/ShelfPricePanelBuilder.h"
#include "store/prices/ShelfPriceUpdateUIPanel.h"

namespace rackstest {
namespace {

class ShelfPricePanel : public RackWorld {
protected:
    void SetUp() override {
        // The base must run first, since Restore and the panel both use services it creates.
        RackWorld::SetUp();
        Restore(std::nullopt);
        auto* canvas = engine::ui::CreateUIObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        panel = BuildShelfPriceUpdatePanel(canvas);
        currency = std::make_shared<LumaroSimulator::CurrencyModule::CurrencyController>(
            userData, std::make_shared<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>());
        panel->Construct(assets, prices, catalogue, currency);
        // The currency controller was given this same user data, so writing the record sets what a
        // confirm can spend.
        userData->wallet.Energy = 10;
    }
    std::string Energy() const { return panel->EnergyText()->text(); }
    void Slide(float cents) { panel->GetSlider()->SetValue(cents); }

    ShelfPriceUpdateUIPanel* panel = nullptr;
    std::shared_ptr<LumaroSimulator::CurrencyModule::CurrencyController> currency;
};

// With no price saved, the panel starts from the unit cost. The cap of 260 is the market price of
// 200 plus 30 percent, and a profit of exactly zero is shown in red.
TEST_F(ShelfPricePanel, OpensOnTheUnitCostWithItsBounds) {
    panel->Display(SHAMPOO);  // unit cost 150, market price 200
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->GetSlider()->minValue(), 10);
    EXPECT_FLOAT_EQ(panel->GetSlider()->maxValue(), 260);
    EXPECT_EQ(panel->GetSlider()->value(), 150);
    EXPECT_EQ(panel->ProductNameText()->text(), "Shampoo");
    EXPECT_EQ(panel->ProductCostText()->text(), "COST : $1.50");
    EXPECT_EQ(panel->MarketPriceText()->text(), "MARKET PRICE: $2.00");
    EXPECT_EQ(panel->PriceText()->text(), "PRICE : $1.50");
    EXPECT_EQ(panel->ProfitText()->text(), "PROFIT : $0.00");
    EXPECT_EQ(panel->ProfitText()->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(Energy(), "0");
}

TEST_F(ShelfPricePanel, TextsFollowTheSliderAndTheEnergyShownIsTheDifference) {
    panel->Display(SHAMPOO);
    struct Case {
        float slider;
        const char* price;
        const char* energy;
    };
    // Fractions of a cent are cut off, so 210.9 reads $2.10. The value 400 is clamped to the cap
    // of 260, which costs the same 6 as 251.
    for (Case c : {Case{200, "PRICE : $2.00", "0"}, {210.9f, "PRICE : $2.10", "1"}, {221, "PRICE : $2.21", "2"}, {241, "PRICE : $2.41", "4"},
                   {251, "PRICE : $2.51", "6"}, {400, "PRICE : $2.60", "6"}}) {
        Slide(c.slider);
        EXPECT_EQ(panel->PriceText()->text(), c.price) << c.slider;
        EXPECT_EQ(Energy(), c.energy) << c.slider;
    }
    // Relies on the last case leaving the slider at 260: 260 - 150 = 110 cents of profit, now in
    // green.
    EXPECT_EQ(panel->ProfitText()->text(), "PROFIT : $1.10");
    EXPECT_EQ(panel->ProfitText()->color(), (engine::Color{0, 1, 0, 1}));

    // The steps include their upper end: 240 still costs 2 although 241 costs 4, and 250 costs 4
    // although 251 costs 6.
    userData->userProductPriceInfo.SetPrice(SHAMPOO, 240);
    panel->Display(SHAMPOO);
    Slide(250);
    EXPECT_EQ(Energy(), "2") << "4 for the new price less 2 for the saved one";
    panel->OnCompleted();
    EXPECT_EQ(userData->wallet.Energy, 6) << "confirming pays the full cost";
    EXPECT_EQ(prices->GetCurrentPrice(SHAMPOO).CentValue, 250);
    app.RunSeconds(1.0);
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "closed once its animation has played";
}

TEST_F(ShelfPricePanel, ConfirmUpdatesEveryTagOfTheProduct) {
    HoldBox(SHAMPOO, 4);
    Stock(Shelf(0, 0), 2);
    Stock(Shelf(0, 3), 2);
    // Frees the hand for the second box.
    hand->RemoveGrippable();
    HoldBox(SOAP, 1);
    Stock(Shelf(0, 1), 1);
    panel->Display(SHAMPOO);
    // Cut to 199 cents, just below the market price of 200. The soap tag must stay at its own unit
    // cost of 60 cents.
    Slide(199.6f);
    panel->OnCompleted();
    EXPECT_EQ(userData->wallet.Energy, 10) << "at or below the market price it costs nothing";
    EXPECT_EQ(prices->GetPriceView(Shelf(0, 0))->PriceText()->text(), "$1.99");
    EXPECT_EQ(prices->GetPriceView(Shelf(0, 3))->PriceText()->text(), "$1.99");
    EXPECT_EQ(prices->GetPriceView(Shelf(0, 1))->PriceText()->text(), "$0.60");
}

TEST_F(ShelfPricePanel, RefusedConfirmAndTheTenCentFloor) {
    userData->wallet.Energy = 3;
    panel->Display(SHAMPOO);
    // 255 lies in the step that costs 6, twice what the wallet holds.
    Slide(255);
    panel->OnCompleted();
    app.RunSeconds(1.0);
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "not enough energy: the panel stays";
    EXPECT_EQ(userData->wallet.Energy, 3);
    EXPECT_FALSE(userData->userProductPriceInfo.HasPrice(SHAMPOO));

    // From 11 one step down reaches the floor of 10, the next has no effect, and a step up still
    // works from there.
    Slide(11);
    panel->DecreasePrice();
    EXPECT_EQ(panel->CurrentPrice().CentValue, 10);
    panel->DecreasePrice();
    EXPECT_EQ(panel->CurrentPrice().CentValue, 10);
    panel->IncreasePrice();
    EXPECT_EQ(panel->CurrentPrice().CentValue, 11);
}

// The panel keeps the price apart from the slider. The slider stops at 260, but that clamped value
// must not flow back and lower the saved 300.
TEST_F(ShelfPricePanel, ASavedPriceAboveTheCapIsShownAsSaved) {
    userData->userProductPriceInfo.SetPrice(SHAMPOO, 300);
    panel->Display(SHAMPOO);
    EXPECT_EQ(panel->PriceText()->text(), "PRICE : $3.00");
    EXPECT_EQ(panel->CurrentPrice().CentValue, 300);
    EXPECT_FLOAT_EQ(panel->GetSlider()->value(), 260);
}

}  // namespace
}  // namespace rackstest
