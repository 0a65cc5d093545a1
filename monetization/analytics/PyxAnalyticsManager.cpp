/*
 * Fans events and ad revenue out to the analytics networks and keeps early work until it can be
 * delivered. A send is queued on the main-thread dispatcher; if the networks do not exist yet, the
 * job waits in beforeStart until Initialize. Once they exist, an event goes straight to a ready
 * network and into a bounded queue for one that is not. A network's ready callback flushes its
 * queue, oldest first. All of this state lives in the kit, and its life token stops callbacks that
 * outlast it.
 */
#include "monetization/analytics/PyxAnalyticsManager.h"

#include <cstdio>

#include "monetization/kit/PyxKit.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "monetization/kit/PyxPlayerPreferences.h"
#include "platform/engine/Log.h"

namespace PyxMonetization::Scripts::Runtime::AnalyticsModule {

namespace {
using State = PyxAnalyticsManagerState;
State& S() { return PyxKit::Get().Analytics(); }

// Networks are matched by address, not by name.
bool IsReady(State& s, IAnalyticNetwork* n) {
    for (auto* r : s._initializedAnalyticNetworks)
        if (r == n) return true;
    return false;
}

void Deliver(IAnalyticNetwork& n, const PyxAnalyticsManager::SentEventData& e) {
    // A path event takes priority over plain parameters, and a network other than AppMetrica sends
    // nothing for it.
    if (e.AppMetricaParameters) {
        if (auto* appMetrica = dynamic_cast<AppMetricaAnalyticNetwork*>(&n)) appMetrica->SendEvent(e.EventName, *e.AppMetricaParameters);
    } else if (e.Parameters) {
        n.SendEvent(e.EventName, *e.Parameters);
    } else {
        n.SendEvent(e.EventName);
    }
}

void Hold(State& s, IAnalyticNetwork* n, PyxAnalyticsManager::SentEventData e) {
    auto& list = s.SentEvents[n];
    list.push_back(std::move(e));
    // With a limit of 1000, the 1001st event is appended first and then the oldest is removed,
    // leaving 1000.
    if (list.size() > PyxAnalyticsManager::MAX_HELD_EVENTS) {
        list.pop_front();
        std::size_t& dropped = s.droppedEvents[n];
        // The post-increment compares the old count, so only a network's first drop writes a
        // warning while the total keeps rising.
        if (dropped++ == 0) engine::Log::Warning(std::string("Analytics: ") + n->Name() + " is not ready; its oldest held events are being dropped");
    }
}

void OnNetworkReady(IAnalyticNetwork* n) {
    auto& s = S();
    if (!PyxPlayerPreferences::IsDeviceDataSent.Get()) {
        std::weak_ptr<char> life = s.life;
        PyxMainThreadDispatcher::Dispatch([n, life] {
            if (life.expired()) return;
            n->SendEvent("DeviceInfo", AnalyticsParameters{{"RamSize", PyxAnalyticsManager::RamSizeText() + " GB"}});
        });
        // Set as soon as the event is queued, so the next network to become ready does not queue a
        // second one.
        PyxPlayerPreferences::IsDeviceDataSent.Set(true);
    }
    // A repeated ready callback stops here, which keeps the ready list free of duplicates.
    if (IsReady(s, n)) return;
    s._initializedAnalyticNetworks.push_back(n);
    auto it = s.SentEvents.find(n);
    if (it == s.SentEvents.end()) return;
    // The queue is taken out of the map before delivery, so the loop runs over a local list that a
    // new Hold cannot change, and the held count drops to zero.
    auto held = std::move(it->second);
    s.SentEvents.erase(it);
    for (auto& e : held) Deliver(*n, e);
}

template <class F>
void Queue(F&& job) {
    // Before the networks exist (a new game's first events fire while the first scene
    // is built, before the kit runs) the work waits, in order, for Initialize.
    auto run = [job = std::forward<F>(job)](State& s) mutable {
        if (s.initialized) {
            job(s);
            return;
        }
        s.beforeStart.push_back(std::move(job));
        // Counts jobs, not events per network, and drops the oldest job without adding to
        // droppedEvents.
        if (s.beforeStart.size() > PyxAnalyticsManager::MAX_HELD_EVENTS) s.beforeStart.pop_front();
    };
    PyxKit* kit = PyxKit::Current();
    // No kit means no life token to watch. S() is therefore called only when the job runs on the
    // dispatcher, never on the calling thread.
    if (!kit) {
        PyxMainThreadDispatcher::Dispatch([run = std::move(run)]() mutable { run(S()); });
        return;
    }
    // If this kit's state is gone when the job's turn comes, the job is discarded and S() is not
    // called.
    std::weak_ptr<char> life = kit->Analytics().life;
    PyxMainThreadDispatcher::Dispatch([life, run = std::move(run)]() mutable {
        if (!life.expired()) run(S());
    });
}
}  // namespace

void PyxAnalyticsManager::Initialize() {
    auto& s = S();
    if (s.initialized) return;
    s.initialized = true;
    auto firebase = std::make_shared<FirebaseAnalyticNetwork>();
    auto appMetrica = std::make_shared<AppMetricaAnalyticNetwork>();
    s._analyticNetworks = {firebase, appMetrica};
    s._adRevenueAnalyticNetworks = {firebase, std::make_shared<AdjustAnalyticNetwork>(), appMetrica};
    std::weak_ptr<char> life = s.life;
    // Loops over a copy of the list, because a network may call back during Initialize. The raw
    // pointer stays valid while the state owns the networks, which the life check covers.
    for (auto& n : std::vector<std::shared_ptr<IAnalyticNetwork>>(s._analyticNetworks)) {
        IAnalyticNetwork* raw = n.get();
        n->Initialize([raw, life] {
            if (!life.expired()) OnNetworkReady(raw);
        });
    }
    // Runs only after the networks were initialized: AppMetrica is ready by now and gets these
    // events directly, while Firebase's are held if its check is still pending.
    auto waiting = std::move(s.beforeStart);
    s.beforeStart.clear();
    for (auto& job : waiting) job(s);
}

void PyxAnalyticsManager::SendEvent(const std::string& eventName, const std::optional<AnalyticsParameters>& parameters) {
    Queue([eventName, parameters](State& s) {
        for (auto& n : s._analyticNetworks) {
            // Built anew for each network, because Hold moves it away.
            SentEventData e{eventName, parameters, std::nullopt};
            if (IsReady(s, n.get()))
                Deliver(*n, e);
            else
                Hold(s, n.get(), std::move(e));
        }
    });
}

void PyxAnalyticsManager::SendAppMetricaEvent(const std::string& eventName, const std::vector<std::string>& parameters) {
    Queue([eventName, parameters](State& s) {
        for (auto& n : s._analyticNetworks) {
            if (!dynamic_cast<AppMetricaAnalyticNetwork*>(n.get())) continue;
            SentEventData e{eventName, std::nullopt, parameters};
            if (IsReady(s, n.get()))
                Deliver(*n, e);
            else
                Hold(s, n.get(), std::move(e));
        }
    });
}

void PyxAnalyticsManager::ReportAdRevenue(const AdModule::AdRevenueInfo& info) {
    Queue([info](State& s) {
        for (auto& n : s._adRevenueAnalyticNetworks) n->ReportAdRevenue(info);
    });
}

// Returns 0 both for an unknown name and for a network with nothing held.
std::size_t PyxAnalyticsManager::HeldEventCount(const std::string& networkName) {
    auto& s = S();
    for (auto& [n, list] : s.SentEvents)
        if (networkName == n->Name()) return list.size();
    return 0;
}

// The count is not reset when the held events are flushed.
std::size_t PyxAnalyticsManager::DroppedEventCount(const std::string& networkName) {
    auto& s = S();
    for (auto& [n, count] : s.droppedEvents)
        if (networkName == n->Name()) return count;
    return 0;
}

std::string PyxAnalyticsManager::RamSizeText() {
    char text[32];
    // Prints up to seven significant digits without trailing zeros: 8 gives "8" and 7.5 gives
    // "7.5".
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(PyxMonetizationEntry::RamSize()));
    return text;
}

}  // namespace PyxMonetization::Scripts::Runtime::AnalyticsModule
