#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/injection/IDisposable.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/ResourcePanelContainer.h"
#include "platform/async/Cancellation.h"
#include "platform/engine/Handle.h"
#include "store/tutorials/InGameTutorialInfoPanel.h"
#include "store/tutorials/TutorialCanvas.h"
#include "store/tutorials/TutorialController.h"
#include "store/tutorials/TutorialInfo.h"

namespace engine {
class Rigidbody;
}

namespace LumaroSimulator::TutorialModule::Scripts {

// The base of the nine tutorials. A runner registers itself with the controller when
// it is made (each concrete runner calls Register at the end of its constructor); it
// works out its step from the store's state whenever it starts. Its routines run on
// one cancellation source, cancelled when it completes or is disposed.
class TutorialRunner : public KorvelInjector::IDisposable {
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
    // Ends the routines; runners also remove their subscriptions here.
    void Dispose() override;

    // The overlay, made on first use.
    InGameTutorialInfoPanel* TutorialInfoPanel();
    void SetTutorialInfoPanel(InGameTutorialInfoPanel* panel) { _tutorialInfoPanel = panel; }

protected:
    // Only the hand, pulsing over the on-screen interaction button.
    void ShowHandInteractButton();
    void HideTutorialHand();
    TutorialCanvas* Canvas() const { return _tutorialCanvas.Get(); }
    // The token of the running tutorial's routines; CancelRoutines ends them.
    async::CancellationToken RoutineToken() const { return _routines.Token(); }
    void CancelRoutines();
    // A thrown or dropped box has settled (no body counts as settled).
    static bool IsAtRest(const engine::Rigidbody* body);

    // The chain: on every completion signal, a runner that is not completed and whose
    // requirements hold starts (OnAnyTutorialCompleted; runners may start later).
    void ListenForCompletions(std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> signalTransceiver);
    void StopListeningForCompletions();
    virtual void OnAnyTutorialCompleted(TutorialCompletedSignal signal);
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> _chainTransceiver;

    std::shared_ptr<TutorialController> _tutorialController;
    engine::Handle<TutorialCanvas> _tutorialCanvas;
    std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> _panelContainer;
    engine::Handle<InGameTutorialInfoPanel> _tutorialInfoPanel;
    std::optional<TutorialInfo> _interactInfo;
    async::CancellationTokenSource _routines;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
