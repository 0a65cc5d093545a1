/*
 * Shows one store item and pays out its reward after a rewarded ad. Awake loads the database and
 * Refresh copies the item's entry onto the card; a click starts the ad, and its callback hands the
 * status to OnRewarded, which claims the reward. Claim events for that same reward lead back to
 * Refresh when they ask for a UI update. Two flags keep the button listener and the event
 * subscription from being added twice.
 */
#include "store/shop/StoreUIItem.h"

#include "framework/assets/AssetLibraries.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace LumaroSimulator::Scripts::Runtime::UI::ShopPanel {

using LumaroSimulator::ShopModule::Scripts::Runtime::Model::StoreItemCostType;

void StoreUIItem::Construct(std::shared_ptr<AdController> adController) { _adController = std::move(adController); }

void StoreUIItem::Awake() {
    if (auto* button = _rewardedButton.Get(); button && !_listening) {
        button->onClick.AddListener(this, &StoreUIItem::OnClickRewarded);
        _listening = true;
    }
    _storeItemAssetDatabase = engine::Resources::Load<StoreItemAssetDatabase>(StoreItemAssetDatabase::RESOURCE_PATH);
    Refresh();
}

void StoreUIItem::OnEnable() {
    if (!_subscribed) {
        RewardDTO::OnRewardClaimedEvent().Subscribe(this, &StoreUIItem::OnRewardClaim);
        _subscribed = true;
    }
    Refresh();
}

void StoreUIItem::OnDisable() {
    if (_subscribed) RewardDTO::OnRewardClaimedEvent().Unsubscribe(this, &StoreUIItem::OnRewardClaim);
    _subscribed = false;
}

void StoreUIItem::OnDestroy() {
    // Covers a card destroyed while still subscribed; after an earlier OnDisable this does
    // nothing.
    OnDisable();
    if (auto* button = _rewardedButton.Get(); button && _listening) button->onClick.RemoveListener(this, &StoreUIItem::OnClickRewarded);
    _listening = false;
}

void StoreUIItem::Refresh() {
    // Without a database the entry is empty, which clears the texts and hides the ad button.
    _storeItemInfo = _storeItemAssetDatabase ? _storeItemAssetDatabase->Get(_productId) : StoreItemInfo{};
    if (auto* image = _image.Get()) {
        image->SetSprite(_storeItemInfo.Sprite);
        if (image->sprite()) image->SetNativeSize();
    }
    if (auto* t = _nameText.Get()) t->SetText(_storeItemInfo.Name);
    if (auto* t = _descriptionText.Get()) {
        t->SetText(_storeItemInfo.Description);
        t->gameObject()->SetActive(!_storeItemInfo.Description.empty());
    }
    if (auto* banner = _banner.Get()) banner->SetActive(!_storeItemInfo.BannerText.empty());
    if (auto* t = _bannerText.Get()) t->SetText(_storeItemInfo.BannerText);
    // Only an ad item with a reward offers the ad; an empty or unknown entry shows an empty card.
    const bool offersAd = _storeItemInfo.CostType == StoreItemCostType::Ad && _storeItemInfo.Reward;
    if (auto* button = _rewardedButton.Get()) button->gameObject()->SetActive(offersAd);
    if (offersAd && _backgroundSprites.size() > 1)
        if (auto* bg = _backGround.Get()) bg->SetSprite(_backgroundSprites[1]);
}

void StoreUIItem::OnRewardClaim(const RewardDTO& reward, const RewardClaimInfo& info) {
    // Compares addresses, not contents. This works although the entry is a copy, because the copy
    // shares its reward object with the database.
    if (_storeItemInfo.Reward && &reward == _storeItemInfo.Reward.get() && info.UpdateUI) Refresh();
}

void StoreUIItem::OnClickRewarded() {
    if (!_adController || !_storeItemInfo.Reward) return;
    // The ad may end after the card is gone, so the callback keeps a handle and does nothing once
    // it no longer resolves.
    _adController->ShowRewardedVideo(_storeItemInfo.ProductKey, [handle = engine::Handle<StoreUIItem>(this)](AdStatus status) {
        if (auto* self = handle.Get()) self->OnRewarded(status);
    });
}

void StoreUIItem::OnRewarded(AdStatus status) {
    // The reward is checked again because a Refresh during the ad may have replaced the entry.
    if (status != AdStatus::Completed || !_storeItemInfo.Reward) return;
    _storeItemInfo.Reward->Claim(RewardClaimInfo(CLAIM_SOURCE, 1, false, StoreItemCostType::Ad));
}

}  // namespace LumaroSimulator::Scripts::Runtime::UI::ShopPanel
