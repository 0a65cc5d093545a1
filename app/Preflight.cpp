/*
 * Turns a command line into an exit status, refusing bad input before the run begins.
 * RunCommandLine parses the arguments, has CheckBeforeRun test the paths they name, and only then
 * calls Run. The checks only look: they use stat and access and create nothing, so a refused
 * command line leaves the disk as it was. Each failed check throws with a one-line message, so the
 * first problem found is the one reported.
 */
#include "app/Preflight.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/Run.h"
#include "platform/desktop/Backend.h"
#include "platform/sdk/Scenario.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Room is left for the longest name written inside the data folder (a temporary or a
// set-aside copy of "default-app-preferences.json").
constexpr std::size_t MAX_PATH_CHARS = 4000;
constexpr std::size_t MAX_NAME_CHARS = 255;

// Marked noreturn because it ends in a throw: the code after a failed check can rely on the check
// having passed.
[[noreturn]] void Refuse(const std::string& text) { throw std::invalid_argument(text); }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The limits apply to the whole path and to each name in it, since a short path can still hold one
// name that is too long. Sizes are counted in bytes, so an accented letter in UTF-8 counts more
// than once.
void CheckLength(const std::string& option, const std::string& path) {
    if (path.size() > MAX_PATH_CHARS)
        Refuse(option + " is too long (" + std::to_string(path.size()) + " characters, at most " + std::to_string(MAX_PATH_CHARS) + ")");
    for (const auto& part : fs::path(path))
        if (part.native().size() > MAX_NAME_CHARS)
            Refuse(option + " has a name longer than " + std::to_string(MAX_NAME_CHARS) + " characters");
}

// A folder we may create files in: it exists, is a folder, and can be written and searched.
void CheckWritableFolder(const std::string& option, const std::string& shown, const std::string& folder) {
    struct stat st {};
    // The message names both the path the user typed and the folder that was tested, which differ
    // when the folder is an ancestor or a screenshot's parent.
    if (::stat(folder.c_str(), &st) != 0)
        Refuse(option + " " + Quoted(shown) + " cannot be used: " + Quoted(folder) + " " +
               (errno == ENOENT ? std::string("does not exist") : std::strerror(errno)));
    if (!S_ISDIR(st.st_mode)) Refuse(option + " " + Quoted(shown) + " cannot be used: " + Quoted(folder) + " is not a folder");
    // Making a file in a folder takes both write and search permission, hence W_OK together with
    // X_OK.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        Refuse(option + " " + Quoted(shown) + " cannot be written: " + Quoted(folder) + " (" + std::strerror(errno) + ")");
}

// The folder exists and can be read and written, or its nearest existing ancestor is a
// folder in which it can be created.
void CheckDataDir(const std::string& dir) {
    CheckLength("--data-dir", dir);
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) Refuse("--data-dir " + Quoted(dir) + " is not a folder");
        // An existing data folder must also be readable, because earlier data is read from it.
        if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) Refuse("--data-dir " + Quoted(dir) + " cannot be written (" + std::strerror(errno) + ")");
        return;
    }
    // errno still holds the result of the stat above, so no other call may come between the two.
    if (errno == ENOTDIR) Refuse("--data-dir " + Quoted(dir) + " is not a folder (a part of the path is a file)");
    if (errno != ENOENT) Refuse("--data-dir " + Quoted(dir) + " cannot be used (" + std::strerror(errno) + ")");
    // The nearest ancestor that exists; "." for a relative path none of whose parts exist.
    fs::path ancestor = fs::path(dir);
    // Climbs one level per pass until something exists. For /home/u/a/b where only /home/u exists,
    // it tries /home/u/a, then stops at /home/u. For the relative path a/b it tries a, then ".".
    for (;;) {
        fs::path parent = ancestor.parent_path();
        ancestor = parent.empty() ? fs::path(".") : parent;
        if (::stat(ancestor.c_str(), &st) == 0) break;
        if (errno == ENOTDIR) Refuse("--data-dir " + Quoted(dir) + " is not a folder (a part of the path is a file)");
        // The climb must end at "." or at the root. The root's parent is the root itself, so
        // without this test a failing root would loop forever.
        if (errno != ENOENT || parent.empty() || parent == parent.root_path())
            Refuse("--data-dir " + Quoted(dir) + " cannot be used (" + std::strerror(errno) + ")");
    }
    CheckWritableFolder("--data-dir", dir, ancestor.string());
}

void CheckScreenshot(const std::string& file, bool windowAvailable) {
    CheckLength("--screenshot", file);
    fs::path p(file);
    // A bare file name has no parent path; it goes into the working directory.
    std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
    CheckWritableFolder("--screenshot", file, folder);
    struct stat st {};
    // A missing file is fine, as the folder test has shown that it can be created. An existing one
    // has to be a writable non-folder, because it will be overwritten.
    if (::stat(file.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) Refuse("--screenshot " + Quoted(file) + " is a folder");
        if (::access(file.c_str(), W_OK) != 0) Refuse("--screenshot " + Quoted(file) + " cannot be written (" + std::strerror(errno) + ")");
    }
    if (!windowAvailable) Refuse("--screenshot needs a window (a display, and no --headless)");
}

}  // namespace

// The scenario is loaded here only to see whether it is valid, and the result is dropped. Its
// invalid_argument gets the option's name put in front; other exceptions pass on unchanged to
// RunCommandLine.
void CheckBeforeRun(const Options& o, bool windowAvailable) {
    CheckDataDir(o.dataDir);
    if (!o.screenshot.empty()) CheckScreenshot(o.screenshot, windowAvailable);
    if (!o.simScenario.empty()) {
        try {
            (void)sdk::Scenario::LoadFile(o.simScenario);
        } catch (const std::invalid_argument& e) {
            Refuse(std::string("--sim-scenario: ") + e.what());
        }
    }
}

// Two try blocks keep the exit statuses apart: an exception while parsing or checking gives 2, one
// during the run gives 1. Help returns before the checks, so it works even with an unusable data
// folder.
int RunCommandLine(const std::vector<std::string>& args) {
    Options options;
    try {
        options = ParseOptions(args);
        if (options.help) {
            std::fputs(UsageText(), stdout);
            return 0;
        }
        // With --headless the display is not probed at all, because && stops at the first false.
        CheckBeforeRun(options, !options.headless && desktop::DisplayAvailable());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumaro: %s\n", e.what());
        return 2;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumaro: %s\n", e.what());
        return 1;
    }
}

}  // namespace app
