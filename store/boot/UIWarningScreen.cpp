/*
 * Shows one warning at a time on a single toast object: each call replaces the text, kills the
 * previous animation and starts a new one of 0.5 + 2 + 0.5 = 3 seconds, after which the toast
 * hides itself.
 */
#include "store/boot/UIWarningScreen.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/Targets.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {

std::size_t UIWarningScreen::Utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (unsigned char byte : utf8) {
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte
        // Counting lead bytes is enough: "é" (2 bytes) adds 1, "€" (3 bytes) adds 1 and an emoji
        // of 4 bytes adds 2, 4 in total.
        units += byte >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
    }
    return units;
}

void UIWarningScreen::WarnWithMessage(const std::string& message, std::optional<engine::Color> color) {
    if (engine::ui::Text* text = _warningMessage.Get()) {
        text->SetText(message);
        text->SetColor(color.value_or(DEFAULT_COLOR));
    }

    engine::GameObject* toast = gameObject();
    toast->SetActive(false);
    toast->transform().SetLocalScale(engine::Vector3(0));
    // Without this, the old sequence would keep scaling the toast and hide it during the new
    // warning.
    if (_sequence) _sequence.Kill();

    toast->SetActive(true);
    // The limit is exclusive: 35 units keep scale 1, 36 get 1.5.
    const float scale = Utf16Length(message) > LONG_MESSAGE_LENGTH ? LONG_MESSAGE_SCALE : MESSAGE_SCALE;
    engine::Handle<engine::GameObject> toastHandle(toast);
    _sequence = tween::NewSequence();
    _sequence.SetTarget(toast)
        .Append(tween::ScaleTo(toast, scale, GROW_DURATION).SetEase(tween::Ease::OutBounce))
        .AppendInterval(HOLD_DURATION)
        .Append(tween::ScaleTo(toast, 0.0f, SHRINK_DURATION).SetEase(tween::Ease::Linear))
        .OnComplete([toastHandle] {
            if (engine::GameObject* o = toastHandle.Get()) o->SetActive(false);
        });
}

void UIWarningScreen::OnDestroy() {
    if (_sequence) _sequence.Kill();
}

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View
