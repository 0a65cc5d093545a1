#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monetization/analytics/AnalyticNetworks.h"

namespace PyxMonetization::Scripts::Runtime::AnalyticsModule {

// The analytics fan-out. The three sends may be called from any thread: they only
// queue their work on the kit's main-thread dispatcher.
class PyxAnalyticsManager {
public:
    // Events held for a network that is not ready yet: the newest are kept.
    static constexpr std::size_t MAX_HELD_EVENTS = 1000;

    struct SentEventData {
        std::string EventName;
        std::optional<AnalyticsParameters> Parameters;
        std::optional<std::vector<std::string>> AppMetricaParameters;
    };

    static void Initialize();
    static void SendEvent(const std::string& eventName, const std::optional<AnalyticsParameters>& parameters = std::nullopt);
    static void SendAppMetricaEvent(const std::string& eventName, const std::vector<std::string>& parameters);
    static void ReportAdRevenue(const AdModule::AdRevenueInfo& info);

    // Diagnostics and tests.
    static std::size_t HeldEventCount(const std::string& networkName);
    static std::size_t DroppedEventCount(const std::string& networkName);
    static std::string RamSizeText();
};

class PyxAnalyticsManagerState {
public:
    bool initialized = false;
    bool firebaseInitialized = false;
    std::vector<std::shared_ptr<IAnalyticNetwork>> _analyticNetworks;
    std::vector<IAnalyticNetwork*> _initializedAnalyticNetworks;
    std::vector<std::shared_ptr<IAdRevenueAnalyticNetwork>> _adRevenueAnalyticNetworks;
    std::map<IAnalyticNetwork*, std::deque<PyxAnalyticsManager::SentEventData>> SentEvents;
    std::map<IAnalyticNetwork*, std::size_t> droppedEvents;
    // Work that arrived before Initialize created the networks, in order.
    std::deque<std::function<void(PyxAnalyticsManagerState&)>> beforeStart;
    std::shared_ptr<char> life = std::make_shared<char>();
};

}  // namespace PyxMonetization::Scripts::Runtime::AnalyticsModule
