/*
 * Shows or hides the shop button as the player progresses and opens the shop panel on a click.
 * Construct stores the services and subscribes to a completed tutorial and to a level-up; both
 * handlers end in Refresh, which works out the visibility from the current state and not from the
 * event. _listening pairs the subscriptions with Unsubscribe, which runs on destruction and ahead
 * of a repeated Construct.
 */
#include "store/player/ShopButton.h"

#include "store/shop/ShopUIPanel.h"
#include "store/tutorials/Tutorials.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

using TutorialModule::Scripts::TutorialCompletedSignal;

void ShopButton::Construct(std::shared_ptr<UI::Panel::ScenePanelContainer> panelContainer,
                           std::shared_ptr<LevelUpModule::LevelUpController> levelUpController,
                           std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData,
                           std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController,
                           std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver) {
    // Has to run before the members are replaced: the listeners must come off the old services,
    // and a second Construct must not leave the click registered twice.
    Unsubscribe();
    _panelContainer = std::move(panelContainer);
    _levelUpController = std::move(levelUpController);
    _userData = std::move(userData);
    _tutorialController = std::move(tutorialController);
    _signalTransceiver = std::move(signalTransceiver);
    if (auto* button = _button.Get()) button->onClick.AddListener(this, &ShopButton::OnClick);
    if (_signalTransceiver) _signalTransceiver->Subscribe<TutorialCompletedSignal>(this, &ShopButton::OnTutorialCompleted);
    if (_levelUpController) _levelUpController->OnLevelUpEvent.Subscribe(this, &ShopButton::OnLevelUp);
    _listening = true;
    // Both conditions may already hold at this point, with no further event to reveal the button.
    Refresh();
}

void ShopButton::Refresh() {
    // Missing user data counts as level not reached, so the button stays hidden. With the tutorial
    // done, level 1 hides it and level 2 shows it.
    const bool levelReached = _userData && _userData->ShopLevel >= MIN_LEVEL;
    const bool restocked =
        _tutorialController && _tutorialController->IsTutorialCompleted(TutorialModule::Scripts::Tutorials::RESTOCK_TUTORIAL);
    gameObject()->SetActive(levelReached && restocked);
}

void ShopButton::OnTutorialCompleted(TutorialCompletedSignal) { Refresh(); }
void ShopButton::OnLevelUp() { Refresh(); }

void ShopButton::OnClick() {
    if (!_panelContainer) return;
    _panelContainer->GetPanel<ShopModule::Scripts::Runtime::ShopUIPanel>()->Display(ShopModule::Scripts::Runtime::ShopPanelTab::Product);
}

void ShopButton::Unsubscribe() {
    if (!_listening) return;
    if (auto* button = _button.Get()) button->onClick.RemoveListener(this, &ShopButton::OnClick);
    if (_signalTransceiver) _signalTransceiver->Unsubscribe<TutorialCompletedSignal>(this, &ShopButton::OnTutorialCompleted);
    if (_levelUpController) _levelUpController->OnLevelUpEvent.Unsubscribe(this, &ShopButton::OnLevelUp);
    _listening = false;
}

void ShopButton::OnDestroy() { Unsubscribe(); }

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
