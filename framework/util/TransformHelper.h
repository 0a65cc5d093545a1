#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace Gameplay::Utility {

// Per-axis setters (the other components stay) and child helpers.
struct TransformHelper {
    static void SetXPosition(engine::Transform& t, float value);
    static void SetYPosition(engine::Transform& t, float value);
    static void SetZPosition(engine::Transform& t, float value);
    static void SetLocalXPosition(engine::Transform& t, float value);
    static void SetLocalYPosition(engine::Transform& t, float value);
    static void SetLocalZPosition(engine::Transform& t, float value);
    // Euler angles in degrees.
    static void SetXAngle(engine::Transform& t, float value);
    static void SetYAngle(engine::Transform& t, float value);
    static void SetZAngle(engine::Transform& t, float value);
    static void SetLocalXAngle(engine::Transform& t, float value);
    static void SetLocalYAngle(engine::Transform& t, float value);
    static void SetLocalZAngle(engine::Transform& t, float value);

    static void ToggleChildWithIndex(engine::Transform& t, int index, bool isActive);
    // The last lastChildCount children, last child first; an index error past the first child.
    static void ToggleLastChildren(engine::Transform& t, int lastChildCount, bool isActive);
    // Destruction takes effect at the end of the frame.
    static void DestroyChildWithIndex(engine::Transform& t, int index);
    static void DestroyChildren(engine::Transform& t);

    // A button's punch: snaps to (x, y, 0), swings in, swings out a little and scales
    // back to (x, y, 0) over 1.2 s in all. Returns the running sequence.
    static tween::Sequence PunchButtonAnimation(engine::Transform& targetTransform, engine::Vector2 initialScale);
};

}  // namespace Gameplay::Utility

namespace LumaroSimulator::Scripts::Runtime::Utility {

struct LayerHelper {
    // The object and all its descendants, depth first.
    static void SetLayerRecursively(engine::GameObject* gameObject, int layer);
    static void SetLayerRecursively(engine::Transform& transform, int layer) { SetLayerRecursively(transform.gameObject(), layer); }
};

}  // namespace LumaroSimulator::Scripts::Runtime::Utility
