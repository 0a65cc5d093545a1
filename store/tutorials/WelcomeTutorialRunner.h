/*
 * Declares the runner that leads the player through the opening tutorial and completes it without
 * outside help. StartTutorial is the way in; after it the private steps call one another through
 * button callbacks and coroutines, with _step and _panel as their shared state. CompleteTutorial
 * is the way out and may also be called from outside.
 */
#pragma once
#include <memory>

#include "framework/audio/IAudioService.h"
#include "platform/async/Task.h"
#include "store/player/PlayerInputController.h"
#include "store/tutorials/TutorialRunner.h"
#include "store/tutorials/WelcomeTutorialPanel.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// Tutorial 1: the welcome and assistant cards, then looking around and moving.
class WelcomeTutorialRunner : public TutorialRunner {
public:
    // Tint strength while a card or hint is up; the steps set it back to 0 between hints.
    static constexpr float TINT = 0.7f;
    // In seconds, and counted from the same input as NEXT_STEP_DELAY. It must stay the smaller of
    // the two, or hiding the look hint would also put away the assistant panel that step five has
    // just shown.
    static constexpr float HINT_HIDE_DELAY = 0.7f;
    static constexpr float NEXT_STEP_DELAY = 2.0f;

    using Inject = KorvelInjector::Ctor<std::shared_ptr<TutorialController>, std::shared_ptr<TutorialCanvas>,
                                        std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer>,
                                        std::shared_ptr<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerInputController>,
                                        std::shared_ptr<Gameplay::AudioModule::IAudioService>>::Answers<KorvelInjector::IDisposable>;

    WelcomeTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                          std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                          std::shared_ptr<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerInputController> playerInputController,
                          std::shared_ptr<Gameplay::AudioModule::IAudioService> audioService);

    std::int32_t TutorialId() const override { return Tutorials::OPENING_TUTORIAL; }
    // The opening tutorial waits for nothing.
    bool AreRequirementsMet() override { return true; }
    void StartTutorial() override;
    void CompleteTutorial() override;

private:
    void StepOne();
    void StepTwo();
    void StepThree();
    async::Task<> LookStepAsync(async::CancellationToken token);
    async::Task<> MoveStepAsync(async::CancellationToken token);
    async::Task<> AfterDelayAsync(float seconds, async::CancellationToken token, void (WelcomeTutorialRunner::*then)());
    void HideLookHint();
    void StepFive();
    void HideMoveHint();

    std::shared_ptr<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerInputController> _playerInputController;
    std::shared_ptr<Gameplay::AudioModule::IAudioService> _audioService;
    // Empty until StartTutorial fetches the panel; the steps after StepOne test it before use.
    engine::Handle<WelcomeTutorialPanel> _panel;
    // Goes up from 0 to 6 and ends at -1. It never returns to 0, so one runner plays the tutorial
    // at most once.
    int _step = 0;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
