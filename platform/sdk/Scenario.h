#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sdk {

// How the simulated SDKs deliver their callbacks.
enum class Delivery {
    MainThread,    // queued, run on the main thread at the start of a frame
    WorkerThread,  // run on the simulation's worker thread
    Inline         // run inside the call when due at once; otherwise as MainThread
};

enum class Outcome { Fill, NoFill, NoNetwork, Error };
enum class AdKind { Rewarded, Interstitial, AppOpen, Banner };
enum class InitResult { Success, Never, Fails };

const char* ToString(Delivery d);
const char* ToString(Outcome o);
const char* ToString(AdKind k);

struct FormatScenario {
    double latencySeconds = 0.5;      // unscaled seconds from request to answer
    std::vector<Outcome> outcomes;    // consumed one per request
    Outcome fallback = Outcome::Fill; // once the list has run out
    double showSeconds = 5.0;         // how long a full-screen ad stays open
    double closeButtonAfterSeconds = 0;
    bool rewardEarned = true;         // rewarded: the reward comes with a full view
    double rewardDelaySeconds = 0;    // after the end of the view; may fall after the close, or (negative) before it
    std::vector<double> revenues;     // per impression, in currency units, consumed in order
    double defaultRevenue = 0.01;
    std::string currency = "USD";
    std::string networkName;          // serving network reported in ad info; empty: the SDK's name
    double refreshSeconds = 0;        // banner refresh interval; 0: none (AppLovin: its extra parameter wins)
};

struct NetworkScenario {
    std::optional<Delivery> delivery;
    InitResult init = InitResult::Success;
    double initLatencySeconds = 0.1;
    std::map<AdKind, FormatScenario> formats;
    FormatScenario& Format(AdKind kind) { return formats[kind]; }
    FormatScenario FormatOrDefault(AdKind kind) const;
};

struct ConsentScenario {
    std::optional<Delivery> delivery;
    double latencySeconds = 0.2;
    bool updateFails = false;
    bool consentRequired = false;
    std::optional<bool> gdprApplies;             // default: consentRequired
    std::optional<bool> privacyOptionsRequired;  // default: consentRequired
    // "accept_all", "reject_all", a text of '0'/'1' per purpose, "error", or
    // "interactive" (waits for Simulation::AnswerConsentForm).
    std::string formAnswer = "accept_all";
};

struct AnalyticsScenario {
    std::optional<Delivery> delivery;
    InitResult init = InitResult::Success;
    double initLatencySeconds = 0.1;
};

struct Scenario {
    Delivery delivery = Delivery::MainThread;
    NetworkScenario applovin, admob;
    ConsentScenario consent;
    AnalyticsScenario firebase, adjust;
    std::optional<int> deviceMemoryMb;
    bool offline = false;

    // Throws std::invalid_argument naming the offending field.
    static Scenario FromJson(const nlohmann::json& j);
    static Scenario FromJsonText(const std::string& text);
    static Scenario LoadFile(const std::string& path);
};

// Command-line options of the simulated SDK layer.
struct SimOptions {
    std::optional<std::string> scenarioFile;  // --sim-scenario FILE
    bool offline = false;                     // --sim-offline
    std::optional<int> ramMb;                 // --sim-ram-mb N
    // Throws std::invalid_argument on a malformed option; other arguments are left in rest.
    static SimOptions Parse(const std::vector<std::string>& args, std::vector<std::string>* rest = nullptr);
};

}  // namespace sdk
