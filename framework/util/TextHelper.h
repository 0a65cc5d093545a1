#pragma once
#include <string>

#include "platform/engine/ui/Text.h"
#include "platform/tween/Tween.h"

namespace Gameplay::Utility {

// Running-number texts. Each animates a whole number from initialValue to endValue
// and rewrites the text at every update of the returned tween (not before the first).
// The tween ends with the text's object.
struct TextHelper {
    // "<value><followingText>"
    static tween::Tween AnimateCounterText(engine::ui::Text* tmpText, int initialValue, int endValue, float animationDuration,
                                           const std::string& followingText, tween::Ease ease = tween::DEFAULT_EASE);
    // "<priorText><value><followingText>"
    static tween::Tween AnimateNumberedText(engine::ui::Text* tmpText, int initialValue, int endValue, float animationDuration,
                                            const std::string& priorText, const std::string& followingText, tween::Ease ease = tween::DEFAULT_EASE);
    // "<priorText><value>/<total><followingText>"; the total is endValue when totalValue is 0 or less.
    static tween::Tween AnimatePercentageText(engine::ui::Text* tmpText, int initialValue, int endValue, float animationDuration, int totalValue,
                                              const std::string& priorText, const std::string& followingText, tween::Ease ease = tween::DEFAULT_EASE);
};

}  // namespace Gameplay::Utility
