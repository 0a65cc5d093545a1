/*
 * Declares a button component whose object is active while a level condition and a tutorial
 * condition both hold. Services arrive through Construct, which also subscribes and makes the
 * first Refresh; the two event handlers repeat it, and OnDestroy takes the subscriptions back.
 * SetButton has to come before Construct, because the click listener is attached there and nowhere
 * else.
 */
#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/ScenePanelContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/ui/Selectable.h"
#include "store/levels/LevelUpController.h"
#include "store/tutorials/TutorialCompletedSignal.h"
#include "store/tutorials/TutorialController.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// The HUD's shop button: shown from shop level 2 once the restock tutorial is
// complete; opens the computer shop on its product tab.
class ShopButton : public engine::Component, public KorvelInjector::InjectAttribute<ShopButton> {
public:
    // Inclusive bound: level 2 itself passes.
    static constexpr std::int32_t MIN_LEVEL = 2;

    void Construct(std::shared_ptr<UI::Panel::ScenePanelContainer> panelContainer,
                   std::shared_ptr<LevelUpModule::LevelUpController> levelUpController,
                   std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData,
                   std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController,
                   std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver);
    void OnClick();
    void OnDestroy() override;

    void SetButton(engine::ui::Button* button) { _button = button; }

private:
    void Refresh();
    void OnTutorialCompleted(TutorialModule::Scripts::TutorialCompletedSignal signal);
    void OnLevelUp();
    void Unsubscribe();

    engine::Handle<engine::ui::Button> _button;
    std::shared_ptr<UI::Panel::ScenePanelContainer> _panelContainer;
    // Shared ownership here and for the transceiver keeps the event sources alive until
    // Unsubscribe has removed the listeners.
    std::shared_ptr<LevelUpModule::LevelUpController> _levelUpController;
    std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> _userData;
    std::shared_ptr<TutorialModule::Scripts::TutorialController> _tutorialController;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
    // True from Construct until Unsubscribe, which therefore does nothing before the first
    // Construct or when called twice.
    bool _listening = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
