#include "platform/engine/Preferences.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace engine {

PreferenceStore::PreferenceStore(std::string filePath) : _path(std::move(filePath)) { Reload(); }

void PreferenceStore::Reload() {
    std::lock_guard lock(_mutex);
    _values.clear();
    auto text = Storage::ReadAllText(_path);
    if (!text) return;
    try {
        auto j = nlohmann::json::parse(*text);
        if (!j.is_object()) return;
        for (auto& [k, v] : j.items()) {
            if (v.is_string())
                _values[k] = v.get<std::string>();
            else if (v.is_number_integer())
                _values[k] = v.get<int>();
            else if (v.is_number_float())
                _values[k] = v.get<float>();
        }
    } catch (const std::exception& e) {
        Log::Warning(std::string("Preferences at ") + _path + " could not be read: " + e.what());
    }
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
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
    _dirty = true;
}
void PreferenceStore::SetInt(const std::string& key, int v) {
    std::lock_guard lock(_mutex);
    _values[key] = v;
    _dirty = true;
}
void PreferenceStore::SetFloat(const std::string& key, float v) {
    std::lock_guard lock(_mutex);
    _values[key] = v;
    _dirty = true;
}
bool PreferenceStore::HasKey(const std::string& key) const {
    std::lock_guard lock(_mutex);
    return _values.count(key) > 0;
}
void PreferenceStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(_mutex);
    _dirty |= _values.erase(key) > 0;
}
void PreferenceStore::DeleteAll() {
    std::lock_guard lock(_mutex);
    _values.clear();
    _dirty = true;
}

bool PreferenceStore::Save() {
    nlohmann::json j = nlohmann::json::object();
    {
        std::lock_guard lock(_mutex);
        for (auto& [k, v] : _values) std::visit([&, &k = k](auto&& x) { j[k] = x; }, v);
        _dirty = false;
    }
    return Storage::TryWriteAllText(_path, j.dump(2));
}

PreferenceStore& Preferences::Game() { return Engine::Current().GamePreferences(); }
PreferenceStore& Preferences::DefaultApplication() { return Engine::Current().DefaultAppPreferences(); }

}  // namespace engine
