#pragma once
#include <functional>
#include <mutex>
#include <vector>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The platform log. Lines keep whatever prefix the caller wrote. Tests install a
// capture to read what was logged; echo to stderr can be switched off.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static int AddCapture(Sink sink);
    static void RemoveCapture(int token);
    static void SetEcho(bool echo);
    static void SetEchoLevel(LogLevel minimum);
};

// Collects log lines for the lifetime of the object (tests).
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    bool Contains(std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear();

private:
    int _token;
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
};

// Runs fn; an exception is written to the log as an error with the given context
// and swallowed. Every engine callback boundary goes through this.
template <class F>
bool Guarded(std::string_view context, F&& fn);

namespace detail {
void LogException(std::string_view context, const char* what);
}

template <class F>
bool Guarded(std::string_view context, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        detail::LogException(context, e.what());
    } catch (...) {
        detail::LogException(context, "unknown exception");
    }
    return false;
}

}  // namespace engine
