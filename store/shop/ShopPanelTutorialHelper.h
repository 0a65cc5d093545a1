#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/ui/UIPanel.h"
#include "platform/async/Cancellation.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Selectable.h"

namespace LumaroSimulator::TutorialModule::Scripts {
class InGameTutorialInfoPanel;
}

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

class ShopUIPanel;
class ShopPanelSectionView;
class ProductsSectionView;
class LicensesSectionView;
class ProductInCartView;
struct ProductInfo;

// What a shop tutorial wants the player to reach in the shop panel.
enum class TutorialTargetType : std::int32_t {
    None = 0,
    Product = 1,
    Furniture = 2,
    License = 3,
};

// Sits on the shop panel. While a shop tutorial has the panel open, it moves the
// tutorial hand from control to control: the section button, the tab, the card to
// pick, the buy button and finally the exit button. It never places the hand while
// the panel's animations run.
//
// Element 0 of `_sectionButtons` opens the products section, element 1 the licences
// section; element 0 of `_productTabButtons` is the products tab, element 1 the
// furniture tab; element 0 of `_sections` is the products section, element 1 the
// licences section.
class ShopPanelTutorialHelper : public engine::Component {
public:
    using InGameTutorialInfoPanel = LumaroSimulator::TutorialModule::Scripts::InGameTutorialInfoPanel;

    static constexpr float HAND_WIDTH = 120;

    // Set when the panel is built.
    engine::Handle<ShopUIPanel> _shopUIPanel;
    std::vector<engine::Handle<engine::ui::Toggle>> _sectionButtons;
    std::vector<engine::Handle<engine::ui::Toggle>> _productTabButtons;
    engine::Handle<engine::ui::Button> _buyButton;
    engine::Handle<engine::ui::Button> _exitButton;
    std::vector<engine::Handle<ShopPanelSectionView>> _sections;

    // Begins a guidance; it starts at the next section change (the panel raises one
    // when it opens). A target outside the enumeration throws std::out_of_range
    // naming "target". Calling it again replaces the running guidance.
    void StartTutorial(TutorialTargetType target, std::function<bool()> tutorialDoneCondition, InGameTutorialInfoPanel* tutorialInfoPanel,
                       std::function<bool()> showSectionCondition = {}, std::function<void()> targetReachAction = {},
                       bool showExitButton = false);
    // Ends the guidance and its pending waits; the hand stays where it is.
    void EndTutorial();

    engine::ui::Toggle* GetCurrentSectionButton() const;
    engine::ui::Toggle* GetCurrentProductTabButton() const;
    bool HasAnyItemInCart() const;
    ShopPanelSectionView* PickSectionType(TutorialTargetType target) const;

    TutorialTargetType TargetType() const { return _targetType; }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnPanelToggled(LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel* panel, bool opening);
    void OnSectionChanged();
    void OnCartItemUpdated(const ProductInfo& product, ProductInCartView* line);
    void OnProductTabToggled(bool isOn);
    void Unsubscribe();
    void TakeSections();

    void RunSectionCheck(async::CancellationToken token);
    void RunProductsRoutine(async::CancellationToken token);
    void RunLicensesRoutine(async::CancellationToken token);

    void SettleLayout();
    void HideHand();
    void ShowHand(engine::Vector3 position, float rotation);
    void ShowHandOnSectionButton();
    void ShowHandOnTabButton();
    void ShowHandOnProductCard();
    void ShowHandOnBuyButton();
    void ShowHandOnLicenseCard();
    void ShowHandOnExitButton();

    ProductsSectionView* _productsSectionView = nullptr;
    LicensesSectionView* _licensesSectionView = nullptr;
    TutorialTargetType _targetType = TutorialTargetType::None;
    ShopPanelSectionView* _targetSection = nullptr;
    std::function<bool()> _endCondition;
    std::function<bool()> _showSectionButtonCondition;
    std::function<void()> _targetReachAction;
    bool _showExitButton = false;
    InGameTutorialInfoPanel* _tutorialInfoPanel = nullptr;
    async::CancellationTokenSource _sectionToken;
    async::CancellationTokenSource _cancellationTokenSource;
    bool _subscribed = false;
    bool _listeningToPanels = false;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
