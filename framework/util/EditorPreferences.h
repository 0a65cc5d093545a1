#pragma once
#include <string>

namespace Gameplay::Utility {

// An editor-only preference; in the built game it reads empty and writes nothing.
template <class T>
struct Preferences {
    std::string Key;
    T Get() const { return T{}; }
    void Set(const T&) const {}
};

struct EditorPreferences {
    static inline const Preferences<std::string> OverrideLevel{"KorvelGames_OverrideLevel"};
};

// Marks a preference-store key; nothing reads it.
struct PreferenceKeyAttribute {
    std::string Key;
};

}  // namespace Gameplay::Utility
