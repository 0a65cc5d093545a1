/*
 * Keeps the ids of finished tutorials in the shared user record and chooses which registered
 * runner begins. The splash signal triggers one pass over the runners, so a runner has to be
 * registered before that signal to be considered in it. Later completions are added to the record
 * and announced on the bus.
 */
#include "store/tutorials/TutorialController.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "store/tutorials/TutorialRunner.h"

namespace LumaroSimulator::TutorialModule::Scripts {

using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;

TutorialController::TutorialController(std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData,
                                       std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> signalTransceiver)
    : _userData(std::move(userData)), _signalTransceiver(std::move(signalTransceiver)) {
    if (!_userData->tutorialUserInfo.CompletedTutorials) _userData->tutorialUserInfo.CompletedTutorials.emplace();
    _signalTransceiver->Subscribe<SplashFinishedSignal>(this, &TutorialController::OnSplashFinished);
    _subscribed = true;
}

void TutorialController::Register(TutorialRunner* runner) {
    const std::int32_t id = runner->TutorialId();
    // The search ends before the append, so a duplicate id throws and leaves the list unchanged.
    for (const auto& entry : _runners)
        if (entry.first == id) throw std::logic_error("TutorialController: a runner for tutorial " + std::to_string(id) + " is already registered");
    // Just the pointer is kept; the runner must stay alive while passes can still run.
    _runners.emplace_back(id, runner);
}

void TutorialController::CheckAllTutorials() {
    for (const auto& [id, runner] : _runners) {
        // Completion is tested first, so a finished runner is not asked for its requirements.
        if (IsTutorialCompleted(id) || !runner->AreRequirementsMet()) continue;
        runner->StartTutorial();
        // At most one tutorial starts per pass, even when several qualify.
        return;
    }
}

bool TutorialController::IsTutorialCompleted(std::int32_t tutorialId) const {
    const auto& completed = _userData->tutorialUserInfo.CompletedTutorials;
    return completed && std::find(completed->begin(), completed->end(), tutorialId) != completed->end();
}

void TutorialController::CompleteTutorial(std::int32_t tutorialId) {
    if (IsTutorialCompleted(tutorialId)) return;
    auto& completed = _userData->tutorialUserInfo.CompletedTutorials;
    if (!completed) completed.emplace();
    // The id is stored before the signal goes out, so a listener that calls IsTutorialCompleted in
    // its handler already sees this tutorial as done.
    completed->push_back(tutorialId);
    _signalTransceiver->Fire(TutorialCompletedSignal{tutorialId});
}

void TutorialController::Dispose() {
    if (!_subscribed) return;
    // Clearing the flag makes a second Dispose return early.
    _subscribed = false;
    _signalTransceiver->Unsubscribe<SplashFinishedSignal>(this, &TutorialController::OnSplashFinished);
}

void TutorialController::OnSplashFinished(SplashFinishedSignal) { CheckAllTutorials(); }

}  // namespace LumaroSimulator::TutorialModule::Scripts
