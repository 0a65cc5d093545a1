#pragma once
#include <map>
#include <string_view>
#include <mutex>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace engine {

// A key-value preference store kept as a JSON file. Absent keys give the default.
// Saved on request and when the engine quits in an orderly way.
//
// The file is read with the shared JSON reader. A file that cannot be read is moved
// aside ("<file>.unreadable-<unix seconds>") with a warning before a fresh store
// starts, so the player's id and the accepted policy are never silently lost. A value
// the store cannot hold (true, null, an array, an integer outside 32 bits, a number
// outside the float range) reads as absent, is logged, and is written back unchanged
// unless the key is set or deleted.
class PreferenceStore {
public:
    explicit PreferenceStore(std::string filePath);

    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    bool Save();
    void Reload();
    const std::string& FilePath() const { return _path; }

private:
    void KeepForeign(const std::string& key, const nlohmann::json& value, std::string_view what);

    using Value = std::variant<std::string, int, float>;
    mutable std::mutex _mutex;
    std::string _path;
    std::map<std::string, Value> _values;
    std::map<std::string, std::string> _foreign;  // key -> the value's JSON text, kept as read
    bool _dirty = false;
};

// The game's preference store and the platform's default application preferences
// (where, on a phone, consent libraries keep their values) of the current engine.
struct Preferences {
    static PreferenceStore& Game();
    static PreferenceStore& DefaultApplication();

    static std::string GetString(const std::string& key, const std::string& fallback = "") { return Game().GetString(key, fallback); }
    static int GetInt(const std::string& key, int fallback = 0) { return Game().GetInt(key, fallback); }
    static float GetFloat(const std::string& key, float fallback = 0.0f) { return Game().GetFloat(key, fallback); }
    static void SetString(const std::string& key, const std::string& v) { Game().SetString(key, v); }
    static void SetInt(const std::string& key, int v) { Game().SetInt(key, v); }
    static void SetFloat(const std::string& key, float v) { Game().SetFloat(key, v); }
    static bool HasKey(const std::string& key) { return Game().HasKey(key); }
    static void DeleteKey(const std::string& key) { Game().DeleteKey(key); }
    static bool Save() { return Game().Save(); }
};

}  // namespace engine
