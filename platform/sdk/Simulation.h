#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/sdk/Scenario.h"
#include "platform/sdk/Sdk.h"

namespace sdk {

class SimAppLovinMax;
class SimMobileAds;
class SimUserMessagingPlatform;
class SimFirebaseAnalytics;
class SimAppMetrica;
class SimAdjust;

// The simulated SDK layer of one engine (an engine service). It stands behind the
// sdk::Sdk and sdk::Platform fronts: deterministic networks driven by a Scenario,
// callbacks delivered on the main thread at the start of a frame, on a worker
// thread or inline, and one JSON line per SDK call or callback in
// "sdk-events.jsonl" in the persistent data folder.
class Simulation {
public:
    explicit Simulation(engine::Engine& engine);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    static Simulation* Current();

    // ---- set-up (main thread, before the SDKs are used) ----
    // Loads --sim-scenario, then applies --sim-offline and --sim-ram-mb. Throws std::invalid_argument.
    void Configure(const SimOptions& options);
    void SetScenario(Scenario scenario);  // restarts the outcome and revenue lists
    Scenario GetScenario() const;

    // ---- platform ----
    void SetOnline(bool online);
    bool Online() const { return _online.load(); }
    void SetDeviceMemoryMb(int mb);
    int DeviceMemoryMb() const { return _memoryMb.load(); }
    static int SystemMemoryMb();  // /proc/meminfo, else sysconf
    NetworkReachability Reachability() const;
    bool OpenUrl(const std::string& url);
    void OpenWifiPicker();
    // Desktop: hand addresses to `program` (xdg-open) through fork/exec. Off by default: addresses are only recorded.
    void SetUrlLaunching(bool launch, std::string program = "xdg-open");
    // Replaces fork/exec (tests); receives the argument vector, returns success.
    void SetProcessLauncher(std::function<bool(const std::vector<std::string>& argv)> launcher);
    std::vector<std::string> OpenedUrls() const;

    // ---- hooks for the overlay and for tests ----
    struct ShowingAd {
        std::string network, format, adId, adUnitId, placement;
        double elapsedSeconds = 0, durationSeconds = 0, remainingSeconds = 0;
        double closeButtonAfterSeconds = 0;
        bool closeEnabled = false;
        bool rewarded = false;
    };
    std::vector<ShowingAd> ShowingAds() const;
    // The user closes a full-screen ad; before the end of the view a reward is forfeited.
    bool CloseAd(const std::string& adId);
    struct BannerState {
        std::string network, adUnitId, adId, position;
        bool loaded = false, visible = false;
    };
    std::vector<BannerState> Banners() const;
    bool ConsentFormShowing() const;
    // Answers a form shown with the "interactive" answer: a text of '0'/'1' per purpose, or nullopt for an error.
    bool AnswerConsentForm(const std::optional<std::string>& purposeConsents);

    // Blocks until the worker thread has no work left (tests).
    void WaitForWorker();
    // Stops the worker thread and drops undelivered callbacks. Idempotent.
    void Shutdown();
    const std::string& EventLogPath() const { return _logPath; }
    // The event log is kept under this size; the file before it stays as "<log>.1".
    static constexpr long long EVENT_LOG_MAX_BYTES = 4LL * 1024 * 1024;
    void SetEventLogLimit(long long bytes);
    // The events recorded by this simulation (this run), by SDK name; the log file also
    // holds earlier runs.
    std::map<std::string, long long> RecordedCounts() const;
    // Runs the due callbacks; the engine does this at the start of each frame.
    void Pump();

    // ---- SDKs ----
    IAppLovinMax& AppLovin();
    IMobileAds& MobileAds();
    IUserMessagingPlatform& ConsentInformation();
    IFirebaseAnalytics& FirebaseAnalytics();
    IAppMetrica& AppMetrica();
    IAdjust& Adjust();

    // ---- used by the simulated SDKs ----
    double Now() const { return _now.load(); }
    Delivery DeliveryFor(const std::string& sdkName) const;
    // Runs fn after delaySeconds of unscaled time, delivered as mode says. Never call with a lock held.
    void Schedule(Delivery mode, double delaySeconds, std::function<void()> fn);
    void Record(const std::string& sdkName, const char* direction, const std::string& op, nlohmann::json fields = nlohmann::json::object());
    std::uint64_t NextRequestId() { return ++_nextRequest; }
    std::string NewAdId(const std::string& sdkName, AdKind kind);
    Outcome NextOutcome(const std::string& sdkName, AdKind kind);
    double NextRevenue(const std::string& sdkName, AdKind kind);
    FormatScenario FormatFor(const std::string& sdkName, AdKind kind) const;
    NetworkScenario NetworkFor(const std::string& sdkName) const;
    void RegisterShowing(const ShowingAd& ad, std::function<void()> onUserClose);
    void UnregisterShowing(const std::string& adId);
    void SetBannerState(const BannerState& state);
    engine::PreferenceStore& DefaultPreferences() { return _engine.DefaultAppPreferences(); }
    void Guard(const char* what, const std::function<void()>& fn);

private:
    void OpenEventLog();    // under _logMutex (or before any thread runs)
    void RotateEventLog();  // under _logMutex
    struct Job {
        double due;
        std::uint64_t seq;
        Delivery mode;
        std::function<void()> fn;
        bool operator>(const Job& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    void WorkerLoop();
    void PostToWorker(std::function<void()> fn);
    void SyncClock();
    std::string ThreadName() const;

    engine::Engine& _engine;
    engine::Engine::HookId _hook = 0;
    std::thread::id _mainThread;

    mutable std::mutex _mutex;  // scenario, counters, jobs, hooks state
    Scenario _scenario;
    std::map<std::string, std::size_t> _outcomeIndex, _revenueIndex;
    std::map<std::string, std::uint64_t> _adCounters;
    std::priority_queue<Job, std::vector<Job>, std::greater<Job>> _jobs;
    std::uint64_t _nextSeq = 0;
    struct Showing {
        ShowingAd ad;
        double startedAt = 0;
        std::function<void()> onUserClose;
    };
    std::map<std::string, Showing> _showing;
    std::map<std::string, BannerState> _banners;
    std::vector<std::string> _openedUrls;
    bool _launchUrls = false;
    std::string _urlProgram = "xdg-open";
    std::function<bool(const std::vector<std::string>&)> _launcher;

    std::atomic<double> _now{0};
    std::atomic<std::int64_t> _utcMs{0};
    std::atomic<bool> _online{true};
    std::atomic<int> _memoryMb{0};
    std::atomic<std::uint64_t> _nextRequest{0};
    std::atomic<bool> _shutdown{false};

    std::mutex _workerMutex;
    std::condition_variable _workerWake, _workerIdle;
    std::deque<std::function<void()>> _workerQueue;
    bool _workerBusy = false, _workerStop = false;
    std::thread _worker;
    std::thread::id _workerId;

    mutable std::mutex _logMutex;
    std::FILE* _log = nullptr;
    std::string _logPath;
    std::uint64_t _logSeq = 0;
    std::map<std::string, long long> _recordedBySdk;
    long long _logBytes = 0;
    long long _logLimit = EVENT_LOG_MAX_BYTES;

    std::unique_ptr<SimAppLovinMax> _appLovin;
    std::unique_ptr<SimMobileAds> _mobileAds;
    std::unique_ptr<SimUserMessagingPlatform> _ump;
    std::unique_ptr<SimFirebaseAnalytics> _firebase;
    std::unique_ptr<SimAppMetrica> _appMetrica;
    std::unique_ptr<SimAdjust> _adjust;
};

}  // namespace sdk
