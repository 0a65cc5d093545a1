/*
 * Computes world pose values from local ones on demand and caches each under its own bit in _kept.
 * A getter that finds its bit clear asks the parent, which fills its own cache on the way. Local
 * writes go through Touched, which raises the counters and clears the caches of the whole affected
 * subtree. The hierarchy itself belongs to the game objects; a transform reaches its parent
 * through its owner.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = _owner->parent();
    return p ? &p->transform() : nullptr;
}

namespace {
unsigned long g_transformChanges = 0;
}

unsigned long Transform::ChangeCount() { return g_transformChanges; }

// The counters rise before Invalidate so that a watcher reading Version() from its callback
// already sees the new number.
void Transform::Touched() {
    ++_version;
    ++g_transformChanges;
    Invalidate();
    _owner->OnTransformChanged();
}

void Transform::Invalidate() {
    // Stopping here relies on a rule the getters keep: caching any world value also makes the
    // parent cache one. A new getter that skipped the parent would leave stale values below.
    if (!_kept) return;
    // Cleared before the watchers run, so one that reads the pose in its callback gets fresh
    // values, and the bits set by that read survive.
    _kept = 0;
    for (TransformWatcher* w = _watchers; w; w = w->_nextWatcher) w->OnWorldPoseChanged();
    for (GameObject* child : _owner->children()) child->transform().Invalidate();
}

// The link is stored in the watcher itself, so a watcher can be on only one transform at a time.
void Transform::AddWatcher(TransformWatcher* w) {
    w->_nextWatcher = _watchers;
    _watchers = w;
}

void Transform::RemoveWatcher(TransformWatcher* w) {
    // Walking the links instead of the nodes removes the head like any other entry. An unknown
    // watcher is ignored.
    for (TransformWatcher** link = &_watchers; *link; link = &(*link)->_nextWatcher)
        if (*link == w) {
            *link = w->_nextWatcher;
            w->_nextWatcher = nullptr;
            return;
        }
}

unsigned long Transform::Version() const {
    if (!(_kept & KEPT_VERSION)) {
        Transform* p = parent();
        // Own and ancestor counts are summed: 3 here under a parent at 5 gives 8, and a write to
        // either makes it 9.
        _worldVersion = p ? _version + p->Version() : _version;
        _kept |= KEPT_VERSION;
    }
    return _worldVersion;
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Touched();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length because the conversion to a matrix assumes it.
    _localRotation = glm::normalize(q);
    Touched();
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    Touched();
}

const Matrix4& Transform::WorldMatrix() const {
    if (!(_kept & KEPT_MATRIX)) {
        // Applied right to left: scale, then rotation, then translation.
        Matrix4 local = glm::translate(Matrix4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                        glm::scale(Matrix4(1.0f), _localScale);
        if (Transform* p = parent())
            _world = p->WorldMatrix() * local;
        else
            _world = local;
        _kept |= KEPT_MATRIX;
    }
    return _world;
}

Matrix4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

Matrix4 Transform::worldToLocalMatrix() const {
    if (!(_kept & KEPT_INVERSE)) {
        _worldInverse = glm::inverse(WorldMatrix());
        _kept |= KEPT_INVERSE;
    }
    return _worldInverse;
}

Vector3 Transform::position() const {
    if (!(_kept & KEPT_POSITION)) {
        Transform* p = parent();
        // The local position is already in the parent's space, so this transform's own rotation
        // and scale play no part. At (1, 0, 0) under an unrotated parent at the origin with scale
        // 2, the result is (2, 0, 0).
        _worldPosition = p ? Vector3(p->WorldMatrix() * Vector4(_localPosition, 1.0f)) : _localPosition;
        _kept |= KEPT_POSITION;
    }
    return _worldPosition;
}

void Transform::SetPosition(const Vector3& world) {
    if (Transform* p = parent())
        _localPosition = p->InverseTransformPoint(world);
    else
        _localPosition = world;
    Touched();
}

Quaternion Transform::rotation() const {
    if (!(_kept & KEPT_ROTATION)) {
        Transform* p = parent();
        // Normalizing at each level keeps rounding errors from building up along a deep chain.
        _worldRotation = p ? glm::normalize(p->rotation() * _localRotation) : _localRotation;
        _kept |= KEPT_ROTATION;
    }
    return _worldRotation;
}

void Transform::SetRotation(const Quaternion& q) {
    if (Transform* p = parent())
        _localRotation = glm::normalize(glm::inverse(p->rotation()) * q);
    else
        _localRotation = glm::normalize(q);
    Touched();
}

// Each call counts as a separate change, so ChangeCount rises by two. A watcher that reads the
// pose when told can see the new position with the old rotation.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    if (!(_kept & KEPT_SCALE)) {
        Transform* p = parent();
        // Multiplied per component: (2, 1, 1) over (3, 1, 1) gives (6, 1, 1).
        _worldScale = p ? p->lossyScale() * _localScale : _localScale;
        _kept |= KEPT_SCALE;
    }
    return _worldScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(WorldMatrix() * Vector4(local, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::Rotate(const Vector3& e) { SetLocalRotation(_localRotation * math::FromEuler(e)); }

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation stays and no
    // change is counted.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(math::LookRotation(d, up));
}

}  // namespace engine
