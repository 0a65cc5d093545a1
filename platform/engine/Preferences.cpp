/*
 * Keeps typed key-value preferences in memory and mirrors them to one JSON file. Loading sorts
 * each entry into one of two maps: usable values, and the raw JSON text of entries the store
 * cannot represent. Lookups consult the first map alone, and saving merges both back into one
 * object. One mutex guards the maps, so calls from several threads do not interleave inside them.
 */
#include "platform/engine/Preferences.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Storage.h"

namespace engine {

// Leftover temporaries are cleared before the first load, when this store cannot yet have a write
// of its own in progress.
PreferenceStore::PreferenceStore(std::string filePath) : _path(std::move(filePath)) {
    if (int stale = Storage::RemoveStaleTemporaries(_path))
        Log::Info("Removed " + std::to_string(stale) + " temporary file(s) of interrupted writes of " + _path);
    Reload();
}

// Replaces the in-memory state with the file's, so changes not yet saved are dropped. A missing
// file simply leaves the store empty.
void PreferenceStore::Reload() {
    std::lock_guard lock(_mutex);
    _values.clear();
    _foreign.clear();
    if (!Storage::Exists(_path)) return;
    std::string why;
    auto j = JsonFile::Read(_path, &why);
    if (j && !j->is_object()) why = _path + ": not a JSON object";
    if (!j || !j->is_object()) {
        // The file must be moved before returning: the store is now empty, and the next Save would
        // otherwise overwrite the only copy.
        auto kept = Storage::KeepAside(_path);
        Log::Warning("Preferences could not be read (" + why + "); " +
                     (kept ? "the file was kept as " + *kept : std::string("no copy of it could be kept")) + " and fresh preferences start");
        return;
    }
    for (auto& [k, v] : j->items()) {
        // The JSON form decides the stored type: 3 becomes an int and 3.0 a float, and GetFloat on
        // the former gives its fallback.
        if (v.is_string()) {
            _values[k] = v.get<std::string>();
        } else if (v.is_number_integer()) {
            // Unsigned or signed, within 32 bits or not a preference of ours.
            bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                               : v.get<std::int64_t>() >= std::numeric_limits<int>::min() && v.get<std::int64_t>() <= std::numeric_limits<int>::max();
            // 2147483647 is stored as an int, while 2147483648 goes to KeepForeign instead of
            // wrapping to a negative number.
            if (fits) _values[k] = static_cast<int>(v.get<std::int64_t>());
            else KeepForeign(k, v, "an integer outside 32 bits");
        } else if (v.is_number_float()) {
            double d = v.get<double>();
            // The range is tested before the cast because converting a double beyond the float
            // range is undefined; 1e39, for example, is kept as foreign.
            if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())) _values[k] = static_cast<float>(d);
            else KeepForeign(k, v, "a number outside the float range");
        } else {
            KeepForeign(k, v, std::string("a value of type ") + v.type_name());
        }
    }
}

// The caller must already hold _mutex. This does not lock, and locking again on the same thread
// would be an error with std::mutex.
void PreferenceStore::KeepForeign(const std::string& key, const nlohmann::json& value, std::string_view what) {
    _foreign[key] = value.dump();
    Log::Warning("Preference \"" + key + "\" in " + _path + " holds " + std::string(what) + ", which the store cannot use; it reads as absent and is kept as it is");
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    // No conversion between types takes place: a key holding an int gives the fallback here, just
    // as an absent key does.
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

float PreferenceStore::GetFloat(const std::string& key, float fallback) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

void PreferenceStore::SetString(const std::string& key, const std::string& v) {
    std::lock_guard lock(_mutex);
    _values[key] = v;
    // Save writes foreign entries after the usable ones, so a leftover entry under this key would
    // overwrite the new value in the file.
    _foreign.erase(key);
    _dirty = true;
}
void PreferenceStore::SetInt(const std::string& key, int v) {
    std::lock_guard lock(_mutex);
    _values[key] = v;
    _foreign.erase(key);
    _dirty = true;
}
void PreferenceStore::SetFloat(const std::string& key, float v) {
    std::lock_guard lock(_mutex);
    _values[key] = v;
    _foreign.erase(key);
    _dirty = true;
}
bool PreferenceStore::HasKey(const std::string& key) const {
    std::lock_guard lock(_mutex);
    return _values.count(key) > 0;
}
void PreferenceStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(_mutex);
    // The compound assignment does not short-circuit, so both maps are always searched.
    _dirty |= _values.erase(key) > 0;
    _dirty |= _foreign.erase(key) > 0;
}
void PreferenceStore::DeleteAll() {
    std::lock_guard lock(_mutex);
    _values.clear();
    _foreign.clear();
    _dirty = true;
}

// The JSON is assembled under the lock but written after its release, so other threads do not wait
// for the disk. Changes made during the write are not in that file.
bool PreferenceStore::Save() {
    nlohmann::json j = nlohmann::json::object();
    {
        std::lock_guard lock(_mutex);
        // A float is written with a decimal point or an exponent, which is how Reload tells it
        // from an int.
        for (auto& [k, v] : _values) std::visit([&, &k = k](auto&& x) { j[k] = x; }, v);
        for (auto& [k, text] : _foreign) j[k] = nlohmann::json::parse(text);
        _dirty = false;
    }
    return Storage::TryWriteAllText(_path, j.dump(2));
}

PreferenceStore& Preferences::Game() { return Engine::Current().GamePreferences(); }
PreferenceStore& Preferences::DefaultApplication() { return Engine::Current().DefaultAppPreferences(); }

}  // namespace engine
