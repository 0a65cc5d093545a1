#pragma once
#include <memory>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Selectable.h"
#include "store/badges/BadgeController.h"
#include "store/shop/ShopPanelSectionView.h"
#include "store/shop/ShopPanelTab.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

class ShopPanelTutorialHelper;

// The computer shop's panel (a scene panel): section buttons down the left, paired by
// index with the sections they show (button i shows section i).
class ShopUIPanel : public LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel,
                    public KorvelInjector::InjectAttribute<ShopUIPanel> {
public:
    using BadgeController = LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeController;

    // Set when the panel is built.
    std::vector<engine::Handle<ShopPanelSectionView>> _shopPanelSectionViews;
    std::vector<engine::Handle<engine::ui::Toggle>> _sectionButtons;
    engine::Handle<ShopPanelTutorialHelper> _tutorialHelper;

    // Raised each time a section is shown, the opening included.
    engine::Event<> SectionChangedEvent;

    void Construct(std::shared_ptr<BadgeController> badgeController);

    // Opens the panel on the section that lists `tab`, on that section's first tab.
    void Display(ShopPanelTab tab);
    void OnSectionButtonClicked(bool isOn, int index);
    void Display(ShopPanelSectionView* section, ShopPanelTab tab);
    // Wired to the exit button.
    void Close() { TogglePanel(false); }

    ShopPanelTutorialHelper* GetTutorialHelper() const { return _tutorialHelper.Get(); }

    void Awake() override;
    void OnDestroy() override;

private:
    void ListenEvents();

    std::shared_ptr<BadgeController> _badgeController;
    std::vector<engine::ui::UIEvent<bool>::Listener> _sectionListeners;
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
