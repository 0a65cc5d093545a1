/*
 * Turns the finger that began a drag into pixel movement, and lets the drag count as running for a
 * short time after it ends.
 */
#include "store/player/PlayerControls.h"

#include "framework/time/TimeData.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

void RotationJoystick::OnBeginDrag(engine::ui::PointerEventData& e) {
    _dragging = true;
    _pointerId = e.pointerId;
    _lastPosition = e.position;
}

engine::Vector2 RotationJoystick::GetDirection() {
    if (!_dragging) return engine::Vector2(0);
    const engine::ui::PointerEventData* pointer = engine::ui::EventSystem::current().GetPointerData(_pointerId);
    if (!pointer) return engine::Vector2(0);
    const engine::Vector2 delta = pointer->position - _lastPosition;
    // Moving the reference point makes the read consuming: a second call before the pointer moves
    // again returns zero.
    _lastPosition = pointer->position;
    return delta;
}

bool RotationJoystick::IsDragging() const {
    return _dragging || KorvelGames::TimeModule::TimeData::GetUtcNowAsMilliseconds() - _lastEndDragTime < DRAG_GRACE_MILLISECONDS;
}

void RotationJoystick::OnEndDrag(engine::ui::PointerEventData&) {
    _dragging = false;
    _lastEndDragTime = KorvelGames::TimeModule::TimeData::GetUtcNowAsMilliseconds();
}

// Unlike OnEndDrag, this leaves the end time alone, so no new grace time starts.
void RotationJoystick::OnDisable() { _dragging = false; }

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
