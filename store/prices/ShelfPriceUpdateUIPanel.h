/*
 * Declares a panel that holds a working copy of one price, separate from the price the controller
 * has saved. Construct supplies the services and SetParts the widgets, and both belong before the
 * first Display. A missing widget is skipped wherever it would be used, so a layout may leave some
 * out, but the price and currency controllers are required. The product and price set by Display
 * are what the slider callback and OnCompleted work on afterwards.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "store/catalogue/ProductInfo.h"
#include "store/economy/FloatingValue.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/catalogue/ShopData.h"
#include "store/economy/CurrencyController.h"
#include "store/prices/ShelfPriceController.h"


namespace LumaroSimulator::Scripts::Runtime::RackModule {

// The price panel: a slider from 10 cents to 1.3 times the market price, the texts
// that follow it, and a confirm that pays energy for a steep markup.
class ShelfPriceUpdateUIPanel : public UI::Panel::UIPanel, public KorvelInjector::InjectAttribute<ShelfPriceUpdateUIPanel> {
public:
    using ProductInfo = ShopModule::Scripts::Runtime::ProductInfo;

    // Lower end of the slider, the same for every product.
    static constexpr float MIN_PRICE = 10;  // cents
    // A fraction of the market price, not an amount: at 500 cents it allows 150 more, so the
    // slider ends at 650. The top lies at 30 percent, which is inside the highest energy step.
    static constexpr float MAX_MARKUP = 0.3f;

    void Construct(std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> productAssetProvider,
                   std::shared_ptr<ShelfPriceController> shelfPriceController, std::shared_ptr<ShopModule::Scripts::Runtime::ShopData> shopData,
                   std::shared_ptr<CurrencyModule::CurrencyController> currencyController);

    void Display(int productId);
    // Draws the price it is given without storing it, so _currentPrice has to be set separately,
    // as Display and OnSliderValueChanged do.
    void UpdateDynamicTexts(const ProductInfo& product, FloatingValue price);
    void TogglePanel(bool value) override;
    void OnSliderValueChanged(float value);
    void DecreasePrice();
    void IncreasePrice();
    void OnCompleted();
    // Energy for a price p at market price m: the markup in percent, in steps.
    static std::int32_t GetCalculatedEnergy(std::int32_t salePrice, std::int32_t marketPrice);
    engine::ui::Slider* GetSlider() const { return _productPriceSlider.Get(); }

    // The price being edited; it can differ from the saved one until OnCompleted succeeds.
    FloatingValue CurrentPrice() const { return _currentPrice; }
    // Null until Display first finds a product. Closing the panel does not clear it, so a value
    // here does not mean that the panel is open.
    const ProductInfo* CurrentProduct() const { return _productInfo; }

    // Widgets for SetParts, which overwrites every handle: a member left null also clears the
    // widget set by an earlier call.
    struct Parts {
        engine::ui::Text* productNameText = nullptr;
        engine::ui::Text* productCostText = nullptr;
        engine::ui::Text* profitText = nullptr;
        engine::ui::Text* priceText = nullptr;
        engine::ui::Text* marketPriceText = nullptr;
        engine::ui::Text* energyText = nullptr;
        engine::ui::Image* productImage = nullptr;
        engine::ui::Slider* productPriceSlider = nullptr;
    };
    void SetParts(const Parts& parts);
    engine::ui::Text* ProductNameText() const { return _productNameText.Get(); }
    engine::ui::Text* ProductCostText() const { return _productCostText.Get(); }
    engine::ui::Text* ProfitText() const { return _profitText.Get(); }
    engine::ui::Text* PriceText() const { return _priceText.Get(); }
    engine::ui::Text* MarketPriceText() const { return _marketPriceText.Get(); }
    engine::ui::Text* EnergyText() const { return _energyText.Get(); }

private:
    // Each use asks the handle again through Get() and tests for null, rather than keeping the
    // pointer between calls.
    engine::Handle<engine::ui::Text> _productNameText, _productCostText, _profitText, _priceText, _marketPriceText, _energyText;
    engine::Handle<engine::ui::Image> _productImage;
    engine::Handle<engine::ui::Slider> _productPriceSlider;

    std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> _productAssetProvider;
    std::shared_ptr<ShelfPriceController> _shelfPriceController;
    std::shared_ptr<ShopModule::Scripts::Runtime::ShopData> _shopData;
    std::shared_ptr<CurrencyModule::CurrencyController> _currencyController;
    // Not owned. It points at the row returned by the catalogue, so that row must stay in place
    // for as long as the panel refers to it.
    const ProductInfo* _productInfo = nullptr;
    // Kept in cents. Written by Display and by the slider callback.
    FloatingValue _currentPrice;
    std::uint64_t _sliderListener = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
