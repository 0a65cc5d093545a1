#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/ui/RectTransform.h"

namespace Gameplay::UI {

// Base of the game's UI views: exposes its own UI rectangle.
class UIComponentBase : public engine::Component {
public:
    engine::ui::RectTransform* RectTransform() const { return engine::ui::RequireRect(gameObject()); }
};

}  // namespace Gameplay::UI
