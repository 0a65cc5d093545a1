#pragma once
#include "framework/ui/UIComponentBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"

namespace KorvelGames::BaseProject::UI {

// Shows "v<application version> (<BuildInfo text>)"; hides its object when the
// build carries no "BuildInfo" resource.
class VersionText : public Gameplay::UI::UIComponentBase {
public:
    static constexpr const char* BUILD_INFO = "BuildInfo";

    engine::Handle<engine::ui::Text> _text;

    void Start() override;
};

}  // namespace KorvelGames::BaseProject::UI
