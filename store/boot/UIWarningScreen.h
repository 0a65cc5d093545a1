#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "framework/ui/UIComponentBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Color.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/Tween.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {

// The game-wide warning toast in the middle of the screen. A warning pops the toast
// in, holds it and shrinks it away; a new warning restarts it at once with the new
// text (warnings are not queued). The animation runs on game time, like the other
// store animations, so it holds still while the game is stopped.
class UIWarningScreen : public Gameplay::UI::UIComponentBase {
public:
    static constexpr std::size_t LONG_MESSAGE_LENGTH = 35;  // in UTF-16 code units
    static constexpr float LONG_MESSAGE_SCALE = 1.5f;
    static constexpr float MESSAGE_SCALE = 1.0f;
    static constexpr float GROW_DURATION = 0.5f;
    static constexpr float HOLD_DURATION = 2.0f;
    static constexpr float SHRINK_DURATION = 0.5f;
    static constexpr engine::Color DEFAULT_COLOR{1, 0, 0, 1};

    void SetWarningMessage(engine::ui::Text* text) { _warningMessage = text; }
    engine::ui::Text* WarningMessage() const { return _warningMessage.Get(); }

    // Shows the message in the given colour, opaque red when none is given.
    void WarnWithMessage(const std::string& message, std::optional<engine::Color> color = std::nullopt);

    // The running toast animation (empty before the first warning).
    const tween::Sequence& CurrentSequence() const { return _sequence; }

    // Length of UTF-8 text in UTF-16 code units (characters beyond the basic plane count twice).
    static std::size_t Utf16Length(const std::string& utf8);

    void OnDestroy() override;

private:
    engine::Handle<engine::ui::Text> _warningMessage;
    tween::Sequence _sequence;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View
