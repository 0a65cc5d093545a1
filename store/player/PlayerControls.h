#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Joystick.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

namespace JoystickModule {

// The on-screen move stick: a floating stick that appears where the finger lands.
class MoveJoystick : public engine::ui::FloatingJoystick {};

}  // namespace JoystickModule

// The look area: each GetDirection call returns the pixels the dragging finger
// moved since the previous call.
class RotationJoystick : public engine::Component,
                         public engine::ui::IBeginDragHandler,
                         public engine::ui::IDragHandler,
                         public engine::ui::IEndDragHandler,
                         public engine::ui::IInitializePotentialDragHandler {
public:
    static constexpr std::int64_t DRAG_GRACE_MILLISECONDS = 100;

    engine::Vector2 GetDirection();
    // True while a drag runs and for 100 ms after it ended.
    bool IsDragging() const;

    void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override { e.useDragThreshold = false; }
    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData&) override {}
    void OnEndDrag(engine::ui::PointerEventData& e) override;
    void OnDisable() override;

private:
    engine::Vector2 _lastPosition{0};
    int _pointerId = 0;
    bool _dragging = false;
    std::int64_t _lastEndDragTime = 0;
};

// The jump button: a click sets the flag, reading it clears it.
class JumpButton : public engine::Component {
public:
    bool isClicked = false;
    void OnClicked() { isClicked = true; }
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
