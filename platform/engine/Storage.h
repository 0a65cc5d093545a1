#pragma once
#include <optional>
#include <string>

namespace engine {

// Files in the persistent data folder and elsewhere. Text is UTF-8, whole files.
struct Storage {
    static const std::string& PersistentDataPath();
    static std::string Combine(const std::string& folder, const std::string& name);

    static bool Exists(const std::string& path);
    static bool CreateDirectories(const std::string& path);
    static std::optional<std::string> ReadAllText(const std::string& path);
    // Atomic: the text goes to a temporary file in the same folder which is then
    // renamed over the target, so the target is always either the old or the new
    // content. Throws std::runtime_error (and leaves the old file) on failure.
    static void WriteAllText(const std::string& path, const std::string& text);
    // Same, reporting failure through the result and the log instead of throwing.
    static bool TryWriteAllText(const std::string& path, const std::string& text);
    static bool Remove(const std::string& path);
    static bool Rename(const std::string& from, const std::string& to);
    static long long FileSize(const std::string& path);  // -1 when absent
    // Moves a file that cannot be read out of the way, to "<path>.unreadable-<unix
    // seconds>" ("-N" added on a collision), so that the next write cannot destroy it.
    // The new path, or nothing when the move failed.
    static std::optional<std::string> KeepAside(const std::string& path);
    // Removes temporary files of interrupted atomic writes of this file (a crash
    // between writing and renaming leaves ".<name>.tmp-XXXXXX" behind). The count removed.
    static int RemoveStaleTemporaries(const std::string& path);
};

}  // namespace engine
