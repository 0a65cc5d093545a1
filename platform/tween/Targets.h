#pragma once

// Typed tween targets: thin wrappers over tween::To bound to an object's transform
// (or, for UI, to a getter/setter pair). Each one is tied to its object: it stops
// silently when the object is destroyed.
//
//   tween::MoveTo(box, {1, 0, 2}, 0.3f).SetEase(tween::Ease::Linear);
//   tween::JumpTo(box, end, 0.6f, 1, 0.5f);            // power, jumps, duration
//   tween::FadeTo([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, 0.0f, 0.35f)
//       .SetTarget(g->gameObject());
#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace tween {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

Tween MoveTo(GameObject* obj, const Vector3& worldPosition, float duration);
Tween LocalMoveTo(GameObject* obj, const Vector3& localPosition, float duration);

// Euler angles in degrees; always turns the shortest way.
Tween RotateTo(GameObject* obj, const Vector3& worldEuler, float duration);
Tween LocalRotateTo(GameObject* obj, const Vector3& localEuler, float duration);
// Turns about the vertical axis only, until forward points at the point seen from
// above; pitch and roll stay as they were at start.
Tween LookAtYaw(GameObject* obj, const Vector3& worldPoint, float duration);

// Local scale.
Tween ScaleTo(GameObject* obj, float uniformScale, float duration);
Tween ScaleTo(GameObject* obj, const Vector3& scale, float duration);

// Moves to endPosition while hopping numJumps times, each arc `power` high at its
// top; ends exactly at endPosition.
Tween JumpTo(GameObject* obj, const Vector3& endPosition, float power, int numJumps, float duration);
Tween LocalJumpTo(GameObject* obj, const Vector3& endLocalPosition, float power, int numJumps, float duration);

// World path through the points in order, straight segments, even speed.
Tween PathTo(GameObject* obj, std::vector<Vector3> points, float duration);

// Local scale swings around its start value by `punch`, `vibrato` swings that fade
// out over the duration, and ends at the start value. elasticity (0..1): how far a
// swing goes back past the start (0: never).
Tween PunchScale(GameObject* obj, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// Alpha of anything with a getter and setter (UI graphics, canvas groups, texts).
Tween FadeTo(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float endAlpha, float duration);

// Anchored position of a UI rectangle through its getter and setter.
Tween AnchorPosTo(std::function<Vector2()> get, std::function<void(Vector2)> set, const Vector2& end, float duration);
Tween AnchorPosXTo(std::function<Vector2()> get, std::function<void(Vector2)> set, float endX, float duration);

}  // namespace tween
