#pragma once
#include "platform/engine/physics/Collider.h"

namespace engine {

enum CollisionFlags : int { COLLIDED_NONE = 0, COLLIDED_SIDES = 1, COLLIDED_ABOVE = 2, COLLIDED_BELOW = 4 };

// A capsule moved by Move(delta): it collides with and slides along static and
// kinematic colliders (not triggers, not its own hierarchy), climbs steps up to
// stepOffset and keeps skinWidth off surfaces. Its pose is the object's
// transform, so writing the transform moves it at once. Other queries see it as
// an upright capsule collider.
class CharacterController : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float r) { _radius = r < 0.01f ? 0.01f : r; ShapeChanged(); }
    float height() const { return _height; }
    void SetHeight(float h) { _height = h; ShapeChanged(); }
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& c) { _center = c; ShapeChanged(); }
    float stepOffset() const { return _stepOffset; }
    void SetStepOffset(float s) { _stepOffset = s < 0 ? 0 : s; }
    float skinWidth() const { return _skinWidth; }
    void SetSkinWidth(float s) { _skinWidth = s < 0.001f ? 0.001f : s; }
    float slopeLimit() const { return _slopeLimit; }  // degrees
    void SetSlopeLimit(float d) { _slopeLimit = d; }

    // Returns CollisionFlags bits for what the move touched.
    int Move(const Vector3& delta);
    bool isGrounded() const { return _grounded; }
    // The last move's actual displacement divided by the frame's delta time.
    Vector3 velocity() const { return _velocity; }
    int collisionFlags() const { return _flags; }

    Shape shape() const override { return Shape::Capsule; }
    Vector3 localCenter() const override { return _center; }
    Vector3 localHalfExtents() const override { return Vector3(_radius, std::max(_height * 0.5f, _radius), _radius); }

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    Vector3 _center{0};
    float _stepOffset = 0.3f;
    float _skinWidth = 0.02f;
    float _slopeLimit = 45.0f;
    bool _grounded = false;
    Vector3 _velocity{0};
    int _flags = COLLIDED_NONE;
};

}  // namespace engine
