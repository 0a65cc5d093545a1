#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Math.h"

namespace engine {

class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
struct BodyEntry;

enum class ForceMode {
    Force,           // mass-dependent, over the next step
    Acceleration,    // mass-independent, over the next step
    Impulse,         // mass-dependent change of velocity, at once
    VelocityChange,  // mass-independent change of velocity, at once
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    GameObject* gameObject = nullptr;  // its object
    Rigidbody* rigidbody = nullptr;  // its body, if any
    Vector3 point{0};                // a contact point, world space
    Vector3 normal{0};               // from the other collider towards this body
    Vector3 relativeVelocity{0};
};

// A simulated body. Its colliders are those on its object and descendants that
// have no body of their own. After each physics step a dynamic body writes its
// pose to the object's transform; writing the transform of a kinematic body
// moves it, writing that of a dynamic body teleports it. A body at rest (asleep)
// reports a velocity of exactly zero.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return _mass; }
    void SetMass(float m);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool k);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool g);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    // Raised once when a contact with another collider begins (not for triggers).
    Event<const Collision&> onCollisionEnter;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    BodyEntry* _entry = nullptr;
    PhysicsWorld* _world = nullptr;
    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    // Kept while the body is out of the world so a re-enable restores it.
    Vector3 _velocity{0};
    Vector3 _angularVelocity{0};
};

}  // namespace engine
