/*
 * Lets the player edit one product's shelf price. Display loads the product and its current price,
 * sets the slider's range and opens the panel. Slider changes then land in OnSliderValueChanged,
 * which stores the new price in _currentPrice and redraws the texts. DecreasePrice and
 * IncreasePrice take the same route through the slider. The price controller keeps the old price
 * until OnCompleted has paid the energy, so closing the panel without confirming leaves that price
 * alone.
 */
#include "store/prices/ShelfPriceUpdateUIPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/util/ImageHelper.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/catalogue/ShopData.h"
#include "store/economy/CurrencyController.h"
#include "store/prices/ShelfPriceController.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

namespace {
constexpr engine::Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1};
std::string Money(FloatingValue value) { return "$" + value.ToString(); }
}  // namespace

void ShelfPriceUpdateUIPanel::Construct(std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> productAssetProvider,
                                        std::shared_ptr<ShelfPriceController> shelfPriceController,
                                        std::shared_ptr<ShopModule::Scripts::Runtime::ShopData> shopData,
                                        std::shared_ptr<CurrencyModule::CurrencyController> currencyController) {
    _productAssetProvider = std::move(productAssetProvider);
    _shelfPriceController = std::move(shelfPriceController);
    _shopData = std::move(shopData);
    _currencyController = std::move(currencyController);
}

void ShelfPriceUpdateUIPanel::SetParts(const Parts& parts) {
    _productNameText = parts.productNameText;
    _productCostText = parts.productCostText;
    _profitText = parts.profitText;
    _priceText = parts.priceText;
    _marketPriceText = parts.marketPriceText;
    _energyText = parts.energyText;
    _productImage = parts.productImage;
    _productPriceSlider = parts.productPriceSlider;
}

// The markup in percent picks an energy step, and each upper bound belongs to its own step. Both
// prices are in cents: 230 against a market price of 200 gives 30 / 200 * 100 = 15, which costs 2.
// A price at or below the market price costs 0.
std::int32_t ShelfPriceUpdateUIPanel::GetCalculatedEnergy(std::int32_t salePrice, std::int32_t marketPrice) {
    // Without a market price there is no markup to pay for.
    if (marketPrice <= 0) return 0;
    // Both sides become floats before the division, since integer division would turn a markup
    // below 100 percent into 0.
    const float x = static_cast<float>(salePrice - marketPrice) / static_cast<float>(marketPrice) * 100.0f;
    if (x <= 0) return 0;
    if (x <= 10) return 1;
    if (x <= 20) return 2;
    if (x <= 25) return 4;
    return 6;
}

// An unknown product id, or no catalogue, leaves the panel as it was. The price controller must
// already be set, because it is called without a null test.
void ShelfPriceUpdateUIPanel::Display(int productId) {
    const ProductInfo* product = _shopData ? _shopData->GetProductInfoById(productId) : nullptr;
    if (!product) return;
    _currentPrice = _shelfPriceController->GetCurrentPrice(productId);
    _productInfo = product;

    if (auto* image = _productImage.Get()) {
        image->SetSprite(_productAssetProvider ? _productAssetProvider->GetProductAsset(productId) : nullptr);
        Utility::ImageHelper::FixToBiggestSize(image, 100);
    }
    if (auto* t = _productNameText.Get()) t->SetText(product->name);
    if (auto* t = _productCostText.Get()) t->SetText("COST : " + Money(product->unitCost));
    if (auto* t = _marketPriceText.Get()) t->SetText("MARKET PRICE: " + Money(product->marketPrice));

    if (auto* slider = _productPriceSlider.Get()) {
        const float m = static_cast<float>(product->marketPrice);
        // The listeners go first: if moving the limits shifts the slider's value, no callback can
        // then overwrite the _currentPrice just loaded. TogglePanel(true) below attaches the
        // callback again.
        slider->onValueChanged.RemoveAllListeners();
        slider->SetMinValue(MIN_PRICE);
        // A market price of 200 cents gives 200 + 0.3 * 200 = 260 as the top of the slider.
        slider->SetMaxValue(m + MAX_MARKUP * m);
        slider->SetValueWithoutNotify(static_cast<float>(_currentPrice.CentValue));
    }
    UpdateDynamicTexts(*_productInfo, _currentPrice);
    TogglePanel(true);
}

void ShelfPriceUpdateUIPanel::UpdateDynamicTexts(const ProductInfo& product, FloatingValue price) {
    const FloatingValue profit(price.CentValue - product.unitCost);
    if (auto* t = _profitText.Get()) {
        t->SetText("PROFIT : " + Money(profit));
        // Breaking even counts as no profit: a price of 150 at a unit cost of 150 gives 0 and is
        // shown in red.
        t->SetColor(profit.CentValue <= 0 ? RED : GREEN);
    }
    if (auto* t = _priceText.Get()) t->SetText("PRICE : " + Money(price));
    if (auto* t = _energyText.Get()) {
        const FloatingValue saved = _shelfPriceController->GetCurrentPrice(product.id);
        const int energy = std::max(0, GetCalculatedEnergy(price, product.marketPrice) - GetCalculatedEnergy(saved, product.marketPrice));
        t->SetText(std::to_string(energy));
    }
}

void ShelfPriceUpdateUIPanel::TogglePanel(bool value) {
    if (auto* slider = _productPriceSlider.Get()) {
        if (value) {
            // Removing before adding keeps a single registration when the panel is opened while
            // already open; otherwise one slider move would run the callback twice.
            slider->onValueChanged.RemoveListener(this, &ShelfPriceUpdateUIPanel::OnSliderValueChanged);
            slider->onValueChanged.AddListener(this, &ShelfPriceUpdateUIPanel::OnSliderValueChanged);
        } else {
            slider->onValueChanged.RemoveAllListeners();
        }
    }
    UIPanel::TogglePanel(value);
}

void ShelfPriceUpdateUIPanel::OnSliderValueChanged(float value) {
    // The slider works in floats and prices in whole cents, so the fraction is cut off: 149.9
    // becomes 149.
    _currentPrice = FloatingValue(static_cast<std::int32_t>(std::trunc(value)));
    if (_productInfo) UpdateDynamicTexts(*_productInfo, _currentPrice);
}

void ShelfPriceUpdateUIPanel::DecreasePrice() {
    // _currentPrice is not touched here. The slider gets the new value, and its callback stores
    // the price, which keeps the handle, the texts and the price in agreement.
    if (auto* slider = _productPriceSlider.Get()) slider->SetValue(static_cast<float>(_currentPrice.CentValue - 1));
}

void ShelfPriceUpdateUIPanel::IncreasePrice() {
    if (auto* slider = _productPriceSlider.Get()) slider->SetValue(static_cast<float>(_currentPrice.CentValue + 1));
}

void ShelfPriceUpdateUIPanel::OnCompleted() {
    if (!_productInfo) return;
    const int cost = GetCalculatedEnergy(_currentPrice, _productInfo->marketPrice);
    // Payment comes before the price change. If it is refused, the saved price stays and the panel
    // remains open with the player's choice.
    if (_currencyController->TryPurchaseWithEnergy(cost, true)) {
        _shelfPriceController->ChangePrice(_productInfo->id, _currentPrice);
        TogglePanel(false);
    }
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
