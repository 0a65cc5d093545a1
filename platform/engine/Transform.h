#pragma once
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

class GameObject;
class Transform;

// Hears that a transform's world pose may have changed (it or an ancestor was
// written, or it was re-parented). A watcher is told at the first such change
// after it last read the transform's world values (Version() or any world
// getter), so one that reads the pose whenever it is told hears of every change.
class TransformWatcher {
public:
    virtual void OnWorldPoseChanged() = 0;

protected:
    ~TransformWatcher() = default;

private:
    friend class Transform;
    TransformWatcher* _nextWatcher = nullptr;
};

// Position, rotation and scale of an object relative to its parent. Every object
// has exactly one; world values are computed through the parent chain and kept
// until this transform or an ancestor changes.
class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return _owner; }
    Transform* parent() const;

    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return math::ToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::FromEuler(e)); }
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s);

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(math::FromEuler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    // World scale ignoring any skew from rotated parents.
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * math::RIGHT; }
    Vector3 up() const { return rotation() * math::UP; }
    Vector3 forward() const { return rotation() * math::FORWARD; }
    void SetForward(const Vector3& f) { SetRotation(math::LookRotation(f)); }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vector3& eulerDegrees);  // local space
    void LookAt(const Vector3& worldPoint, const Vector3& up = math::UP);

    // Bumped on every change of this transform or of an ancestor's; lets caches
    // (physics, navigation obstacles) notice moves cheaply.
    unsigned long Version() const;
    // Bumped on every change of any transform: lets caches skip a scan when nothing moved.
    static unsigned long ChangeCount();

    // The watcher must leave (RemoveWatcher) before it or this transform is gone.
    void AddWatcher(TransformWatcher* w);
    void RemoveWatcher(TransformWatcher* w);

private:
    friend class GameObject;
    void Touched();
    // Drops the kept world values here and below, telling the watchers on the way.
    // Nothing is kept below a transform that keeps nothing, so the walk stops there.
    void Invalidate();
    const Matrix4& WorldMatrix() const;

    enum : unsigned char { KEPT_MATRIX = 1, KEPT_INVERSE = 2, KEPT_POSITION = 4, KEPT_ROTATION = 8, KEPT_SCALE = 16, KEPT_VERSION = 32 };

    GameObject* _owner;
    Vector3 _localPosition{0};
    Quaternion _localRotation = math::Identity();
    Vector3 _localScale{1};
    unsigned long _version = 0;

    mutable unsigned char _kept = 0;
    mutable unsigned long _worldVersion = 0;
    mutable Matrix4 _world{1.0f};
    mutable Matrix4 _worldInverse{1.0f};
    mutable Quaternion _worldRotation = math::Identity();
    mutable Vector3 _worldPosition{0};
    mutable Vector3 _worldScale{1};
    TransformWatcher* _watchers = nullptr;
};

}  // namespace engine
