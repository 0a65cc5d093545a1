/*
 * Turns integer tweens into running-number labels. The public methods differ only in the formatter
 * they pass to AnimateText, which builds the tween and ties it to the text; the tween goes back to
 * the caller for further set-up.
 */
#include "framework/util/TextHelper.h"

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace Gameplay::Utility {

namespace {

// The formatter is moved into the update callback because it is needed long after this call
// returns. A text destroyed in the meantime is skipped, and a null text leaves the tween without a
// target.
tween::Tween AnimateText(engine::ui::Text* text, int from, int to, float duration, tween::Ease ease, std::function<std::string(int)> format) {
    engine::Handle<engine::ui::Text> target(text);
    tween::Tween t = tween::Value(from, to, duration, [target, format = std::move(format)](int value) {
        if (engine::ui::Text* x = target.Get()) x->SetText(format(value));
    });
    t.SetEase(ease);
    if (text) t.SetTarget(text->gameObject());
    return t;
}

}  // namespace

tween::Tween TextHelper::AnimateCounterText(engine::ui::Text* tmpText, int initialValue, int endValue, float animationDuration,
                                            const std::string& followingText, tween::Ease ease) {
    // The affix is captured by value, since the caller's string may be gone by the time the tween
    // updates.
    return AnimateText(tmpText, initialValue, endValue, animationDuration, ease,
                       [followingText](int v) { return std::to_string(v) + followingText; });
}

tween::Tween TextHelper::AnimateNumberedText(engine::ui::Text* tmpText, int initialValue, int endValue, float animationDuration,
                                             const std::string& priorText, const std::string& followingText, tween::Ease ease) {
    return AnimateText(tmpText, initialValue, endValue, animationDuration, ease,
                       [priorText, followingText](int v) { return priorText + std::to_string(v) + followingText; });
}

tween::Tween TextHelper::AnimatePercentageText(engine::ui::Text* tmpText, int initialValue, int endValue, float animationDuration, int totalValue,
                                               const std::string& priorText, const std::string& followingText, tween::Ease ease) {
    // The total is only a label and does not limit the animation: running from 0 to 8, the value 3
    // shows as "3/8" with totalValue 0 and as "3/20" with totalValue 20.
    const int total = totalValue <= 0 ? endValue : totalValue;
    return AnimateText(tmpText, initialValue, endValue, animationDuration, ease, [priorText, followingText, total](int v) {
        return priorText + std::to_string(v) + "/" + std::to_string(total) + followingText;
    });
}

}  // namespace Gameplay::Utility
