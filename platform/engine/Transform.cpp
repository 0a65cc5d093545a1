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

void Transform::Touched() {
    ++_version;
    ++g_transformChanges;
    _owner->OnTransformChanged();
}

unsigned long Transform::Version() const {
    unsigned long v = _version;
    for (Transform* p = parent(); p; p = p->parent()) v += p->_version;
    return v;
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Touched();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    _localRotation = glm::normalize(q);
    Touched();
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    Touched();
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(Matrix4(1.0f), _localScale);
    if (Transform* p = parent()) return p->localToWorldMatrix() * local;
    return local;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
    if (Transform* p = parent()) return p->TransformPoint(_localPosition);
    return _localPosition;
}

void Transform::SetPosition(const Vector3& world) {
    if (Transform* p = parent())
        _localPosition = p->InverseTransformPoint(world);
    else
        _localPosition = world;
    Touched();
}

Quaternion Transform::rotation() const {
    if (Transform* p = parent()) return glm::normalize(p->rotation() * _localRotation);
    return _localRotation;
}

void Transform::SetRotation(const Quaternion& q) {
    if (Transform* p = parent())
        _localRotation = glm::normalize(glm::inverse(p->rotation()) * q);
    else
        _localRotation = glm::normalize(q);
    Touched();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    if (Transform* p = parent()) return p->lossyScale() * _localScale;
    return _localScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::Rotate(const Vector3& e) { SetLocalRotation(_localRotation * math::FromEuler(e)); }

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - position();
    if (glm::length(d) < 1e-6f) return;
    SetRotation(math::LookRotation(d, up));
}

}  // namespace engine
