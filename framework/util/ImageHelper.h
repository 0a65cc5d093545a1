#pragma once
#include <memory>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/tween/Tween.h"

namespace Gameplay::Utility {

// UI images sized to their sprites, opacity, cross-fades and grey scale.
struct ImageHelper {
    // Native size, then this width and the height that keeps the sprite's proportions.
    static void FixToWidth(engine::ui::Image* image, float width);
    // Native size, then this height and the width that keeps the sprite's proportions.
    static void FixToHeight(engine::ui::Image* image, float height);
    // Keeps the colour; opacity alpha / 255 (0 to 255).
    static void SetAlpha(engine::ui::Graphic* graphic, int alpha);
    // Fades the image out while a copy showing targetSprite (a first child "TempImage"
    // covering it) fades in; at the end the image shows targetSprite, fully opaque,
    // and the copy is gone. Returns the sequence.
    static tween::Sequence CrossFadeToImage(engine::ui::Image* image, std::shared_ptr<engine::Sprite> targetSprite, float duration,
                                            tween::Ease ease = tween::DEFAULT_EASE);
    // Gives the graphic its own copy of "GrayScaleMaterial": grey when value is true,
    // full colour when false.
    static void ToggleGrayScale(engine::ui::Graphic* graphic, bool value);
};

}  // namespace Gameplay::Utility

namespace LumaroSimulator::Scripts::Runtime::Utility {

struct ImageHelper {
    static void FixToWidth(engine::ui::Image* image, float width) { Gameplay::Utility::ImageHelper::FixToWidth(image, width); }
    static void FixToHeight(engine::ui::Image* image, float height) { Gameplay::Utility::ImageHelper::FixToHeight(image, height); }
    static void SetAlpha(engine::ui::Graphic* graphic, int alpha) { Gameplay::Utility::ImageHelper::SetAlpha(graphic, alpha); }
    // Fixes the longer side of the sprite to size (the height for a square sprite).
    static void FixToBiggestSize(engine::ui::Image* image, float size);
};

}  // namespace LumaroSimulator::Scripts::Runtime::Utility
