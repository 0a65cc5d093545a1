#pragma once
#include <algorithm>
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Ray.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderEntry;

// A collision shape following its object's world pose and lossy scale. While the
// component is disabled or its object inactive it is not in the physics world:
// queries stop seeing it at once. Colliders on an object with a Rigidbody, or on
// its descendants, move with that body.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    // World-space box around the collider, from the current transform.
    Bounds bounds() const;
    // The body this collider moves with (null for a static collider).
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    enum class Shape { Box, Sphere, Capsule };
    virtual Shape shape() const = 0;
    // Shape parameters in the object's local space.
    virtual Vector3 localCenter() const = 0;
    virtual Vector3 localHalfExtents() const = 0;  // box: half size; sphere: (r, r, r); capsule: (r, h/2, r)

protected:
    void ShapeChanged();
    PhysicsWorld* world() const { return _world; }

private:
    friend class PhysicsWorld;
    ColliderEntry* _entry = nullptr;
    PhysicsWorld* _world = nullptr;
    bool _isTrigger = false;
};

// A box of `size` around `center`. A size of zero along an axis is allowed (a flat
// panel); it is treated as 0.02 mm thick.
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const Vector3& center, const Vector3& size) : _center(center), _size(size) {}
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& c) { _center = c; ShapeChanged(); }
    Vector3 size() const { return _size; }
    void SetSize(const Vector3& s) { _size = glm::abs(s); ShapeChanged(); }

    Shape shape() const override { return Shape::Box; }
    Vector3 localCenter() const override { return _center; }
    Vector3 localHalfExtents() const override { return _size * 0.5f; }

private:
    Vector3 _center{0};
    Vector3 _size{1};
};

// Radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(const Vector3& center, float radius) : _center(center), _radius(radius) {}
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& c) { _center = c; ShapeChanged(); }
    float radius() const { return _radius; }
    void SetRadius(float r) { _radius = r < 0 ? 0 : r; ShapeChanged(); }

    Shape shape() const override { return Shape::Sphere; }
    Vector3 localCenter() const override { return _center; }
    Vector3 localHalfExtents() const override { return Vector3(_radius); }

private:
    Vector3 _center{0};
    float _radius = 0.5f;
};

// Upright capsule (along the object's Y axis): total `height` including both caps.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(const Vector3& center, float radius, float height) : _center(center), _radius(radius), _height(height) {}
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& c) { _center = c; ShapeChanged(); }
    float radius() const { return _radius; }
    void SetRadius(float r) { _radius = r < 0 ? 0 : r; ShapeChanged(); }
    float height() const { return _height; }
    void SetHeight(float h) { _height = h < 0 ? 0 : h; ShapeChanged(); }

    Shape shape() const override { return Shape::Capsule; }
    Vector3 localCenter() const override { return _center; }
    Vector3 localHalfExtents() const override { return Vector3(_radius, std::max(_height * 0.5f, _radius), _radius); }

private:
    Vector3 _center{0};
    float _radius = 0.5f;
    float _height = 2.0f;
};

}  // namespace engine
