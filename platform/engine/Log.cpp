/*
 * Keeps one process-wide log state behind a mutex and sends each message to stderr and to the
 * registered sinks. Write copies the sinks and echo settings under the lock, then prints and calls
 * the sinks after releasing it. LogCapture is one such sink, storing lines under a mutex of its
 * own. LogException feeds caught exceptions into the same path as errors.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int next = 1;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
};
LogState& State() {
    // Built on first use, so logging already works during the static initialisation of other
    // files.
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
    std::vector<Sink> sinks;
    bool echo;
    LogLevel echoLevel;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Sinks are copied so that they can run unlocked. The mutex is not recursive, so a sink
        // that logs or removes a capture would otherwise deadlock.
        for (auto& [k, v] : s.sinks) sinks.push_back(v);
        echo = s.echo;
        echoLevel = s.echoLevel;
    }
    std::string text(message);
    // The level filters the echo only: with a minimum of Warning, an Info line skips stderr but
    // still reaches the sinks.
    if (echo && static_cast<int>(level) >= static_cast<int>(echoLevel)) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
    }
    for (auto& sink : sinks) sink(level, text);
}

int Log::AddCapture(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens count upwards and are not handed out again after removal, so an old token does not
    // remove a newer sink.
    int t = s.next++;
    s.sinks.emplace(t, std::move(sink));
    return t;
}

void Log::RemoveCapture(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(token);
}

void Log::SetEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::SetEchoLevel(LogLevel minimum) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echoLevel = minimum;
}

LogCapture::LogCapture() {
    // The sink holds a pointer to this object, which therefore must not move while registered; the
    // destructor unregisters it.
    _token = Log::AddCapture([this](LogLevel l, const std::string& t) {
        std::lock_guard lock(_mutex);
        _lines.push_back({l, t});
    });
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    // Returns a copy made under the lock, so callers can iterate while other threads keep logging.
    return _lines;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}
LogCapture::~LogCapture() { Log::RemoveCapture(_token); }

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (auto& l : _lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (auto& l : _lines)
        if (l.level == level) ++n;
    return n;
}

namespace detail {
void LogException(std::string_view context, const char* what) {
    std::string m = "Exception in ";
    m += context;
    m += ": ";
    m += what;
    Log::Error(m);
}
}  // namespace detail

}  // namespace engine
