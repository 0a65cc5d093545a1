/*
 * Logs how a run went: what was loaded, when the privacy policy and the splash were passed, how
 * each day ended, and what was saved. The run loop calls SceneLoaded once after the scene exists,
 * Frame after each frame, and Finished after the engine has quit. SceneLoaded also subscribes to
 * the signal bus, which brings in the splash and day events between frames. Boolean flags keep the
 * milestones to one line each and decide what Finished still has to say.
 */
#include "app/RunReport.h"

#include "framework/injection/Context.h"
#include "framework/persistence/OfflineDatabaseService.h"
#include "framework/persistence/SaveOutcome.h"
#include "framework/signals/SignalTransceiver.h"
#include "monetization/kit/PyxPlayerPreferences.h"
#include "platform/sdk/Simulation.h"
#include "store/boot/SplashFinishedSignal.h"
#include "store/economy/FloatingValue.h"

namespace app {
namespace {

using Bus = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
using LumaroSimulator::Scripts::Runtime::SplashModule::SplashFinishedSignal;

// Contexts without a container are skipped, so a non-null result can be asked for its container
// without another test. The first match wins.
KorvelInjector::Context* FindContext(engine::Engine& e, KorvelInjector::ContextType type) {
    for (auto* c : e.FindAll<KorvelInjector::Context>(true))
        if (c->ContextType() == type && c->KorvelContainer()) return c;
    return nullptr;
}

using KorvelGames::AnalyticsModule::Scripts::Runtime::AnalyticEventSignal;

// Two decimals are kept: 3.14159 gives "3.14 s".
std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

std::string Money(std::int32_t cents) { return LumaroSimulator::Scripts::FloatingValue(cents).GetCurrencyText(); }

}  // namespace

// The bus holds a raw pointer to this report, so it must be told before the report goes away. The
// bus is held weakly: if it has already been destroyed, or was never found, lock() gives null and
// there is nothing to undo. The cast restores the type that SceneLoaded stored.
RunReport::~RunReport() {
    if (auto bus = std::static_pointer_cast<Bus>(_bus.lock())) {
        bus->Unsubscribe<SplashFinishedSignal>(this, &RunReport::OnSplashFinished);
        bus->Unsubscribe<AnalyticEventSignal>(this, &RunReport::OnAnalyticEvent);
    }
}

// Has to run before the first Frame, which does nothing until _store is set here. Every lookup may
// come back empty, as in the demo scene, and then its part of the report is left out.
void RunReport::SceneLoaded() {
    auto* scene = _engine.ActiveScene();
    std::string line = "lumaro: scene \"" + (scene ? scene->name() : std::string("?")) + "\" loaded, " +
                       std::to_string(_engine.AllObjects(true).size()) + " objects";
    auto* project = FindContext(_engine, KorvelInjector::ContextType::Project);
    auto* sceneContext = FindContext(_engine, KorvelInjector::ContextType::Scene);
    _store = project != nullptr;  // the engine demo has no containers, no policy and no play to begin
    if (project) line += ", " + std::to_string(project->KorvelContainer()->SingleSpawnedInfos().size()) + " project services";
    if (sceneContext) line += ", " + std::to_string(sceneContext->KorvelContainer()->SingleSpawnedInfos().size()) + " scene services";
    engine::Log::Info(line);
    if (_store && PyxMonetization::Scripts::Runtime::ConsentSettings::PolicyAccepted()) {
        // Setting the flag also keeps Frame from announcing the same acceptance again with a time
        // of this run.
        _policyAcceptedReported = true;
        engine::Log::Info("lumaro: the privacy policy was accepted on an earlier launch");
    }
    if (sceneContext) {
        using KorvelGames::UserModule::Scripts::Runtime::UserData;
        auto* container = sceneContext->KorvelContainer().get();
        // Asking first avoids resolving a type that neither this container nor its parents know.
        // _userData then stays empty and ReportDay prints nothing.
        if (container->CanResolveWithParents(KorvelInjector::TypeOf<UserData>())) _userData = container->Resolve<UserData>();
    }
    if (project) {
        if (auto bus = project->KorvelContainer()->Resolve<Bus>()) {
            bus->Subscribe<SplashFinishedSignal>(this, &RunReport::OnSplashFinished);
            bus->Subscribe<AnalyticEventSignal>(this, &RunReport::OnAnalyticEvent);
            // Kept only for the destructor.
            _bus = bus;
        }
    }
}

// Polls the policy state, and each flag lets its message through once. A policy accepted on an
// earlier launch produces neither line, because SceneLoaded has set the flag and accepted is
// already true.
void RunReport::Frame() {
    using PyxMonetization::Scripts::Runtime::ConsentSettings;
    if (!_store) return;
    const bool accepted = ConsentSettings::PolicyAccepted();
    // An accepted policy is not asked again, so its panel is no longer looked for.
    if (!_policyShownReported && !accepted && _engine.FindObject("AcceptButton")) {
        _policyShownReported = true;
        engine::Log::Info("lumaro: the privacy policy is shown; the splash waits until it is accepted "
                          "(in the window, or start with a data folder whose preferences.json holds \"PrivacyPolicy\": 1)");
    }
    if (!_policyAcceptedReported && accepted) {
        _policyAcceptedReported = true;
        engine::Log::Info("lumaro: privacy policy accepted at " + Seconds(_engine.unscaledTime()));
    }
}

void RunReport::OnSplashFinished(SplashFinishedSignal) {
    // Finished reads this flag to decide whether play ever began.
    _splashFinished = true;
    engine::Log::Info("lumaro: splash finished at " + Seconds(_engine.unscaledTime()) + ", play begins");
}

void RunReport::OnAnalyticEvent(AnalyticEventSignal signal) {
    // Of all analytic events only this name matters here, and it triggers the day's summary.
    if (signal.AnalyticEventData.Name == "day_completed") ReportDay("ended");
}

void RunReport::ReportDay(const char* when) const {
    if (!_userData) return;
    const auto& d = _userData->userDayInfo;
    // A closed store is told apart by its clock: steps already counted mean that the day is over,
    // zero means that it has not started.
    std::string state = d.IsStoreOpen ? "open" : (d.ElapsedTimeAfterStoreOpened > 0 ? "closed for the night" : "not opened yet");
    // Profit is a plain sum, so costs are expected as negative cents: an income of 50000 and a
    // cost of -12000 give 38000.
    engine::Log::Info("lumaro: day " + std::to_string(d.Day) + " " + when + ": " + std::to_string(d.CustomerCount) + " customers served, income " +
                      Money(d.Income) + ", costs " + Money(d.TotalCost) + " (supplies " + Money(d.SupplyCosts) + "), profit " +
                      Money(d.Income + d.TotalCost) + "; store " + state + ", clock at " + std::to_string(d.ElapsedTimeAfterStoreOpened) +
                      " of 720 steps; wallet " + Money(_userData->wallet.Money) + "; " + std::to_string(CustomersCarrying()) +
                      " customers in the store with products");
}

// Relies on ReportDay having checked _userData. A missing record list counts as no customers, and
// a customer whose product list is missing or empty is not counted.
int RunReport::CustomersCarrying() const {
    int carrying = 0;
    if (const auto& records = _userData->customerUserData.CustomerUserDataInfos)
        for (const auto& record : *records)
            if (record.ProductIds && !record.ProductIds->empty()) ++carrying;
    return carrying;
}

// Meant to be called after the engine has quit, since it reads the last save's outcome and the
// file that the save left behind.
void RunReport::Finished() {
    ReportDay("so far");
    using KorvelGames::BaseProject::DatabaseModule::OfflineDatabaseService;
    std::string save = OfflineDatabaseService::USER_SAVE_PATH();
    // A negative size is taken to mean that there is no file; an empty file still counts as one.
    long long size = engine::Storage::FileSize(save);
    const auto* outcome = _engine.FindService<KorvelGames::UserModule::Scripts::Runtime::SaveOutcome>();
    // The failure is tested before the size, because an older save may still be on disk and would
    // otherwise be reported as this run's. With no recorded failure and no file, nothing is
    // logged.
    if (outcome && !outcome->lastSucceeded)
        engine::Log::Error("lumaro: the game was NOT saved at quit (" + outcome->lastError + "); " +
                           (size >= 0 ? "the previous save " + save + " is kept" : std::string("there is no save file")));
    else if (size >= 0)
        engine::Log::Info("lumaro: saved game " + save + " (" + std::to_string(size) + " bytes)");

    if (const auto* sim = _engine.FindService<sdk::Simulation>()) {
        long long events = 0;
        std::string summary;
        for (auto& [name, n] : sim->RecordedCounts()) {
            events += n;
            // The comma goes in front of every entry but the first, giving for example "a 2, b 1".
            summary += (summary.empty() ? "" : ", ") + name + " " + std::to_string(n);
        }
        if (events > 0)
            engine::Log::Info("lumaro: " + std::to_string(events) + " network events this run (" + summary + "), logged in " + sim->EventLogPath());
    }
    // Says nothing for the demo, nor when the policy was accepted but the run ended before the
    // splash did.
    if (_store && !_splashFinished && !_policyAcceptedReported) engine::Log::Info("lumaro: play did not begin (the privacy policy was not accepted)");
}

}  // namespace app
