#pragma once
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "store/boot/SplashFinishedSignal.h"

namespace app {

// Writes the milestones of a run to the log, so a headless run tells what happened:
// the scene and its containers, the privacy policy, the end of the splash, the save
// written at quit and what the simulated networks did.
class RunReport {
public:
    explicit RunReport(engine::Engine& engine) : _engine(engine) {}
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    void SceneLoaded();
    void Frame();
    void Finished();

private:
    void OnSplashFinished(LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal signal);

    engine::Engine& _engine;
    bool _policyShownReported = false;
    bool _policyAcceptedReported = false;
    bool _splashFinished = false;
    std::weak_ptr<void> _bus;
};

}  // namespace app
