/*
 * Turns game events into calls on the kit's analytics manager. An event arrives as a signal or
 * through PushEvent, and AnalyticsController hands it to each service in turn. NoxAnalyticsService
 * reshapes level and day events into a name with a path of values, and sends the rest as name and
 * parameters. The lookups on AnalyticEventData throw for malformed events, and Push catches that,
 * logs it and drops the event.
 */
#include "monetization/fronts/AnalyticsServices.h"

#include <stdexcept>

#include "monetization/analytics/PyxAnalyticsManager.h"
#include "platform/engine/Log.h"

namespace KorvelGames::AnalyticsModule::Scripts::Runtime {

namespace Kit = PyxMonetization::Scripts::Runtime::AnalyticsModule;

std::vector<std::pair<std::string, std::string>> AnalyticEventData::ConvertToDictionary() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!EventParameters) return out;
    for (auto& p : *EventParameters) {
        // A linear search keeps parameter order and finds repeats: level=1 followed by level=2
        // throws at the second.
        for (auto& [k, v] : out)
            if (k == p.Key) throw std::invalid_argument("the parameter \"" + p.Key + "\" is repeated");
        out.emplace_back(p.Key, p.Value);
    }
    return out;
}

// The reference points into this event's own list, so it is valid only while the event lives and
// the list is unchanged.
const std::string& AnalyticEventData::GetEventParameterValueByKey(const std::string& key) const {
    if (EventParameters)
        for (auto& p : *EventParameters)
            if (p.Key == key) return p.Value;
    throw std::out_of_range("the parameter \"" + key + "\" is missing");
}

bool AnalyticEventData::ContainsEventParameter(const std::string& key) const {
    if (!EventParameters) return false;
    for (auto& p : *EventParameters)
        if (p.Key == key) return true;
    return false;
}

void NoxAnalyticsService::Push(const AnalyticEventData& e) {
    engine::Log::Info("ZADEZ ANALYTIC SERVICE : " + e.Name);
    using L = EventNames::Level;
    try {
        if (e.Name == L::LEVEL_PROGRESSION) {
            // The outcome itself becomes the event name; finish_result wins over the status, and
            // having neither throws. With level=5 and finish_result=win, the event is "win" with
            // path 5, 5.
            const std::string& name = e.ContainsEventParameter(L::FINISH_RESULT) ? e.GetEventParameterValueByKey(L::FINISH_RESULT) : e.GetEventParameterValueByKey(L::LEVEL_STATUS);
            const std::string& level = e.GetEventParameterValueByKey(L::LEVEL);
            // Without a reason the level is repeated, so the path has two entries either way.
            const std::string& second = e.ContainsEventParameter(L::FINISH_REASON) ? e.GetEventParameterValueByKey(L::FINISH_REASON) : level;
            Kit::PyxAnalyticsManager::SendAppMetricaEvent(name, {level, second});
        } else if (e.Name == L::DAY_COMPLETED) {
            std::vector<std::string> path;
            if (e.EventParameters)
                for (auto& p : *e.EventParameters) {
                    // Each value goes in twice, so a single day=3 gives the path 3, 3. Keys are
                    // not looked at.
                    path.push_back(p.Value);
                    path.push_back(p.Value);
                }
            // Thrown to reach the handler below, so an event without values is logged and not
            // sent.
            if (path.empty()) throw std::out_of_range("the event has no parameter");
            Kit::PyxAnalyticsManager::SendAppMetricaEvent(L::DAY_COMPLETED, path);
        } else if (e.EventParameters) {
            Kit::PyxAnalyticsManager::SendEvent(e.Name, e.ConvertToDictionary());
        } else {
            Kit::PyxAnalyticsManager::SendEvent(e.Name);
        }
    } catch (const std::exception& error) {
        // Catching here keeps one bad event from stopping the controller's loop before later
        // services have seen it.
        engine::Log::Error("ZADEZ ANALYTIC SERVICE : the event \"" + e.Name + "\" is skipped: " + error.what());
    }
}

AnalyticsController::AnalyticsController(KorvelInjector::Array<IAnalyticService> analyticsServices, std::shared_ptr<SignalTransceiver> signalBus)
    : _analyticsServices(std::move(analyticsServices)), _signalBus(std::move(signalBus)) {
    if (_signalBus) {
        // The bus is given this object's address, so UnsubscribeFromEvents has to run before the
        // object goes away.
        _signalBus->Subscribe<AnalyticEventSignal>(this, &AnalyticsController::OnAnalyticEvent);
        _subscribed = true;
    }
}

void AnalyticsController::OnAnalyticEvent(AnalyticEventSignal signal) { PushEvent(signal.AnalyticEventData); }

void AnalyticsController::PushEvent(const AnalyticEventData& data) {
    for (auto& s : _analyticsServices) s->Push(data);
}
void AnalyticsController::Identify(const std::string& id) {
    for (auto& s : _analyticsServices) s->Identify(id);
}
void AnalyticsController::SetUserProperty(const std::string& key, const std::string& value) {
    for (auto& s : _analyticsServices) s->SetUserProperty(key, value);
}

void AnalyticsController::UnsubscribeFromEvents() {
    if (!_subscribed) return;
    // Cleared first, so a second call returns early. The flag is set only with a non-null bus,
    // which makes the next line's access valid.
    _subscribed = false;
    _signalBus->Unsubscribe<AnalyticEventSignal>(this, &AnalyticsController::OnAnalyticEvent);
}

// The service is bound under its interface too, which lets the controller receive it in its array.
void AnalyticsInstaller::Install(KorvelInjector::KorvelContainer& container) {
    container.BindInterfacesAndSelf<NoxAnalyticsService>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    container.BindInterfacesAndSelf<AnalyticsController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
}

}  // namespace KorvelGames::AnalyticsModule::Scripts::Runtime
