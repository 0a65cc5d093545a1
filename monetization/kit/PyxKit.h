#pragma once
#include <memory>
#include <string_view>
#include <thread>

#include "monetization/kit/PyxMainThreadDispatcher.h"

namespace engine {
class Engine;
}

namespace PyxMonetization::Scripts::Runtime {

class PyxMonetizationEntryState;
namespace AdModule {
class PyxAdManagerState;
}
namespace AnalyticsModule {
class PyxAnalyticsManagerState;
class PyxMarketingAnalyticsManagerState;
}  // namespace AnalyticsModule
namespace ConsentModule {
class ConsentManagerState;
}
namespace ConnectivityModule {
class NoInternetPanelCheckerState;
}

// The one owner of the kit's state. The kit's managers are static fronts that
// forward to the current root; a root belongs to one engine and is reset when
// that engine goes away (or by Reset), so nothing carries over between runs.
//
// Threads: the thread that creates the root is the main thread. SDK callbacks
// may arrive elsewhere; the adapters move them to the main thread through the
// dispatcher. A manager called on another thread logs an error and re-dispatches
// the call to the main thread (in every build).
class PyxKit {
public:
    // Replaces the current root with a new one on the current engine.
    static PyxKit& Create();
    static PyxKit* Current();
    // The current root, created when there is none (main thread only).
    static PyxKit& Get();
    // Stops the SDK threads, then destroys the root.
    static void Reset();

    ~PyxKit();
    PyxKit(const PyxKit&) = delete;
    PyxKit& operator=(const PyxKit&) = delete;

    bool IsMainThread() const { return std::this_thread::get_id() == _mainThread; }
    // True on the main thread; otherwise logs an error naming the operation.
    bool CheckMainThread(std::string_view operation) const;
    engine::Engine* Engine() const { return _engine; }

    PyxMainThreadDispatcher::Instance& Dispatcher() { return _dispatcher; }
    PyxMonetizationEntryState& Entry();
    AdModule::PyxAdManagerState& AdManager();
    AnalyticsModule::PyxAnalyticsManagerState& Analytics();
    AnalyticsModule::PyxMarketingAnalyticsManagerState& MarketingAnalytics();
    ConsentModule::ConsentManagerState& Consent();
    ConnectivityModule::NoInternetPanelCheckerState& NoInternet();

private:
    PyxKit();

    std::thread::id _mainThread;
    engine::Engine* _engine = nullptr;
    PyxMainThreadDispatcher::Instance _dispatcher;
    std::unique_ptr<PyxMonetizationEntryState> _entry;
    std::unique_ptr<AdModule::PyxAdManagerState> _ads;
    std::unique_ptr<AnalyticsModule::PyxAnalyticsManagerState> _analytics;
    std::unique_ptr<AnalyticsModule::PyxMarketingAnalyticsManagerState> _marketing;
    std::unique_ptr<ConsentModule::ConsentManagerState> _consent;
    std::unique_ptr<ConnectivityModule::NoInternetPanelCheckerState> _noInternet;
};

}  // namespace PyxMonetization::Scripts::Runtime
