/*
 * Runs the simulated SDKs on the engine's clock and writes what happens to a JSON-lines log. SDK
 * code calls Schedule to queue a callback; Pump, hooked into the input phase of a frame, refreshes
 * the clock and runs due jobs itself or passes them to one worker thread. The scenario supplies
 * the outcomes, revenues and delivery modes, handed out in order by the lookup methods. Three
 * mutexes split the state: one for scenario, jobs and showing ads, one for the worker queue and
 * one for the log. Shutdown stops the worker and drops whatever is still queued.
 */
#include "platform/sdk/Simulation.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/engine/Storage.h"
#include "platform/sdk/SimSdks.h"

namespace sdk {

namespace {
// The newest constructed Simulation, kept so that the static fronts can reach it from any thread
// without going through the engine.
std::atomic<Simulation*> g_current{nullptr};

Simulation& Instance() {
    if (Simulation* s = g_current.load()) return *s;
    return engine::Engine::Current().Service<Simulation>();
}

// fork/exec with the arguments as given; no shell is involved. The intermediate
// child exits at once so the opener never becomes a zombie of this process; a pipe
// that closes on exec tells whether the program could be started at all.
bool ForkExec(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    // The argument array is built before the fork, because a child of a multithreaded process may
    // not safely allocate memory. It points into the strings of args, which must stay unchanged
    // until the exec.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int status_pipe[2];
    if (::pipe2(status_pipe, O_CLOEXEC) != 0) return false;
    std::fflush(nullptr);  // no buffered output may be written twice by the child
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(status_pipe[0]);
        ::close(status_pipe[1]);
        return false;
    }
    if (pid == 0) {
        ::close(status_pipe[0]);
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execvp(argv[0], argv.data());
            // Reached only if the exec failed. The error number sent through the pipe is what
            // tells the parent, since nobody waits for the grandchild's exit code.
            int err = errno;
            ssize_t ignored = ::write(status_pipe[1], &err, sizeof err);
            (void)ignored;
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(status_pipe[1]);
    int status = 0;
    // Reaps the intermediate child, which exits right after its own fork, so the wait is short. A
    // signal may interrupt the call and only means trying again.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            ::close(status_pipe[0]);
            return false;
        }
    }
    // This check is needed beside the pipe: if the second fork fails, the pipe closes with nothing
    // written, which on its own would look like a successful start.
    bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    int execError = 0;
    ssize_t n;
    do {
        // Blocks until the grandchild either execs, which closes the last write end and gives 0
        // bytes, or fails and sends its error number.
        n = ::read(status_pipe[0], &execError, sizeof execError);
    } while (n < 0 && errno == EINTR);
    ::close(status_pipe[0]);
    return forked && n == 0;  // end of file: the program started
}

// Accepts only http and https, in any letter case, with at least one character after the scheme.
// Spaces and control characters are refused anywhere in the text, including at either end.
bool IsOpenableUrl(const std::string& url) {
    std::string lower;
    for (char c : url) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold for bytes above 0x7f.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
        lower.push_back(static_cast<char>(std::tolower(u)));
    }
    for (const char* scheme : {"http://", "https://"}) {
        std::string s(scheme);
        if (lower.rfind(s, 0) == 0 && lower.size() > s.size()) return true;
    }
    return false;
}
}  // namespace

// Must run on the main thread, since the constructing thread is the one the log labels as main.
// The log is opened before the SDK objects are built, and the frame hook is added after them
// because Pump uses the Adjust object.
Simulation::Simulation(engine::Engine& engine) : _engine(engine), _mainThread(std::this_thread::get_id()) {
    _memoryMb = SystemMemoryMb();
    const std::string& dir = engine.Config().dataDir;
    engine::Storage::CreateDirectories(dir);
    _logPath = engine::Storage::Combine(dir, "sdk-events.jsonl");
    OpenEventLog();
    _appLovin = std::make_unique<SimAppLovinMax>(*this);
    _mobileAds = std::make_unique<SimMobileAds>(*this);
    _ump = std::make_unique<SimUserMessagingPlatform>(*this);
    _firebase = std::make_unique<SimFirebaseAnalytics>(*this);
    _appMetrica = std::make_unique<SimAppMetrica>(*this);
    _adjust = std::make_unique<SimAdjust>(*this);
    SyncClock();
    _hook = engine.AddFrameHook(engine::FramePhase::Input, [this] { Pump(); }, -1000);
    g_current = this;
}

// Shutdown comes first: it joins the worker, whose callbacks may still write records, and only
// then can the log be closed.
Simulation::~Simulation() {
    Shutdown();
    Simulation* self = this;
    // Clears the global pointer only if it still refers to this object, so a Simulation created
    // later stays reachable.
    g_current.compare_exchange_strong(self, nullptr);
    if (_log) std::fclose(_log);
}

Simulation* Simulation::Current() { return g_current.load(); }

// ---------------------------------------------------------------- set-up

void Simulation::Configure(const SimOptions& options) {
    if (options.scenarioFile) SetScenario(Scenario::LoadFile(*options.scenarioFile));
    if (options.offline) SetOnline(false);
    if (options.ramMb) SetDeviceMemoryMb(*options.ramMb);
}

void Simulation::SetScenario(Scenario scenario) {
    // Both values are copied out first because the scenario is moved from below.
    bool offline = scenario.offline;
    auto memory = scenario.deviceMemoryMb;
    {
        std::lock_guard lock(_mutex);
        _scenario = std::move(scenario);
        // The outcome and revenue lists start from the beginning with a new scenario. Ad counters
        // are left running, so ids handed out earlier are not repeated.
        _outcomeIndex.clear();
        _revenueIndex.clear();
    }
    Record("platform", "call", "set_scenario");
    // A scenario can only switch the network off. One without the offline flag leaves the present
    // state alone, so going back online takes a call to SetOnline.
    if (offline) SetOnline(false);
    if (memory) SetDeviceMemoryMb(*memory);
}

Scenario Simulation::GetScenario() const {
    std::lock_guard lock(_mutex);
    return _scenario;
}

// ---------------------------------------------------------------- platform

void Simulation::SetOnline(bool online) {
    _online = online;
    Record("platform", "call", "set_online", {{"online", online}});
}

void Simulation::SetDeviceMemoryMb(int mb) {
    _memoryMb = mb;
    Record("platform", "call", "set_device_memory", {{"mb", mb}});
}

// Reads the total from /proc/meminfo, which is in kB: 16384000 kB gives 16000 MB. If that is not
// found it multiplies page count by page size, and it returns 0 if the size cannot be determined.
int Simulation::SystemMemoryMb() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    std::string unit;
    while (in >> key >> kb >> unit) {
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
    }
    long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying so the byte count does not overflow where long has 32 bits.
    if (pages > 0 && size > 0) return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
    return 0;
}

NetworkReachability Simulation::Reachability() const {
    return _online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

// Returns true only if a program was started. An accepted address is remembered in OpenedUrls even
// when launching is off or fails; a refused one appears only in the event log.
bool Simulation::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Record("platform", "call", "open_url", {{"url", url}, {"result", "refused"}});
        // Dumping the address as JSON escapes control characters, so it cannot break the log line,
        // and the replace handler keeps invalid UTF-8 from throwing.
        engine::Log::Warning("Refusing to open " + nlohmann::json(url).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ": only http and https addresses are opened");
        return false;
    }
    bool launch;
    std::string program;
    std::function<bool(const std::vector<std::string>&)> launcher;
    {
        // The launch settings are copied under the lock and used after it, so starting a program
        // does not hold up other threads and a custom launcher may call back into this object.
        std::lock_guard lock(_mutex);
        _openedUrls.push_back(url);
        launch = _launchUrls;
        program = _urlProgram;
        launcher = _launcher;
    }
    if (!launch) {
        // Headless: there is nothing to show a page on.
        Record("platform", "call", "open_url", {{"url", url}, {"result", "recorded"}});
        engine::Log::Info("Not opening " + url + ": no window (headless)");
        return false;
    }
    std::vector<std::string> argv{program, url};
    bool ok = launcher ? launcher(argv) : ForkExec(argv);
    Record("platform", "call", "open_url", {{"url", url}, {"result", ok ? "opened" : "failed"}});
    if (!ok) engine::Log::Warning("Could not start " + program + " for \"" + url + "\"");
    return ok;
}

void Simulation::OpenWifiPicker() {
    Record("platform", "call", "open_wifi_picker");
    engine::Log::Info("Wi-Fi network picker: not available on this platform");
}

void Simulation::SetUrlLaunching(bool launch, std::string program) {
    std::lock_guard lock(_mutex);
    _launchUrls = launch;
    _urlProgram = std::move(program);
}

void Simulation::SetProcessLauncher(std::function<bool(const std::vector<std::string>&)> launcher) {
    std::lock_guard lock(_mutex);
    _launcher = std::move(launcher);
}

std::vector<std::string> Simulation::OpenedUrls() const {
    std::lock_guard lock(_mutex);
    return _openedUrls;
}

// ---------------------------------------------------------------- hooks

void Simulation::RegisterShowing(const ShowingAd& ad, std::function<void()> onUserClose) {
    // The start time is the clock of the latest pump. Registering the same id again replaces the
    // entry and restarts its elapsed time.
    std::lock_guard lock(_mutex);
    _showing[ad.adId] = Showing{ad, _now.load(), std::move(onUserClose)};
}

void Simulation::UnregisterShowing(const std::string& adId) {
    std::lock_guard lock(_mutex);
    _showing.erase(adId);
}

// Timing is worked out on request from the start time. For a 30 second ad shown 12 seconds ago,
// elapsed is 12 and remaining is 18; after 31 seconds remaining stays at 0.
std::vector<Simulation::ShowingAd> Simulation::ShowingAds() const {
    std::lock_guard lock(_mutex);
    std::vector<ShowingAd> out;
    double now = _now.load();
    for (auto& [id, s] : _showing) {
        ShowingAd a = s.ad;
        a.elapsedSeconds = now - s.startedAt;
        a.remainingSeconds = std::max(0.0, a.durationSeconds - a.elapsedSeconds);
        // The small tolerance keeps rounding from holding the button back: an elapsed time of
        // 4.9999999 counts as 5.
        a.closeEnabled = a.elapsedSeconds + 1e-6 >= a.closeButtonAfterSeconds;
        out.push_back(a);
    }
    return out;
}

// Acts as the user closing the ad, and returns false for an id that is not showing. The entry
// itself stays until UnregisterShowing is called.
bool Simulation::CloseAd(const std::string& adId) {
    std::function<void()> close;
    {
        std::lock_guard lock(_mutex);
        auto it = _showing.find(adId);
        if (it == _showing.end()) return false;
        // The handler is copied and run without the lock, since a handler that calls
        // UnregisterShowing would otherwise block on the same mutex.
        close = it->second.onUserClose;
    }
    Record("platform", "call", "user_close_ad", {{"ad", adId}});
    if (close) close();
    return true;
}

void Simulation::SetBannerState(const BannerState& state) {
    std::lock_guard lock(_mutex);
    // One state is kept per network and ad unit, so a new state for the same pair overwrites the
    // last.
    _banners[state.network + "/" + state.adUnitId] = state;
}

std::vector<Simulation::BannerState> Simulation::Banners() const {
    std::lock_guard lock(_mutex);
    std::vector<BannerState> out;
    for (auto& [k, b] : _banners) out.push_back(b);
    return out;
}

bool Simulation::ConsentFormShowing() const { return _ump->FormShowing(); }
bool Simulation::AnswerConsentForm(const std::optional<std::string>& purposeConsents) { return _ump->Answer(purposeConsents); }

// ---------------------------------------------------------------- scenario lookups

Delivery Simulation::DeliveryFor(const std::string& sdkName) const {
    std::lock_guard lock(_mutex);
    std::optional<Delivery> d;
    if (sdkName == "applovin") d = _scenario.applovin.delivery;
    else if (sdkName == "admob") d = _scenario.admob.delivery;
    else if (sdkName == "ump") d = _scenario.consent.delivery;
    else if (sdkName == "firebase") d = _scenario.firebase.delivery;
    else if (sdkName == "adjust") d = _scenario.adjust.delivery;
    return d.value_or(_scenario.delivery);
}

NetworkScenario Simulation::NetworkFor(const std::string& sdkName) const {
    std::lock_guard lock(_mutex);
    return sdkName == "applovin" ? _scenario.applovin : _scenario.admob;
}

FormatScenario Simulation::FormatFor(const std::string& sdkName, AdKind kind) const { return NetworkFor(sdkName).FormatOrDefault(kind); }

// Hands out the scripted outcomes in order, counted separately per SDK and ad kind, then repeats
// the fallback. With two outcomes listed, the third call and those after it get the fallback.
Outcome Simulation::NextOutcome(const std::string& sdkName, AdKind kind) {
    // Called before locking because the lookup takes the same mutex itself.
    auto f = FormatFor(sdkName, kind);
    std::lock_guard lock(_mutex);
    std::size_t& i = _outcomeIndex[sdkName + "/" + ToString(kind)];
    return i < f.outcomes.size() ? f.outcomes[i++] : f.fallback;
}

// Works like NextOutcome but with an index of its own, so taking a revenue does not use up an
// outcome.
double Simulation::NextRevenue(const std::string& sdkName, AdKind kind) {
    auto f = FormatFor(sdkName, kind);
    std::lock_guard lock(_mutex);
    std::size_t& i = _revenueIndex[sdkName + "/" + ToString(kind)];
    return i < f.revenues.size() ? f.revenues[i++] : f.defaultRevenue;
}

// Numbers run separately per SDK and kind, starting at 1, which makes the prefix and number
// together unique within this Simulation.
std::string Simulation::NewAdId(const std::string& sdkName, AdKind kind) {
    std::lock_guard lock(_mutex);
    std::string prefix = sdkName + "-" + ToString(kind);
    return prefix + "-" + std::to_string(++_adCounters[prefix]);
}

// ---------------------------------------------------------------- delivery

void Simulation::SyncClock() {
    _now = _engine.unscaledTime();
    _utcMs = _engine.WallClock().UtcNowMilliseconds();
}

void Simulation::Guard(const char* what, const std::function<void()>& fn) { engine::Guarded(what, fn); }

// After Shutdown the callback is dropped without being run. Negative delays count as zero.
void Simulation::Schedule(Delivery mode, double delaySeconds, std::function<void()> fn) {
    if (_shutdown) return;
    // Inline work without delay runs on the caller's thread before Schedule returns, so callers
    // must not hold a lock the callback needs. Inline work with a delay is queued and runs from
    // Pump instead.
    if (mode == Delivery::Inline && delaySeconds <= 0) {
        Guard("SDK callback", fn);
        return;
    }
    std::lock_guard lock(_mutex);
    // The sequence number tells apart jobs that share a due time.
    _jobs.push(Job{_now.load() + std::max(0.0, delaySeconds), ++_nextSeq, mode, std::move(fn)});
}

// Runs once per frame through the hook. It starts Adjust if nothing has used it yet, then delivers
// the jobs whose time has come.
void Simulation::Pump() {
    SyncClock();
    if (_shutdown) return;
    _adjust->Start();
    std::vector<Job> due;
    {
        // Due jobs are taken out under the lock before any of them runs. Callbacks can then call
        // Schedule freely, and what they queue waits for a later pump, so a callback that keeps
        // rescheduling itself cannot trap the frame here.
        std::lock_guard lock(_mutex);
        std::uint64_t limit = _nextSeq;
        // The tolerance absorbs rounding: a job due at 0.1 + 0.2, slightly above 0.3 in floating
        // point, still runs when the clock reads 0.3.
        double now = _now.load() + 1e-6;
        // The loop ends at the first job that is not due, so the ordering of Job must keep the
        // earliest due time on top.
        while (!_jobs.empty() && _jobs.top().due <= now && _jobs.top().seq <= limit) {
            due.push_back(_jobs.top());
            _jobs.pop();
        }
    }
    for (auto& job : due) {
        if (job.mode == Delivery::WorkerThread)
            PostToWorker(std::move(job.fn));
        else
            Guard("SDK callback", job.fn);
    }
}

// The worker thread is created on first use, so a run without worker delivery never starts one.
// Work posted after the stop flag is set is discarded.
void Simulation::PostToWorker(std::function<void()> fn) {
    std::lock_guard lock(_workerMutex);
    if (_workerStop) return;
    if (!_worker.joinable()) {
        _worker = std::thread([this] { WorkerLoop(); });
        _workerId = _worker.get_id();
    }
    _workerQueue.push_back(std::move(fn));
    _workerWake.notify_one();
}

// Runs callbacks one at a time in the order they were posted. The lock is held except while a
// callback runs, so callbacks may cause more work to be posted.
void Simulation::WorkerLoop() {
    std::unique_lock lock(_workerMutex);
    for (;;) {
        _workerWake.wait(lock, [this] { return _workerStop || !_workerQueue.empty(); });
        // Stop is checked before the queue, so waiting callbacks are abandoned at shutdown; one
        // already running is allowed to finish.
        if (_workerStop) break;
        auto fn = std::move(_workerQueue.front());
        _workerQueue.pop_front();
        _workerBusy = true;
        lock.unlock();
        Guard("SDK callback", fn);
        // Destroys the callback and what it captured while unlocked and before the worker reports
        // itself idle, so a waiter does not find captured objects still alive.
        fn = nullptr;
        lock.lock();
        _workerBusy = false;
        if (_workerQueue.empty()) _workerIdle.notify_all();
    }
    _workerIdle.notify_all();
}

// Waits for work already posted, not for jobs still waiting for their time in Pump's queue. It
// must not be called from a worker callback, which would wait for itself to finish. With no worker
// started it returns at once.
void Simulation::WaitForWorker() {
    std::unique_lock lock(_workerMutex);
    _workerIdle.wait(lock, [this] { return _workerStop || (_workerQueue.empty() && !_workerBusy); });
}

void Simulation::Shutdown() {
    // The exchange lets only the first call through, so an explicit shutdown followed by the
    // destructor is fine. It also makes Schedule and Pump refuse further work from here on.
    if (_shutdown.exchange(true)) return;
    {
        std::lock_guard lock(_workerMutex);
        _workerStop = true;
        _workerQueue.clear();
    }
    _workerWake.notify_all();
    if (_worker.joinable()) _worker.join();
    // Pending jobs are swapped into a local queue and destroyed after the lock is released,
    // because destroying their captures could run code that needs the same mutex.
    std::priority_queue<Job, std::vector<Job>, std::greater<Job>> dropped;
    {
        std::lock_guard lock(_mutex);
        std::swap(dropped, _jobs);
    }
    if (_hook) {
        _engine.RemoveFrameHook(_hook);
        _hook = 0;
    }
}

// ---------------------------------------------------------------- event log

std::string Simulation::ThreadName() const {
    auto id = std::this_thread::get_id();
    if (id == _mainThread) return "main";
    if (id == _workerId) return "sdk-worker";
    return "other";
}

// Builds one JSON line from common fields plus the caller's own, and may be called from any
// thread. A caller field with the same name as a common one replaces it, except seq, which is set
// last.
void Simulation::Record(const std::string& sdkName, const char* direction, const std::string& op, nlohmann::json fields) {
    nlohmann::json line = nlohmann::json::object();
    line["utc_ms"] = _utcMs.load();
    line["t"] = _now.load();
    line["thread"] = ThreadName();
    line["sdk"] = sdkName;
    line["dir"] = direction;
    line["op"] = op;
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    std::lock_guard lock(_logMutex);
    // Numbering and writing share one lock, so seq rises line by line in the file. Counting
    // happens before the check for an open file, so RecordedCounts works even when the log could
    // not be opened.
    line["seq"] = ++_logSeq;
    ++_recordedBySdk[sdkName];
    if (!_log) return;
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    // Rotates before a line that would pass the limit: at 950 bytes with a limit of 1000, an 80
    // byte line goes into a new file. An empty file takes a line of any length, which avoids
    // rotating again and again for one large record.
    if (_logBytes > 0 && _logBytes + static_cast<long long>(text.size()) > _logLimit) {
        RotateEventLog();
        if (!_log) return;
    }
    std::fputs(text.c_str(), _log);
    // Flushed line by line so the log is complete up to the last event even if the process
    // crashes.
    std::fflush(_log);
    _logBytes += static_cast<long long>(text.size());
}

void Simulation::OpenEventLog() {
    _log = std::fopen(_logPath.c_str(), "a");
    if (!_log) {
        engine::Log::Error("SDK event log " + _logPath + " cannot be opened");
        return;
    }
    // Counting starts from the existing size because earlier runs share the file. The max turns a
    // negative size into 0.
    _logBytes = std::max(0LL, engine::Storage::FileSize(_logPath));
}

// The log is appended across runs; past its limit the current file becomes the one
// previous file (".1", replacing an older one) and a fresh file starts.
void Simulation::RotateEventLog() {
    if (_log) std::fclose(_log);
    _log = nullptr;
    const std::string previous = _logPath + ".1";
    engine::Storage::Remove(previous);
    if (!engine::Storage::Rename(_logPath, previous)) engine::Log::Warning("SDK event log " + _logPath + " could not be rotated");
    OpenEventLog();
    // A reopened file that already has content means the rename did not take effect.
    if (_log && _logBytes > 0) {
        // Could not move it aside: start the file over rather than let it grow.
        std::fclose(_log);
        _log = std::fopen(_logPath.c_str(), "w");
        _logBytes = 0;
    }
}

std::map<std::string, long long> Simulation::RecordedCounts() const {
    std::lock_guard lock(_logMutex);
    return _recordedBySdk;
}

// Takes effect with the next record; a file already over the new limit is rotated then, not here.
void Simulation::SetEventLogLimit(long long bytes) {
    std::lock_guard lock(_logMutex);
    _logLimit = bytes;
}

// ---------------------------------------------------------------- SDKs

IAppLovinMax& Simulation::AppLovin() { return *_appLovin; }
IMobileAds& Simulation::MobileAds() { return *_mobileAds; }
IUserMessagingPlatform& Simulation::ConsentInformation() { return *_ump; }
IFirebaseAnalytics& Simulation::FirebaseAnalytics() { return *_firebase; }
IAppMetrica& Simulation::AppMetrica() { return *_appMetrica; }
// Starting here as well as in Pump lets code that asks for Adjust before the first frame set off
// its initialization.
IAdjust& Simulation::Adjust() {
    _adjust->Start();
    return *_adjust;
}

// ---------------------------------------------------------------- fronts

IAppLovinMax& Sdk::AppLovin() { return Instance().AppLovin(); }
IMobileAds& Sdk::MobileAds() { return Instance().MobileAds(); }
IUserMessagingPlatform& Sdk::ConsentInformation() { return Instance().ConsentInformation(); }
IFirebaseAnalytics& Sdk::FirebaseAnalytics() { return Instance().FirebaseAnalytics(); }
IAppMetrica& Sdk::AppMetrica() { return Instance().AppMetrica(); }
IAdjust& Sdk::Adjust() { return Instance().Adjust(); }
void Sdk::Shutdown() {
    // Uses the global pointer directly, so shutting down without a Simulation does nothing instead
    // of asking the engine for one.
    if (Simulation* s = g_current.load()) s->Shutdown();
}

int Platform::DeviceMemoryMb() { return Instance().DeviceMemoryMb(); }
NetworkReachability Platform::InternetReachability() { return Instance().Reachability(); }
bool Platform::OpenUrl(const std::string& url) { return Instance().OpenUrl(url); }
void Platform::OpenWifiPicker() { Instance().OpenWifiPicker(); }

}  // namespace sdk
