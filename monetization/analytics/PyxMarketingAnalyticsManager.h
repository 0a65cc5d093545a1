#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "monetization/ads/AdTypes.h"
#include "platform/sdk/SdkEvent.h"

namespace PyxMonetization::Scripts::Runtime::AnalyticsModule {

class IMarketingAnalyticsSdk {
public:
    virtual ~IMarketingAnalyticsSdk() = default;
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual void SendRetentionData(int retention) = 0;
    virtual void SendDayOneTimeSpend(int value) = 0;
    virtual void SendAdWatchedEvent(AdModule::AdFormat adFormat, int value) = 0;
    virtual void SendLevelReachedEvent(int level) = 0;
};

// Over the Adjust attribution SDK; the milestones are only written to the log.
class AdjustMarketingAnalyticsSdk : public IMarketingAnalyticsSdk {
public:
    ~AdjustMarketingAnalyticsSdk() override;
    void Initialize(std::function<void()> onInitialized) override;
    void SendRetentionData(int retention) override;
    void SendDayOneTimeSpend(int value) override;
    void SendAdWatchedEvent(AdModule::AdFormat adFormat, int value) override;
    void SendLevelReachedEvent(int level) override;

private:
    sdk::SdkEvent<>::Token _token = 0;
    bool _subscribed = false;
};

// Marketing milestones from the kit's own counters. Every operation only queues
// its work on the main-thread dispatcher.
class PyxMarketingAnalyticsManager {
public:
    static void Initialize();
    static void CheckDayOneTimeSpend(bool isFocused);
    static void OnAdWatched(AdModule::AdFormat format);
    static void SetCurrentLevel(int level);
    // Replaces the SDK list before Initialize (tests).
    static void SetSdks(std::vector<std::shared_ptr<IMarketingAnalyticsSdk>> sdks);
};

class PyxMarketingAnalyticsManagerState {
public:
    bool initialized = false;
    std::vector<std::shared_ptr<IMarketingAnalyticsSdk>> MarketingAnalyticsSdks;
    std::int64_t _lastActivatedTime = 0;
    std::vector<int> MinutesVector{15, 30};
    std::shared_ptr<char> life = std::make_shared<char>();
};

}  // namespace PyxMonetization::Scripts::Runtime::AnalyticsModule
