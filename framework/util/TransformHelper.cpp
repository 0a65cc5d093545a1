/*
 * Implements single-axis edits of a transform, bulk operations on its children, a button punch
 * animation and a recursive layer change. The twelve axis setters all go through SetComponent,
 * differing only in the axis index and in the getter and setter they hand over. The child helpers
 * work through the transform's game object, and the punch is built as one tween sequence for the
 * caller to wait on or stop.
 */
#include "framework/util/TransformHelper.h"

#include <stdexcept>
#include <string>

#include "platform/tween/Targets.h"

namespace Gameplay::Utility {

namespace {
// Get and Set are pointers to member functions, which lets one body serve world and local
// positions and angles.
template <class Get, class Set>
void SetComponent(engine::Transform& t, int axis, float value, Get get, Set set) {
    // Works on a copy: changing v does nothing to the transform until the setter receives the
    // whole vector, with the other two components as they were just read.
    engine::Vector3 v = (t.*get)();
    v[axis] = value;
    (t.*set)(v);
}
}  // namespace

using T = engine::Transform;

void TransformHelper::SetXPosition(T& t, float v) { SetComponent(t, 0, v, &T::position, &T::SetPosition); }
void TransformHelper::SetYPosition(T& t, float v) { SetComponent(t, 1, v, &T::position, &T::SetPosition); }
void TransformHelper::SetZPosition(T& t, float v) { SetComponent(t, 2, v, &T::position, &T::SetPosition); }
void TransformHelper::SetLocalXPosition(T& t, float v) { SetComponent(t, 0, v, &T::localPosition, &T::SetLocalPosition); }
void TransformHelper::SetLocalYPosition(T& t, float v) { SetComponent(t, 1, v, &T::localPosition, &T::SetLocalPosition); }
void TransformHelper::SetLocalZPosition(T& t, float v) { SetComponent(t, 2, v, &T::localPosition, &T::SetLocalPosition); }
void TransformHelper::SetXAngle(T& t, float v) { SetComponent(t, 0, v, &T::eulerAngles, &T::SetEulerAngles); }
void TransformHelper::SetYAngle(T& t, float v) { SetComponent(t, 1, v, &T::eulerAngles, &T::SetEulerAngles); }
void TransformHelper::SetZAngle(T& t, float v) { SetComponent(t, 2, v, &T::eulerAngles, &T::SetEulerAngles); }
void TransformHelper::SetLocalXAngle(T& t, float v) { SetComponent(t, 0, v, &T::localEulerAngles, &T::SetLocalEulerAngles); }
void TransformHelper::SetLocalYAngle(T& t, float v) { SetComponent(t, 1, v, &T::localEulerAngles, &T::SetLocalEulerAngles); }
void TransformHelper::SetLocalZAngle(T& t, float v) { SetComponent(t, 2, v, &T::localEulerAngles, &T::SetLocalEulerAngles); }

void TransformHelper::ToggleChildWithIndex(T& t, int index, bool isActive) { t.gameObject()->GetChild(index)->SetActive(isActive); }

void TransformHelper::ToggleLastChildren(T& t, int lastChildCount, bool isActive) {
    engine::GameObject* o = t.gameObject();
    int count = o->childCount();
    // Counts back from the end: with 5 children and lastChildCount 2 it touches index 4, then 3. A
    // count of zero or less touches none.
    for (int i = 0; i < lastChildCount; ++i) o->GetChild(count - 1 - i)->SetActive(isActive);
}

void TransformHelper::DestroyChildWithIndex(T& t, int index) { engine::GameObject::Destroy(t.gameObject()->GetChild(index)); }

void TransformHelper::DestroyChildren(T& t) {
    engine::GameObject* o = t.gameObject();
    // Going upward by index relies on destroyed children staying in the list until the frame ends.
    // If they left at once, the indices would shift and every second child would be skipped.
    for (int i = 0; i < o->childCount(); ++i) engine::GameObject::Destroy(o->GetChild(i));
}

tween::Sequence TransformHelper::PunchButtonAnimation(engine::Transform& targetTransform, engine::Vector2 initialScale) {
    engine::GameObject* target = targetTransform.gameObject();
    const engine::Vector3 scale(initialScale.x, initialScale.y, 0);
    tween::Sequence s = tween::NewSequence();
    // The zero duration sets the starting scale at once, so the punches do not start from a scale
    // left by an interrupted run.
    s.Append(tween::ScaleTo(target, scale, 0));
    // The two punches last 0.1575 + 0.8925 = 1.05 s, and the closing 0.15 s scale brings the total
    // to 1.2 s.
    s.Append(tween::PunchScale(target, engine::Vector3(-0.25f), 0.1575f, 10, 1));
    s.Append(tween::PunchScale(target, engine::Vector3(0.025f), 0.8925f, 10, 1));
    s.Append(tween::ScaleTo(target, scale, 0.15f));
    s.SetTarget(target);
    return s;
}

}  // namespace Gameplay::Utility

namespace LumaroSimulator::Scripts::Runtime::Utility {

void LayerHelper::SetLayerRecursively(engine::GameObject* gameObject, int layer) {
    // Also covers a null child met in the recursion below.
    if (!gameObject) return;
    gameObject->SetLayer(layer);
    for (engine::GameObject* child : gameObject->children()) SetLayerRecursively(child, layer);
}

}  // namespace LumaroSimulator::Scripts::Runtime::Utility
