#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/injection/IDisposable.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/UserData.h"
#include "framework/signals/SignalTransceiver.h"
#include "store/boot/SplashFinishedSignal.h"
#include "store/tutorials/TutorialCompletedSignal.h"
#include "store/tutorials/Tutorials.h"

namespace LumaroSimulator::TutorialModule::Scripts {

class TutorialRunner;

// Records completed tutorials and starts the chain once the splash has ended. Other
// modules gate on IsTutorialCompleted with the ids of Tutorials.
class TutorialController : public KorvelInjector::IDisposable {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData>,
                                        std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver>>::
        Answers<KorvelInjector::IDisposable>;

    TutorialController(std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData,
                       std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> signalTransceiver);

    // Adds a runner under its id; a second runner with the same id is an error.
    void Register(TutorialRunner* runner);
    // Starts the first runner, in registration order, that is not completed and whose
    // requirements hold.
    void CheckAllTutorials();

    bool IsTutorialCompleted(std::int32_t tutorialId) const;
    // Records the id and fires TutorialCompletedSignal; an id already recorded is
    // left alone (no second entry, no second signal).
    void CompleteTutorial(std::int32_t tutorialId);

    void Dispose() override;

private:
    void OnSplashFinished(LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal signal);

    std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> _userData;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver> _signalTransceiver;
    std::vector<std::pair<std::int32_t, TutorialRunner*>> _runners;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
