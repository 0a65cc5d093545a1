#include "app/RunReport.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "framework/injection/Context.h"
#include "framework/persistence/OfflineDatabaseService.h"
#include "framework/persistence/SaveOutcome.h"
#include "framework/signals/SignalTransceiver.h"
#include "monetization/kit/PyxPlayerPreferences.h"
#include "store/boot/SplashFinishedSignal.h"

namespace app {
namespace {

using Bus = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;

KorvelInjector::Context* FindContext(engine::Engine& e, KorvelInjector::ContextType type) {
    for (auto* c : e.FindAll<KorvelInjector::Context>(true))
        if (c->ContextType() == type && c->KorvelContainer()) return c;
    return nullptr;
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

}  // namespace

RunReport::~RunReport() {
    if (auto bus = std::static_pointer_cast<Bus>(_bus.lock())) bus->Unsubscribe<SplashFinishedSignal>(this, &RunReport::OnSplashFinished);
}

void RunReport::SceneLoaded() {
    auto* scene = _engine.ActiveScene();
    std::string line = "lumaro: scene \"" + (scene ? scene->name() : std::string("?")) + "\" loaded, " +
                       std::to_string(_engine.AllObjects(true).size()) + " objects";
    auto* project = FindContext(_engine, KorvelInjector::ContextType::Project);
    auto* sceneContext = FindContext(_engine, KorvelInjector::ContextType::Scene);
    if (project) line += ", " + std::to_string(project->KorvelContainer()->SingleSpawnedInfos().size()) + " project services";
    if (sceneContext) line += ", " + std::to_string(sceneContext->KorvelContainer()->SingleSpawnedInfos().size()) + " scene services";
    engine::Log::Info(line);
    if (PyxMonetization::Scripts::Runtime::ConsentSettings::PolicyAccepted()) {
        _policyAcceptedReported = true;
        engine::Log::Info("lumaro: the privacy policy was accepted on an earlier launch");
    }
    if (project) {
        if (auto bus = project->KorvelContainer()->Resolve<Bus>()) {
            bus->Subscribe<SplashFinishedSignal>(this, &RunReport::OnSplashFinished);
            _bus = bus;
        }
    }
}

void RunReport::Frame() {
    using PyxMonetization::Scripts::Runtime::ConsentSettings;
    if (!_policyShownReported && _engine.FindObject("AcceptButton")) {
        _policyShownReported = true;
        engine::Log::Info("lumaro: the privacy policy is shown; the splash waits until it is accepted "
                          "(in the window, or start with a data folder whose preferences.json holds \"PrivacyPolicy\": 1)");
    }
    if (!_policyAcceptedReported && ConsentSettings::PolicyAccepted()) {
        _policyAcceptedReported = true;
        engine::Log::Info("lumaro: privacy policy accepted at " + Seconds(_engine.unscaledTime()));
    }
}

void RunReport::OnSplashFinished(SplashFinishedSignal) {
    _splashFinished = true;
    engine::Log::Info("lumaro: splash finished at " + Seconds(_engine.unscaledTime()) + ", play begins");
}

void RunReport::Finished() {
    using KorvelGames::BaseProject::DatabaseModule::OfflineDatabaseService;
    std::string save = OfflineDatabaseService::USER_SAVE_PATH();
    long long size = engine::Storage::FileSize(save);
    const auto* outcome = _engine.FindService<KorvelGames::UserModule::Scripts::Runtime::SaveOutcome>();
    if (outcome && !outcome->lastSucceeded)
        engine::Log::Error("lumaro: the game was NOT saved at quit (" + outcome->lastError + "); " +
                           (size >= 0 ? "the previous save " + save + " is kept" : std::string("there is no save file")));
    else if (size >= 0)
        engine::Log::Info("lumaro: saved game " + save + " (" + std::to_string(size) + " bytes)");

    std::ifstream in(engine::Storage::Combine(_engine.Config().dataDir, "sdk-events.jsonl"));
    std::map<std::string, int> bySdk;
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        ++lines;
        if (j.contains("sdk") && j["sdk"].is_string()) ++bySdk[j["sdk"].get<std::string>()];
    }
    if (lines > 0) {
        std::string summary;
        for (auto& [name, n] : bySdk) summary += (summary.empty() ? "" : ", ") + name + " " + std::to_string(n);
        engine::Log::Info("lumaro: sdk-events.jsonl holds " + std::to_string(lines) + " network events (" + summary + ")");
    }
    if (!_splashFinished && !_policyAcceptedReported) engine::Log::Info("lumaro: play did not begin (the privacy policy was not accepted)");
}

}  // namespace app
