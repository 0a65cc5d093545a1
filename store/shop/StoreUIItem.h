/*
 * Declares a store card whose display and claim both work from a copied database entry. The key
 * and the widget handles should be set before Awake, which loads the database and refreshes at
 * once. The ad controller may be absent, in which case a click does nothing.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/ButtonWidgets.h"
#include "framework/ui/UIComponentBase.h"
#include "monetization/fronts/AdServices.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Text.h"
#include "store/shop/StoreItemAssetDatabase.h"

namespace LumaroSimulator::Scripts::Runtime::UI::ShopPanel {

// One card of the Store tab: an item of the store database (set by key), paid for by
// watching a rewarded ad. The reward is claimed only for a completed ad.
class StoreUIItem : public Gameplay::UI::UIComponentBase, public KorvelInjector::InjectAttribute<StoreUIItem> {
public:
    using AdController = Gameplay::AdModule::AdController;
    using AdStatus = Gameplay::AdModule::AdStatus;
    using StoreItemInfo = LumaroSimulator::ShopModule::Scripts::Runtime::Model::StoreItemInfo;
    using StoreItemAssetDatabase = LumaroSimulator::ShopModule::Scripts::Runtime::Model::StoreItemAssetDatabase;
    using RewardDTO = Gameplay::RewardModule::RewardDTO;
    using RewardClaimInfo = Gameplay::RewardModule::RewardClaimInfo;

    static constexpr const char* CLAIM_SOURCE = "Store";

    // Set when the panel is built.
    std::string _productId;
    engine::Handle<engine::ui::Text> _nameText, _descriptionText, _bannerText;
    engine::Handle<engine::GameObject> _banner;
    engine::Handle<engine::ui::Image> _image, _backGround;
    engine::Handle<KorvelGames::BaseProject::UI::BaseButtonUI> _rewardedButton;
    // Only index 1 is used, for a card that offers an ad; with fewer than two sprites the
    // background is left alone.
    std::vector<std::shared_ptr<engine::Sprite>> _backgroundSprites;

    void Construct(std::shared_ptr<AdController> adController);

    void Refresh();
    // Reacts only if `reward` is the very object held by the current entry and `info.UpdateUI` is
    // set.
    void OnRewardClaim(const RewardDTO& reward, const RewardClaimInfo& info);
    void OnClickRewarded();
    void OnRewarded(AdStatus status);

    const StoreItemInfo& Info() const { return _storeItemInfo; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AdController> _adController;
    std::shared_ptr<StoreItemAssetDatabase> _storeItemAssetDatabase;
    StoreItemInfo _storeItemInfo;
    // Follows enabling and disabling, while `_listening` covers the button from Awake until
    // destruction, so the two cannot share one flag.
    bool _subscribed = false;
    bool _listening = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::UI::ShopPanel
