#pragma once
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "framework/persistence/UserData.h"
#include "monetization/fronts/AnalyticsServices.h"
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
    // At each day's end (its summary opened) and at quit: the day's figures.
    void OnAnalyticEvent(KorvelGames::AnalyticsModule::Scripts::Runtime::AnalyticEventSignal signal);
    void ReportDay(const char* when) const;
    // Customers of the save still in the store with products (not yet paid for).
    int CustomersCarrying() const;

    engine::Engine& _engine;
    bool _policyShownReported = false;
    bool _policyAcceptedReported = false;
    bool _splashFinished = false;
    bool _store = false;
    std::weak_ptr<void> _bus;
    std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> _userData;
};

}  // namespace app
