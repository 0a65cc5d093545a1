/*
 * Holds pointers to two card buttons and two hint objects and lets a caller show or hide them. It
 * keeps no step of its own, so the order of the calls is the caller's business.
 */
#pragma once
#include <functional>

#include "framework/ui/UIPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Selectable.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// The first tutorial's cards (welcome and assistant) and its look and move hints.
class WelcomeTutorialPanel : public LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel {
public:
    // The panel does not delete these objects. Null means that the part is absent.
    struct References {
        engine::ui::Button* welcomePanel = nullptr;
        engine::ui::Button* assistantTutorial = nullptr;
        engine::GameObject* lookTutorial = nullptr;
        engine::GameObject* moveTutorial = nullptr;
    };
    // Replaces all four pointers at once, so a field not filled in becomes null.
    void SetReferences(const References& references) { _refs = references; }
    const References& GetReferences() const { return _refs; }

    WelcomeTutorialPanel& OpenWelcomePanel(std::function<void()> onClick);
    WelcomeTutorialPanel& CloseWelcomePanel();
    WelcomeTutorialPanel& OpenAssistantTutorial(std::function<void()> onClick);
    WelcomeTutorialPanel& OpenLookTutorial();
    void CloseLookTutorial();
    void OpenMoveTutorial();
    void CloseMoveTutorial();

private:
    References _refs;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
