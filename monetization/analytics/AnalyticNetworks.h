/*
 * Defines two independent contracts for analytics back ends, one for named events and one for ad
 * revenue, and the three networks built on them. Firebase and AppMetrica implement both, so the
 * manager can put the same object in its event list and its revenue list. Initialize hands each
 * event network a callback, and calling it is what moves that network from held events to direct
 * delivery.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monetization/ads/AdTypes.h"
#include "monetization/analytics/AnalyticsTypes.h"

namespace PyxMonetization::Scripts::Runtime::AnalyticsModule {

class IAnalyticNetwork {
public:
    virtual ~IAnalyticNetwork() = default;
    // onInitialized may be called before this returns or much later. Until it is called, the
    // manager holds the network's events and keeps only the newest ones.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual void SendEvent(const std::string& name) = 0;
    virtual void SendEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    // The manager's held and dropped counters look networks up by this text and stop at the first
    // match, so each event network needs its own name.
    virtual const char* Name() const = 0;
};

class IAdRevenueAnalyticNetwork {
public:
    virtual ~IAdRevenueAnalyticNetwork() = default;
    // The manager calls this without checking that the network is ready, so an implementation has
    // to cope with early calls itself, as Firebase does by returning.
    virtual void ReportAdRevenue(const AdModule::AdRevenueInfo& info) = 0;
};

// Firebase becomes ready when its dependency check reports the SDK available.
struct FirebaseInitializer {
    static bool IsInitialized();
    static void InitFirebase(std::function<void()> onInitialized);
};

class FirebaseAnalyticNetwork : public IAnalyticNetwork, public IAdRevenueAnalyticNetwork {
public:
    void Initialize(std::function<void()> onInitialized) override { FirebaseInitializer::InitFirebase(std::move(onInitialized)); }
    void SendEvent(const std::string& name) override;
    void SendEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    void ReportAdRevenue(const AdModule::AdRevenueInfo& info) override;
    const char* Name() const override { return "Firebase"; }
};

class AppMetricaAnalyticNetwork : public IAnalyticNetwork, public IAdRevenueAnalyticNetwork {
public:
    void Initialize(std::function<void()> onInitialized) override;
    void SendEvent(const std::string& name) override;
    void SendEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    // Not part of IAnalyticNetwork, so the manager has to find this class with a dynamic_cast
    // before it can send a path.
    void SendEvent(const std::string& name, const std::vector<std::string>& path);
    void ReportAdRevenue(const AdModule::AdRevenueInfo& info) override;
    const char* Name() const override { return "AppMetrica"; }

    // ["a","b","c"] gives {"a":{"b":"c"}}; each element is written as a JSON string.
    static std::string GetJsonFromParams(const std::vector<std::string>& path);
};

// Not an IAnalyticNetwork, so it has no Initialize and no event queue here.
class AdjustAnalyticNetwork : public IAdRevenueAnalyticNetwork {
public:
    void ReportAdRevenue(const AdModule::AdRevenueInfo& info) override;
};

}  // namespace PyxMonetization::Scripts::Runtime::AnalyticsModule
