/*
 * Hands out panels by type, creating each from its template on the first request. GetPanel looks
 * in the map, and on a miss builds the path, has CreateCopy make the panel and records it;
 * TryGetPanel only looks. Both return through Cast, which turns a missing or mistyped panel into
 * an exception.
 */
#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Handle.h"

namespace KorvelGames::UI::Scripts::Runtime::Panel {

using LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;

// Creates a panel from the template "Panels/" + the panel type's short name the
// first time it is asked for, at the scene root, and keeps that copy.
class ResourcePanelContainer {
public:
    using Inject = KorvelInjector::Ctor<>;

    template <class T>
    T* GetPanel() {
        // The key is the requested type, not the copy's run-time type, so asking for a base class
        // and for its subclass gives two entries.
        std::type_index key(typeid(T));
        auto it = _panelMap.find(key);
        // A panel destroyed since then leaves an empty handle, and Cast throws; no second copy is
        // made.
        if (it != _panelMap.end()) return Cast<T>(it->second.Get());
        UIPanel* copy = CreateCopy(PathFor(engine::detail::ShortTypeName(typeid(T).name())));
        // Recorded before the cast, so a template of the wrong type is not copied again at every
        // request.
        _panelMap.emplace(key, copy);
        return Cast<T>(copy);
    }

    // The copy made for T, if one was made; never creates.
    template <class T>
    bool TryGetPanel(T*& uiPanel) const {
        auto it = _panelMap.find(std::type_index(typeid(T)));
        if (it == _panelMap.end()) {
            uiPanel = nullptr;
            return false;
        }
        // Throws, instead of returning false, when the recorded panel has been destroyed.
        uiPanel = Cast<T>(it->second.Get());
        return true;
    }

    static std::string PathFor(const std::string& typeName) { return "Panels/" + typeName; }

private:
    static UIPanel* CreateCopy(const std::string& path);
    template <class T>
    static T* Cast(UIPanel* panel) {
        // Also gives null for a null panel, so both cases end in the same error.
        auto* typed = dynamic_cast<T*>(panel);
        if (!typed) throw std::runtime_error("ResourcePanelContainer: the panel is not a " + engine::detail::ShortTypeName(typeid(T).name()));
        return typed;
    }

    std::map<std::type_index, engine::Handle<UIPanel>> _panelMap;
};

}  // namespace KorvelGames::UI::Scripts::Runtime::Panel

namespace LumaroSimulator::Scripts::PanelContainer {

struct ResourcePanelInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        container.BindInterfacesAndSelf<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer>(KorvelInjector::ScopeType::Single,
                                                                                                        KorvelInjector::LazyType::NonLazy);
    }
};

}  // namespace LumaroSimulator::Scripts::PanelContainer
