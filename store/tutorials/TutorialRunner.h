#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/ui/ResourcePanelContainer.h"
#include "platform/engine/Handle.h"
#include "store/tutorials/InGameTutorialInfoPanel.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialController.h"
#include "store/tutorials/TutorialInfo.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// The base of the nine tutorials. A runner registers itself with the controller when
// it is made; it works out its step from the store's state whenever it starts.
class TutorialRunner {
public:
    static constexpr float INTERACT_HAND_ROTATION = 30;
    static constexpr float INTERACT_HAND_WIDTH = 185;

    TutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                   std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer);
    virtual ~TutorialRunner() = default;
    TutorialRunner(const TutorialRunner&) = delete;
    TutorialRunner& operator=(const TutorialRunner&) = delete;

    virtual std::int32_t TutorialId() const = 0;
    virtual bool AreRequirementsMet() = 0;
    virtual void StartTutorial() = 0;
    // Overrides clean up first and end with the base, which records the completion.
    virtual void CompleteTutorial();

    bool IsCompleted() const;

    // The overlay, made on first use.
    InGameTutorialInfoPanel* TutorialInfoPanel();
    void SetTutorialInfoPanel(InGameTutorialInfoPanel* panel) { _tutorialInfoPanel = panel; }

protected:
    // Only the hand, pulsing over the on-screen interaction button.
    void ShowHandInteractButton();
    void HideTutorialHand();
    TutorialCanvas* Canvas() const { return _tutorialCanvas.Get(); }

    std::shared_ptr<TutorialController> _tutorialController;
    engine::Handle<TutorialCanvas> _tutorialCanvas;
    std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> _panelContainer;
    engine::Handle<InGameTutorialInfoPanel> _tutorialInfoPanel;
    std::optional<TutorialInfo> _interactInfo;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
