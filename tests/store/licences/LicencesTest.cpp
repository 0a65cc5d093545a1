/*
 * Exercises the licence shop from two sides: the controller alone, against a real wallet, badge
 * service and signal bus, and then the card section that draws it. The services share one
 * UserData, so the tests set money or shop level there directly and read purchases back from it.
 * Signals the bus sends are flattened into strings, which lets one comparison check both their
 * kind and their order. The section tests reuse the same services and add an injection hook, which
 * has to be in place before the panel is built.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/injection/InjectableBehaviour.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/badges/BadgeController.h"
#include "store/economy/CurrencyController.h"
#include "store/licences/LicenceContent.h"
#include "store/licences/LicensesSectionView.h"
#include "store/licences/ShopLicenceController.h"

using namespace LumaroSimulator::Scripts::Runtime::LicenseModule;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using LumaroSimulator::CurrencyModule::CurrencyController;
using LumaroSimulator::CurrencyModule::PurchaseFailedSignal;
using LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeController;
using LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeId;
using LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeStatusUpdatedSignal;
using LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::UI::ShopPanel::LicenseShopUIItem;
using LumaroSimulator::ShopModule::Scripts::Runtime::LicensesSectionView;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;

namespace {

struct Licences : ::testing::Test {
    // Declared first, so the headless engine is up before the other members are built and is torn
    // down after them.
    engine::Headless h;
    std::shared_ptr<UserData> user = std::make_shared<UserData>();
    std::shared_ptr<SignalTransceiver> bus = std::make_shared<SignalTransceiver>();
    std::shared_ptr<CurrencyController> wallet = std::make_shared<CurrencyController>(user, bus);
    std::shared_ptr<BadgeController> badges = std::make_shared<BadgeController>(user, bus);
    std::shared_ptr<ShopLicenceController> licences;
    std::vector<std::string> signals;

    // The order matters: the content is registered first, and the user's level and money are set
    // before the controller is built over that user. Money counts hundredths of a dollar, so 4000
    // is $40.
    void SetUp() override {
        RegisterLicenceContent();
        user->ShopLevel = 1;
        user->wallet.Money = 4000;
        licences = std::make_shared<ShopLicenceController>(user, wallet, badges);
        bus->Subscribe<PurchaseFailedSignal>([this](PurchaseFailedSignal) { signals.push_back("refused"); });
        // The badge number is kept in the text, so a test sees which badges changed and in what
        // order, mixed with any refusals.
        bus->Subscribe<BadgeStatusUpdatedSignal>(
            [this](BadgeStatusUpdatedSignal s) { signals.push_back("badge " + std::to_string(static_cast<int>(s.BadgeId))); });
    }
    // Turns a licence number into a position in the built-in table, so it relies on that table
    // being sorted by id with no gaps from 1. Id 1 reads entry 0; an id of 0 would wrap to a huge
    // index.
    static const ShopData::LicenseInfo& Licence(int id) { return LicensesSectionView::mockLicenses()[static_cast<std::size_t>(id - 1)]; }
};

// The licence section built as the shop hosts it; the cards of each new row are given
// the licence service as the scene's injector would.
struct LicenceSection : Licences {
    LicensesSectionView* section = nullptr;
    std::shared_ptr<ShopData> shopData = std::make_shared<ShopData>();
    // Token of the subscription made in Build, kept so TearDown can remove exactly that handler.
    std::uint64_t _spawned = 0;

    // The spawn event is static and outlives the test. A handler left on it would still hold this
    // fixture's pointer when a later test spawns cards.
    void TearDown() override { KorvelInjector::InjectableBehaviour::OnInjectableBehaviourSpawned.UnsubscribeToken(_spawned); }

    // Call once per test, after any change to shopData, because Construct reads the licence table
    // from it.
    void Build() {
        _spawned = KorvelInjector::InjectableBehaviour::OnInjectableBehaviourSpawned.Subscribe([this](KorvelInjector::InjectableBehaviour* marker) {
            EXPECT_EQ(marker->ContextType(), KorvelInjector::ContextType::Scene);
            // The cast is unchecked: it holds only while the markers spawned here list nothing but
            // licence cards.
            for (auto* c : marker->ComponentsToInject()) static_cast<LicenseShopUIItem*>(c)->Construct(licences);
        });
        engine::GameObject* panel = engine::ui::CreateStretched("Panel", nullptr);
        // The panel stays inactive until Construct has handed over the data, so the section first
        // becomes active with its table and badges in place.
        panel->SetActive(false);
        section = BuildLicensesSection(panel);
        section->Construct(shopData, badges);
        panel->SetActive(true);
        h.RunFrames(1);
    }
    LicenseShopUIItem* Card(int index) { return section->GetLicenseItem(index); }
    // Names the buttons that are switched on, joined without a separator. Exactly one should be
    // on: two at once would read as "ownedbuy" and none as an empty string, so a plain comparison
    // catches both mistakes.
    static std::string Mode(LicenseShopUIItem* card) {
        std::string mode;
        if (card->_ownedButton->gameObject()->activeSelf()) mode += "owned";
        if (card->_purchaseButton->gameObject()->activeSelf()) mode += "buy";
        if (card->_lockedButton->gameObject()->activeSelf()) mode += "locked " + card->_lockedButtonText->text();
        return mode;
    }
};

}  // namespace

TEST_F(Licences, ANewGameOwnsLicenceOneOnly) {
    EXPECT_EQ(*user->licenceData.PurchasedLicenseIds, (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(licences->IsLicencePurchased(1));
    EXPECT_FALSE(licences->IsLicencePurchased(Licence(2)));
    // A saved list is kept as it is.
    user->licenceData.PurchasedLicenseIds = std::vector<std::int32_t>{1, 3};
    // A second controller over the same user stands in for a restart. It must find the list
    // already present and not reset it to licence 1.
    ShopLicenceController again(user, wallet, badges);
    EXPECT_TRUE(again.IsLicencePurchased(3));
}

TEST_F(Licences, BuyingPaysOnceTakesTheLicenceAndPointsTheBadgesAtTheGoods) {
    // One below the price of 2000, so the refusal is tested at its edge; the next purchase has
    // exactly enough and leaves 0.
    user->wallet.Money = 1999;
    EXPECT_FALSE(licences->TryPurchaseLicense(Licence(2)));
    EXPECT_EQ(user->wallet.Money, 1999);
    EXPECT_EQ(signals, (std::vector<std::string>{"refused"}));
    EXPECT_FALSE(licences->IsLicencePurchased(2));

    // Drops the earlier "refused", so the comparison below sees only what the successful purchase
    // sends.
    signals.clear();
    user->wallet.Money = 2000;
    EXPECT_TRUE(licences->TryPurchaseLicense(Licence(2)));
    EXPECT_EQ(user->wallet.Money, 0);
    EXPECT_EQ(*user->licenceData.PurchasedLicenseIds, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(signals, (std::vector<std::string>{"badge 2", "badge 5"}));  // ProductSection, then ProductTab

    // A second tap on an owned licence costs nothing and adds nothing.
    user->wallet.Money = 5000;
    EXPECT_FALSE(licences->TryPurchaseLicense(Licence(2)));
    EXPECT_EQ(user->wallet.Money, 5000);
    EXPECT_EQ(*user->licenceData.PurchasedLicenseIds, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(Licences, TheShopLevelUnlocksAndTheAtlasHasBothPictures) {
    EXPECT_TRUE(licences->IsLicenseUnlocked(Licence(1)));
    EXPECT_FALSE(licences->IsLicenseUnlocked(Licence(2)));
    // Level 2 is exactly what licence 2 asks for, so reaching the level is enough. Licence 3 needs
    // level 4 and stays locked.
    user->ShopLevel = 2;
    EXPECT_TRUE(licences->IsLicenseUnlocked(Licence(2)));
    EXPECT_FALSE(licences->IsLicenseUnlocked(Licence(3)));
    for (int id = 1; id <= 4; ++id) {
        ASSERT_NE(licences->GetLicenseSprite(Licence(id), false), nullptr);
        // The second argument picks the grey picture, which the cards use while a licence is
        // locked.
        EXPECT_EQ(licences->GetLicenseSprite(Licence(id), true)->name(), "Licence " + std::to_string(id) + " Grey");
    }
    // An id with no picture in the atlas gives null, not a substitute sprite.
    ShopData::LicenseInfo unknown{9, "Licence 9", 0, 0};
    EXPECT_EQ(licences->GetLicenseSprite(unknown, false), nullptr);
}

TEST_F(LicenceSection, CardsFillRowsOfThreeAndFollowOwnershipAndLevel) {
    Build();
    // Four licences at three to a row need two rows. The second holds one card, and its two spare
    // slots exist but are switched off.
    ASSERT_EQ(section->CachedRows().size(), 2u);
    EXPECT_EQ(section->CachedRows()[1]->GetItem(0)->gameObject()->activeSelf(), true);
    EXPECT_FALSE(section->CachedRows()[1]->GetItem(1)->gameObject()->activeSelf());
    EXPECT_FALSE(section->CachedRows()[1]->GetItem(2)->gameObject()->activeSelf());
    ASSERT_NE(Card(3), nullptr);
    // Card indices run on across rows from 0: index 3 is the first slot of the second row and
    // shows licence 4.
    EXPECT_EQ(Card(3)->Info()->id, 4);
    ASSERT_TRUE(shopData->licenses.has_value());  // the built-in table filled in

    EXPECT_EQ(Mode(Card(0)), "owned");
    EXPECT_EQ(Card(0)->_priceText->text(), "$0");
    EXPECT_EQ(Card(0)->_image->sprite()->name(), "Licence 1");
    EXPECT_EQ(Mode(Card(1)), "locked SHOP LVL 2");
    EXPECT_EQ(Mode(Card(2)), "locked SHOP LVL 4");
    EXPECT_EQ(Mode(Card(3)), "locked SHOP LVL 6");
    EXPECT_EQ(Card(3)->_image->sprite()->name(), "Licence 4 Grey");
    EXPECT_EQ(Card(3)->_priceText->text(), "$400");

    // A level reached shows when the section is shown again.
    user->ShopLevel = 2;
    EXPECT_EQ(Mode(Card(1)), "locked SHOP LVL 2");
    // The level is a plain field with no change event here, so the open card keeps its old label.
    // Switching the section off and on makes the cards read it again.
    section->gameObject()->SetActive(false);
    section->gameObject()->SetActive(true);
    EXPECT_EQ(Mode(Card(1)), "buy");
    EXPECT_EQ(Card(1)->_image->sprite()->name(), "Licence 2");

    // Buying through the card's button.
    Card(1)->GetButtonForTutorial()->onClick.Invoke();
    EXPECT_EQ(Mode(Card(1)), "owned");
    // The 4000 from SetUp less the 2000 for licence 2. The card turns to "owned" at once, without
    // the section being reopened.
    EXPECT_EQ(user->wallet.Money, 2000);
    EXPECT_TRUE(badges->HasBadge(BadgeId::ProductTab));

    // Selecting the section clears its badge.
    badges->TryAddBadge(BadgeId::LicenseSection);
    section->OnLicenseTabSelected();
    EXPECT_FALSE(badges->HasBadge(BadgeId::LicenseSection));
}

TEST_F(LicenceSection, PricesShowWholeDollars) {
    // A table set before Build is kept, and the built-in one is not used. Two licences fill a
    // single row.
    shopData->licenses = std::vector<ShopData::LicenseInfo>{{1, "Licence 1", 0, 0}, {2, "Licence 2", 2050, 2}};
    Build();
    EXPECT_EQ(section->CachedRows().size(), 1u);
    // 2050 hundredths are $20.50; the fraction is cut off, not rounded or shown.
    EXPECT_EQ(Card(1)->_priceText->text(), "$20");
    // An index past the last licence but inside the row still returns its slot, so callers have to
    // check that it is active rather than only test for null.
    EXPECT_EQ(Card(2), section->CachedRows()[0]->GetItem(2));
    EXPECT_FALSE(Card(2)->gameObject()->activeSelf());
}
