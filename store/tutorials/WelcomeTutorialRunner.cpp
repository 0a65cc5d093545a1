/*
 * Drives the opening tutorial as a chain of steps numbered by _step: 0 before the start, 1 and 2
 * while a card waits for its click, 3 and 5 while a coroutine waits for look or move input, 4 and
 * 6 during the pause after that input, and -1 at the end. Each step prepares the canvas and the
 * panel, then leaves a callback or a coroutine behind that calls the next one.
 */
#include "store/tutorials/WelcomeTutorialRunner.h"

#include "framework/audio/AudioLibrary.h"
#include "platform/engine/GameObject.h"

namespace LumaroSimulator::TutorialModule::Scripts {

namespace {
// Compared with the squared length, so no square root is needed: the limit is a length of 0.00001.
// An input of (0.001, 0) gives 1e-6 and counts; (0.000001, 0) gives 1e-12 and does not.
constexpr float MIN_INPUT_SQUARED = 1e-10f;
bool NonZero(engine::Vector2 v) { return v.x * v.x + v.y * v.y >= MIN_INPUT_SQUARED; }
}  // namespace

WelcomeTutorialRunner::WelcomeTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                                             std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                                             std::shared_ptr<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerInputController> playerInputController,
                                             std::shared_ptr<Gameplay::AudioModule::IAudioService> audioService)
    : TutorialRunner(std::move(tutorialController), std::move(tutorialCanvas), std::move(panelContainer)),
      _playerInputController(std::move(playerInputController)),
      _audioService(std::move(audioService)) {
    _tutorialController->Register(this);
}

void WelcomeTutorialRunner::StartTutorial() {
    if (_step != 0 || IsCompleted()) return;
    TutorialCanvas* canvas = Canvas();
    // _step is still 0 here, so a start that finds no canvas or container can be tried again
    // later.
    if (!canvas || !_panelContainer) return;
    auto* panel = _panelContainer->GetPanel<WelcomeTutorialPanel>();
    panel->gameObject()->SetParent(canvas->gameObject(), false);
    _panel = panel;
    canvas->SetTint(0, true).SetRaycastBlocker(true).SetAssistantCanvasOnTop(true);
    StepOne();
}

void WelcomeTutorialRunner::StepOne() {
    _step = 1;
    Canvas()->SetButtonsAlpha(0).SetOthersAlpha(0).SetTint(TINT, false);
    _panel->OpenWelcomePanel([this] { StepTwo(); }).TogglePanel(true);
    if (_audioService) _audioService->PlayEffect(Gameplay::AudioModule::AudioLibrary::TUTORIAL_WELCOME, 1, 1, false);
}

void WelcomeTutorialRunner::StepTwo() {
    // The click listener stays attached, so a second click on the welcome card arrives with _step
    // at 2 and is ignored.
    if (_step != 1 || !_panel) return;
    _step = 2;
    _panel->CloseWelcomePanel().OpenAssistantTutorial([this] { StepThree(); });
    Canvas()->SetAssistantPanel(true).SetAssistantText("Objective").SetAssistantCanvasOnTop(true);
}

void WelcomeTutorialRunner::StepThree() {
    if (_step != 2 || !_panel) return;
    _step = 3;
    Canvas()->SetAssistantText("Take a look around!").SetButtonsAlpha(0).SetOthersAlpha(0).SetAssistantCanvasOnTop(true);
    _panel->OpenLookTutorial();
    // The blocker set in StartTutorial stays on through both cards and is lifted just before look
    // input is awaited.
    Canvas()->SetRaycastBlocker(false);
    LookStepAsync(RoutineToken()).Forget();
}

async::Task<> WelcomeTutorialRunner::LookStepAsync(async::CancellationToken token) {
    auto looked = async::WaitUntil([this] { return NonZero(_playerInputController->GetPlayerRotationInfo().LookInput); }, token);
    co_await looked;
    _step = 4;
    // Both delays count from this moment, not one after the other: the hint goes at 0.7 s and step
    // five opens at 2 s, which leaves 1.3 s without a hint.
    AfterDelayAsync(HINT_HIDE_DELAY, token, &WelcomeTutorialRunner::HideLookHint).Forget();
    AfterDelayAsync(NEXT_STEP_DELAY, token, &WelcomeTutorialRunner::StepFive).Forget();
}

// Waits in unscaled time, so the game's time scale does not stretch the pause, then calls the
// given member on this runner.
async::Task<> WelcomeTutorialRunner::AfterDelayAsync(float seconds, async::CancellationToken token, void (WelcomeTutorialRunner::*then)()) {
    auto delay = async::Delay(seconds, /*unscaled=*/true, token);
    co_await delay;
    (this->*then)();
}

void WelcomeTutorialRunner::HideLookHint() {
    if (_panel) _panel->CloseLookTutorial();
    Canvas()->SetAssistantPanel(false).SetTint(0, false);
}

void WelcomeTutorialRunner::StepFive() {
    _step = 5;
    Canvas()->SetAssistantPanel(true).SetAssistantText("Move Around").SetTint(TINT, false).ShowOnlyJoystick().SetAssistantCanvasOnTop(true);
    if (_panel) _panel->OpenMoveTutorial();
    MoveStepAsync(RoutineToken()).Forget();
}

async::Task<> WelcomeTutorialRunner::MoveStepAsync(async::CancellationToken token) {
    auto moved = async::WaitUntil([this] { return NonZero(_playerInputController->GetPlayerMoveInfo().MoveInput); }, token);
    co_await moved;
    _step = 6;
    AfterDelayAsync(HINT_HIDE_DELAY, token, &WelcomeTutorialRunner::HideMoveHint).Forget();
    // A call through a pointer to a virtual member still picks the override.
    AfterDelayAsync(NEXT_STEP_DELAY, token, &WelcomeTutorialRunner::CompleteTutorial).Forget();
}

void WelcomeTutorialRunner::HideMoveHint() {
    if (_panel) _panel->CloseMoveTutorial();
    Canvas()->SetTint(0, false);
}

void WelcomeTutorialRunner::CompleteTutorial() {
    if (_step == -1 || IsCompleted()) return;
    // Set before the cleanup, so a call that arrives during it or later returns at once.
    _step = -1;
    CancelRoutines();
    if (_panel) _panel->TogglePanel(false);
    if (TutorialCanvas* canvas = Canvas()) canvas->HideEverything();
    // The base class completes last, when the panel and the canvas are already put away.
    TutorialRunner::CompleteTutorial();
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
