/*
 * Switches the opening tutorial's cards and hints on and off through their game objects and hooks
 * the caller's callback to a card's button. A part whose reference is null is skipped, and its
 * callback is then never hooked. The methods that return the panel can be chained.
 */
#include "store/tutorials/WelcomeTutorialPanel.h"

#include "platform/engine/GameObject.h"

namespace LumaroSimulator::TutorialModule::Scripts {

WelcomeTutorialPanel& WelcomeTutorialPanel::OpenWelcomePanel(std::function<void()> onClick) {
    if (_refs.welcomePanel) {
        _refs.welcomePanel->gameObject()->SetActive(true);
        // Closing the card does not remove the listener, so the callback must itself cope with
        // being called again.
        _refs.welcomePanel->onClick.AddListener(std::move(onClick));
    }
    return *this;
}

WelcomeTutorialPanel& WelcomeTutorialPanel::CloseWelcomePanel() {
    if (_refs.welcomePanel) _refs.welcomePanel->gameObject()->SetActive(false);
    return *this;
}

WelcomeTutorialPanel& WelcomeTutorialPanel::OpenAssistantTutorial(std::function<void()> onClick) {
    if (_refs.assistantTutorial) {
        _refs.assistantTutorial->gameObject()->SetActive(true);
        _refs.assistantTutorial->onClick.AddListener(std::move(onClick));
    }
    return *this;
}

WelcomeTutorialPanel& WelcomeTutorialPanel::OpenLookTutorial() {
    // The assistant card has no close method; it goes away here, as the look hint takes its place.
    if (_refs.assistantTutorial) _refs.assistantTutorial->gameObject()->SetActive(false);
    if (_refs.lookTutorial) _refs.lookTutorial->SetActive(true);
    return *this;
}

void WelcomeTutorialPanel::CloseLookTutorial() {
    if (_refs.lookTutorial) _refs.lookTutorial->SetActive(false);
}

void WelcomeTutorialPanel::OpenMoveTutorial() {
    if (_refs.moveTutorial) _refs.moveTutorial->SetActive(true);
}

void WelcomeTutorialPanel::CloseMoveTutorial() {
    if (_refs.moveTutorial) _refs.moveTutorial->SetActive(false);
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
