#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/UIComponentBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"
#include "store/levels/LevelUpController.h"

namespace LumaroSimulator::Scripts::Runtime::LevelUpModule {

// The HUD's shop level: "SHOP LVL n" and the experience bar of the current level.
class ShopLevelUI : public Gameplay::UI::UIComponentBase, public KorvelInjector::InjectAttribute<ShopLevelUI> {
public:
    engine::Handle<engine::ui::RectTransform> _sliderTransform;  // moves right by progress x its own width
    engine::Handle<engine::ui::Text> _levelText;

    void Construct(std::shared_ptr<LevelUpController> levelUpController);
    void Start() override;
    void OnDestroy() override;

    void UpdateView();
    // Share of the current level's span already earned; 1 when the span is empty.
    static float Progress(const LevelUpController::LevelUpInfo& info);

private:
    void OnXpUpdated();

    std::shared_ptr<LevelUpController> _levelUpController;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::LevelUpModule
