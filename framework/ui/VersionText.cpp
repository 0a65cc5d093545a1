/*
 * Writes the application version and the build info into a text, or hides its own object when no
 * build info can be loaded.
 */
#include "framework/ui/VersionText.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace KorvelGames::BaseProject::UI {

void VersionText::Start() {
    std::optional<std::string> buildInfo = engine::Resources::LoadText(BUILD_INFO);
    if (!buildInfo) {
        gameObject()->SetActive(false);
        return;
    }
    // Version 1.2 with build info 345 reads "v1.2 (345)".
    if (engine::ui::Text* text = _text.Get()) text->SetText("v" + engine::Application::Version() + " (" + *buildInfo + ")");
}

}  // namespace KorvelGames::BaseProject::UI
