/*
 * Loads a panel template and copies it, throwing when either step yields nothing, so the caller
 * never gets null. Each call makes a new copy; keeping one per type is left to GetPanel.
 */
#include "framework/ui/ResourcePanelContainer.h"

#include "framework/assets/AssetLibraries.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace KorvelGames::UI::Scripts::Runtime::Panel {

UIPanel* ResourcePanelContainer::CreateCopy(const std::string& path) {
    UIPanel* prototype = Gameplay::AssetManagement::ResourceAssetLibrary::LoadAndGetAsset<UIPanel>(path);
    if (!prototype) throw std::runtime_error("ResourcePanelContainer: no panel template at \"" + path + "\"");
    UIPanel* copy = engine::Engine::Current().Instantiate(prototype);
    if (!copy) throw std::runtime_error("ResourcePanelContainer: could not copy the panel template at \"" + path + "\"");
    return copy;
}

}  // namespace KorvelGames::UI::Scripts::Runtime::Panel
