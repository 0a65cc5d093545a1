/*
 * Defines the event model, the services that consume it and the names both sides agree on. Game
 * code fills an AnalyticEventData, either pushing it directly or wrapping it in an
 * AnalyticEventSignal for the bus; the controller subscribes on construction and unsubscribes on
 * disposal. Keys are compared exactly, case included, so senders should use the constants and not
 * retype the text.
 */
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/injection/IDisposable.h"
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/signals/SignalTransceiver.h"

namespace KorvelGames::AnalyticsModule::Scripts::Runtime {

// Values are text, so numbers have to be converted before they are stored here.
class AnalyticEventParameter {
public:
    AnalyticEventParameter() = default;
    AnalyticEventParameter(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}
    std::string Key;
    std::string Value;
};

class AnalyticEventData {
public:
    AnalyticEventData() = default;
    AnalyticEventData(std::string name, std::optional<std::vector<AnalyticEventParameter>> parameters)
        : Name(std::move(name)), EventParameters(std::move(parameters)) {}

    std::string Name;
    // No list and an empty list differ: for an ordinary event, no list sends the name alone, while
    // an empty one sends the name with an empty parameter set.
    std::optional<std::vector<AnalyticEventParameter>> EventParameters;

    // In parameter order; a repeated key throws std::invalid_argument.
    std::vector<std::pair<std::string, std::string>> ConvertToDictionary() const;
    // The first parameter with the key; a missing key throws std::out_of_range.
    const std::string& GetEventParameterValueByKey(const std::string& key) const;
    // An absent list gives false, so this can be called before a lookup that would throw.
    bool ContainsEventParameter(const std::string& key) const;
};

using AnalyticEventDataRecord = AnalyticEventData;

// The bus message around one event.
struct AnalyticEventSignal {
    AnalyticEventSignal() = default;
    explicit AnalyticEventSignal(AnalyticEventDataRecord data) : AnalyticEventData(std::move(data)) {}
    // Takes a plain vector, so the list is present even when it is empty.
    AnalyticEventSignal(std::string name, std::vector<AnalyticEventParameter> parameters) : AnalyticEventData(AnalyticEventDataRecord(std::move(name), std::move(parameters))) {}
    // The member bears the name of its type, so the struct names the type through the alias
    // instead.
    AnalyticEventDataRecord AnalyticEventData;
};

// The controller calls services one after another and catches nothing itself, so an exception that
// leaves one of these methods keeps the remaining services from being called.
class IAnalyticService {
public:
    virtual ~IAnalyticService() = default;
    virtual void Push(const AnalyticEventData& analyticEventData) = 0;
    virtual void Identify(const std::string& id) = 0;
    virtual void SetUserProperty(const std::string& key, const std::string& value) = 0;
};

// Maps the game's events onto the kit's analytics fan-out.
class NoxAnalyticsService : public IAnalyticService {
public:
    using Inject = KorvelInjector::Ctor<>::Answers<IAnalyticService>;
    // A malformed event (repeated or missing key) is logged and skipped.
    void Push(const AnalyticEventData& analyticEventData) override;
    // User identity and properties stop here: the controller still forwards them, but this service
    // passes nothing to the kit.
    void Identify(const std::string&) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
};

// Fans each call out to the injected services and listens to the bus during its lifetime.
class AnalyticsController : public KorvelInjector::IDisposable {
public:
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;
    using Inject = KorvelInjector::Ctor<KorvelInjector::Array<IAnalyticService>, std::shared_ptr<SignalTransceiver>>::Answers<KorvelInjector::IDisposable>;

    // A null bus is allowed: the controller then works through direct calls only.
    AnalyticsController(KorvelInjector::Array<IAnalyticService> analyticsServices, std::shared_ptr<SignalTransceiver> signalBus);
    void PushEvent(const AnalyticEventData& analyticEventData);
    void Identify(const std::string& id);
    void SetUserProperty(const std::string& key, const std::string& value);
    // Can be called more than once, for example by hand and again through Dispose.
    void UnsubscribeFromEvents();
    void Dispose() override { UnsubscribeFromEvents(); }

private:
    // Private, so the bus gets it as a member pointer; it unwraps the signal and goes on through
    // PushEvent.
    void OnAnalyticEvent(AnalyticEventSignal signal);
    KorvelInjector::Array<IAnalyticService> _analyticsServices;
    std::shared_ptr<SignalTransceiver> _signalBus;
    // True only between a successful subscription and the first unsubscribe.
    bool _subscribed = false;
};

class AnalyticsInstaller : public KorvelInjector::IInstaller {
public:
    void Install(KorvelInjector::KorvelContainer& container) override;
};

// Event names grouped by feature, together with the parameter keys that level events are read by.
// The mixed casing is part of each text.
struct EventNames {
    struct Level {
        // Selects the special branch in Push and is not sent itself; the result or status value
        // takes its place as the name.
        static constexpr const char* LEVEL_PROGRESSION = "level_progression";
        static constexpr const char* LEVEL = "level";
        // Fallback for the event name when finish_result is absent; note the capital S.
        static constexpr const char* LEVEL_STATUS = "level_Status";
        static constexpr const char* FINISHED = "level_finished";
        static constexpr const char* FINISH_RESULT = "finish_result";
        // Optional second path entry; the level stands in when it is missing.
        static constexpr const char* FINISH_REASON = "finish_REASON";
        static constexpr const char* LEVEL_COMPLETED = "level_completed";
        static constexpr const char* STARTED = "level_started";
        // Used both to recognise the event and as the name sent on.
        static constexpr const char* DAY_COMPLETED = "day_completed";
    };
    struct GameEvent {
        static constexpr const char* EVENT_ID = "Event_Id";
    };
    struct LocalNotification {
        static constexpr const char* OPENED_WITH_LOCAL_NOTIFICATION = "opened_with_local_notification";
    };
    struct Meta {
        static constexpr const char* EARN_ASSET = "Earn_Asset";
    };
    struct Shop {
        static constexpr const char* SHOP_DETAIL_PANEL_VIEWED = "Shop_DetailPanel_Viewed";
        static constexpr const char* SHOP_DETAIL_PANEL_CLOSED = "Shop_DetailPanel_Closed";
        static constexpr const char* SHOP_DETAIL_PANEL_PACK_PRESSED = "Shop_DetailPanel_PackPressed";
    };
    struct DailyTask {
        static constexpr const char* DAILY_TASK_META_ICON_PRESSED = "DailyTask_MetaIcon_Pressed";
        static constexpr const char* DAILY_TASK_DETAIL_PANEL_VIEWED = "DailyTask_DetailPanel_Viewed";
        static constexpr const char* DAILY_TASK_MINI_PANEL_VIEWED = "DailyTask_MiniPanel_Viewed";
        static constexpr const char* DAILY_TASK_DETAIL_PANEL_CLOSED = "DailyTask_DetailPanel_Closed";
        static constexpr const char* DAILY_TASK_MINI_PANEL_CLOSED = "DailyTask_MiniPanel_Closed";
        static constexpr const char* DAILY_TASK_REWARD_CLAIMABLE = "DailyTask_Reward_Claimable";
        static constexpr const char* DAILY_TASK_REWARD_CLAIMED = "DailyTask_Reward_Claimed";
        static constexpr const char* DAILY_TASK_CHEST_OPENED = "DailyTask_Chest_Opened";
        static constexpr const char* DAILY_TASK_ALL_REWARDS_CLAIMED = "DailyTask_All_Rewards_Claimed";
    };
    struct LumaroStore {};
};

struct EventParameters {
    struct Meta {
        // Same text as EventNames::Level::LEVEL, so a parameter built with either constant is
        // found by Push.
        static constexpr const char* LEVEL = "level";
        // Differs in case from EventNames::GameEvent::EVENT_ID, so the two are not interchangeable
        // as keys.
        static constexpr const char* EVENT_ID = "event_id";
        static constexpr const char* STEP_ID = "step_id";
        static constexpr const char* PACK_ID = "pack_id";
        static constexpr const char* PACK_TYPE = "pack_type";
        static constexpr const char* REWARD_ID = "reward_id";
        static constexpr const char* REWARD_AMOUNT = "reward_amount";
        static constexpr const char* REWARD_COST_TYPE = "reward_cost_type";
        static constexpr const char* SOURCE = "source";
        static constexpr const char* BUTTON_TYPE = "button_type";
    };
    struct Ads {
        static constexpr const char* AdNetwork = "AdNetwork";
    };
    struct DayCompleted {
        // Push reads only the value for day events, so this key does not reach the path.
        static constexpr const char* DAY = "day";
    };
};

}  // namespace KorvelGames::AnalyticsModule::Scripts::Runtime

namespace PyxMonetization::Scripts::Runtime::AnalyticsModule {
struct AnalyticsConfig {
    struct Keys {
        static constexpr const char* AD_DISPLAYED = "Ad_Displayed";
    };
    struct Parameters {
        static constexpr const char* AD_FORMAT = "ad_format";
        static constexpr const char* PLACEMENT = "placement";
        // Not the same text as EventParameters::Ads::AdNetwork, so a lookup with one misses the
        // other.
        static constexpr const char* AD_NETWORK = "ad_network";
    };
};
}  // namespace PyxMonetization::Scripts::Runtime::AnalyticsModule
