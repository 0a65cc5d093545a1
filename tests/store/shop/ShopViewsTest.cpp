/*
 * Checks shop prices, the store item lookup and reward claims on views built by hand. The price
 * test follows one product through the cart line, the cart total and the product card, which must
 * agree on the amount. The claim test registers a database first, then activates cards that look
 * themselves up in it, and listens on a static event for what they hand out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/catalogue/ProductInfo.h"
#include "store/rewards/RewardDTO.h"
#include "store/shop/ProductsSectionView.h"
#include "store/shop/ShopPanelBuilder.h"
#include "store/shop/StoreItemAssetDatabase.h"
#include "store/shop/StoreUIItem.h"

using namespace LumaroSimulator::ShopModule::Scripts::Runtime;
using Gameplay::RewardModule::RewardClaimInfo;
using Gameplay::RewardModule::RewardDTO;
using LumaroSimulator::Scripts::Runtime::UI::ShopPanel::StoreUIItem;
using Model::StoreItemAssetDatabase;
using Model::StoreItemCostType;

namespace {

// The unit cost is in cents and applies to one piece, so Row(7, 125, 12) describes a box of 12 *
// 125 = 1500 cents.
ProductInfo Row(int id, int unitCost, int countInBox) {
    ProductInfo p;
    p.id = id;
    p.unitCost = unitCost;
    p.countInBox = countInBox;
    p.name = "Row " + std::to_string(id);
    return p;
}

// A products section with its templates and texts but no services behind it.
ProductsSectionView* BareSection() {
    RegisterShopContent();
    auto* root = engine::ui::CreateStretched("Section", nullptr);
    auto* section = root->AddComponent<ProductsSectionView>();
    section->_productInCartView = engine::Resources::LoadTemplate<ProductInCartView>("ShopPanel/ProductInCartView");
    section->_productInCartViewParent = engine::ui::CreateStretched("Lines", root);
    section->_totalPriceText = engine::ui::AddText(engine::ui::CreateStretched("Total", root), "", 20);
    // All six services are null, so tests on this section can use only paths that work without
    // them. The template, line parent and total text are set beforehand.
    section->Construct(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return section;
}

}  // namespace

TEST(ShopViews, TwoBoxesOfTwelveAtOneTwentyFiveCostThirtyDollarsOnLineCardAndTotal) {
    engine::Headless h;
    const ProductInfo row = Row(7, 125, 12);
    auto* section = BareSection();
    // The text was created empty, so this value was written by the section before anything was
    // selected.
    EXPECT_EQ(section->_totalPriceText->text(), "0.00 $");
    // The second argument counts boxes, not pieces: 2 * 12 * 125 = 3000 cents.
    section->OnProductSelected(row, 2);
    ProductInCartView* line = section->Cart().Find(7);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Price().CentValue, 3000);
    // The cart line puts the dollar sign in front, while the total and the card put it last after
    // a space.
    EXPECT_EQ(line->_priceText->text(), "$30.00");
    EXPECT_EQ(section->_totalPriceText->text(), "30.00 $");

    auto* parent = engine::Engine::Current().Instantiate(engine::Resources::LoadTemplate<ProductParent>("ShopPanel/ProductParent"));
    ShopProductView* card = parent->GetProduct(0);
    card->UpdateView(&row, nullptr, nullptr);
    // A card starts at one box, so a single increase gives 2 and doubles its price from 15.00 to
    // 30.00.
    card->IncreaseCount();
    EXPECT_EQ(card->_productPriceText->text(), "30.00 $");
    EXPECT_EQ(card->_countText->text(), "2");

    // Removing more boxes than the line holds takes the line away.
    line->AddItem(-5);
    // The line held 2 boxes, so taking 5 would leave -3; it leaves the cart instead, and the total
    // is written again.
    EXPECT_TRUE(section->Cart().Empty());
    EXPECT_EQ(section->_totalPriceText->text(), "0.00 $");
}

TEST(ShopViews, TheStoreDatabaseGivesTheFirstEntryOfAKeyOrAnEmptyOne) {
    StoreItemAssetDatabase db;
    db.Infos.push_back({"Cash", StoreItemCostType::Ad, "First", "", "", nullptr, std::make_shared<RewardDTO>()});
    db.Infos.push_back({"Cash", StoreItemCostType::Free, "Second", "", "", nullptr, nullptr});
    EXPECT_EQ(db.Get("Cash").Name, "First");
    // Keys are case-sensitive: "cash" does not match "Cash" and gives an entry with an empty name.
    EXPECT_EQ(db.Get("cash").Name, "");
    EXPECT_EQ(db.Get("Missing").Reward, nullptr);
}

TEST(ShopViews, AStoreCardClaimsItsRewardOnlyForACompletedAdAndAnUnknownCardOffersNone) {
    engine::Headless h;
    std::vector<RewardClaimInfo> claims;
    // The delegate has a name so that the same object can be unsubscribed at the end. It refers to
    // the local claims list, and the event is static, so the subscription must not outlast this
    // test.
    engine::Delegate<void(const RewardDTO&, const RewardClaimInfo&)> record([&](const RewardDTO& r, const RewardClaimInfo& i) {
        EXPECT_EQ(r.id, Gameplay::RewardModule::RewardType::Money);
        claims.push_back(i);
    });
    RewardDTO::OnRewardClaimedEvent().Subscribe(record);

    auto db = std::make_shared<StoreItemAssetDatabase>();
    auto reward = std::make_shared<RewardDTO>();
    // Only the value is set; the recorder expects Money, so that must be the default reward id.
    reward->value = 500;
    db->Infos.push_back({"FreeMoney", StoreItemCostType::Ad, "Free Cash", "Watch", "FREE", nullptr, reward});
    engine::Resources::RegisterAsset<StoreItemAssetDatabase>(StoreItemAssetDatabase::RESOURCE_PATH, [db] { return db; });

    auto make = [](const std::string& key) {
        auto* o = engine::ui::CreateStretched("Card_" + key, nullptr);
        // The card stays inactive until its key and widgets are assigned. Activation is what makes
        // it look up its entry: the name is expected right after it, with no further call.
        o->SetActive(false);
        auto* card = o->AddComponent<StoreUIItem>();
        card->_productId = key;
        card->_nameText = engine::ui::AddText(engine::ui::CreateStretched("Name", o), "", 20);
        card->_rewardedButton = engine::ui::CreateStretched("Rewarded", o)->AddComponent<KorvelGames::BaseProject::UI::BaseButtonUI>();
        o->SetActive(true);
        return card;
    };
    StoreUIItem* known = make("FreeMoney");
    StoreUIItem* unknown = make("NoSuchItem");
    EXPECT_EQ(known->_nameText->text(), "Free Cash");
    EXPECT_TRUE(known->_rewardedButton->gameObject()->activeSelf());
    EXPECT_FALSE(unknown->_rewardedButton->gameObject()->activeSelf());
    EXPECT_EQ(unknown->_nameText->text(), "");

    // Neither call may claim: the first has a reward but a failed ad, the second a completed ad
    // but no entry.
    known->OnRewarded(StoreUIItem::AdStatus::Failed);
    unknown->OnRewarded(StoreUIItem::AdStatus::Completed);
    EXPECT_TRUE(claims.empty());
    known->OnRewarded(StoreUIItem::AdStatus::Completed);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].Source, "Store");
    EXPECT_EQ(claims[0].RewardMultiplier, 1);
    EXPECT_EQ(claims[0].CostType, StoreItemCostType::Ad);
    EXPECT_FALSE(claims[0].UpdateUI);
    RewardDTO::OnRewardClaimedEvent().Unsubscribe(record);
}
