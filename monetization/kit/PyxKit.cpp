#include "monetization/kit/PyxKit.h"

#include <atomic>
#include <string>

#include "monetization/ads/PyxAdManager.h"
#include "monetization/analytics/PyxAnalyticsManager.h"
#include "monetization/analytics/PyxMarketingAnalyticsManager.h"
#include "monetization/connectivity/NoInternetPanelChecker.h"
#include "monetization/consent/ConsentManager.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Sdk.h"

namespace PyxMonetization::Scripts::Runtime {

namespace {
std::atomic<PyxKit*> g_kit{nullptr};

// Lives as long as the engine the root was made on; the engine destroys its
// services newest first, so this goes before the SDK layer it depends on.
struct PyxKitLifetime {
    explicit PyxKitLifetime(engine::Engine& e) : engine(&e) {}
    ~PyxKitLifetime() {
        PyxKit* kit = g_kit.load();
        if (kit && kit->Engine() == engine) PyxKit::Reset();
    }
    engine::Engine* engine;
};
}  // namespace

PyxKit::PyxKit() : _mainThread(std::this_thread::get_id()), _engine(engine::Engine::CurrentOrNull()) {}

PyxKit::~PyxKit() {
    // Managers first (the ad adapters leave their SDK subscriptions), the queue last.
    _noInternet.reset();
    _consent.reset();
    _ads.reset();
    _marketing.reset();
    _analytics.reset();
    _entry.reset();
}

PyxKit& PyxKit::Create() {
    Reset();
    engine::Engine* e = engine::Engine::CurrentOrNull();
    // The SDK layer must exist before the lifetime guard, so that it outlives the kit.
    if (e) (void)sdk::Platform::DeviceMemoryMb();
    auto* kit = new PyxKit();
    PyxMainThreadDispatcher::AdoptEarlyWork(kit->_dispatcher);
    g_kit = kit;
    if (e) e->Service<PyxKitLifetime>();
    return *kit;
}

PyxKit* PyxKit::Current() { return g_kit.load(); }

PyxKit& PyxKit::Get() {
    if (PyxKit* kit = g_kit.load()) return *kit;
    return Create();
}

void PyxKit::Reset() {
    PyxKit* kit = g_kit.load();
    if (!kit) return;
    // No SDK thread may call into the kit while it goes away.
    if (kit->_engine && kit->_engine == engine::Engine::CurrentOrNull()) sdk::Sdk::Shutdown();
    g_kit = nullptr;
    delete kit;
}

bool PyxKit::CheckMainThread(std::string_view operation) const {
    if (IsMainThread()) return true;
    engine::Log::Error(std::string(operation) + " was called off the main thread; it is moved to the main thread");
    return false;
}

PyxMonetizationEntryState& PyxKit::Entry() {
    if (!_entry) _entry = std::make_unique<PyxMonetizationEntryState>();
    return *_entry;
}
AdModule::PyxAdManagerState& PyxKit::AdManager() {
    if (!_ads) _ads = std::make_unique<AdModule::PyxAdManagerState>();
    return *_ads;
}
AnalyticsModule::PyxAnalyticsManagerState& PyxKit::Analytics() {
    if (!_analytics) _analytics = std::make_unique<AnalyticsModule::PyxAnalyticsManagerState>();
    return *_analytics;
}
AnalyticsModule::PyxMarketingAnalyticsManagerState& PyxKit::MarketingAnalytics() {
    if (!_marketing) _marketing = std::make_unique<AnalyticsModule::PyxMarketingAnalyticsManagerState>();
    return *_marketing;
}
ConsentModule::ConsentManagerState& PyxKit::Consent() {
    if (!_consent) _consent = std::make_unique<ConsentModule::ConsentManagerState>();
    return *_consent;
}
ConnectivityModule::NoInternetPanelCheckerState& PyxKit::NoInternet() {
    if (!_noInternet) _noInternet = std::make_unique<ConnectivityModule::NoInternetPanelCheckerState>();
    return *_noInternet;
}

}  // namespace PyxMonetization::Scripts::Runtime
