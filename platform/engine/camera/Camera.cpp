/*
 * Maps between screen pixels and world space for a perspective camera, builds the renderer's
 * matrices and tracks which cameras are enabled. The screen size is read anew on each call, so
 * results follow a resize. OnEnable and OnDisable maintain the CameraRegistry list that main and
 * allCameras read.
 */
#include "platform/engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Screen.h"

namespace engine {

namespace {
constexpr float MIN_DEPTH = 1e-6f;
}

void Camera::SetFieldOfView(float degrees) { _fieldOfView = math::Clamp(degrees, 1e-3f, 179.0f); }

int Camera::pixelWidth() const { return Screen::Current().width(); }
int Camera::pixelHeight() const { return Screen::Current().height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight())); }

// Pixels become -1 to 1 across the screen, then are scaled by the frustum's half size at that
// depth. With a 90 degree field of view, aspect 2 and depth 10, the right edge lies 20 units to
// the side.
Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    float tanHalf = std::tan(_fieldOfView * 0.5f * math::DEG2RAD);
    float nx = 2.0f * screen.x / static_cast<float>(pixelWidth()) - 1.0f;
    float ny = 2.0f * screen.y / static_cast<float>(std::max(1, pixelHeight())) - 1.0f;
    float depth = screen.z;
    Vector3 local(nx * tanHalf * aspect() * depth, ny * tanHalf * depth, depth);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

// The direction comes from two depths one unit apart, so it stays valid with a near plane of 0,
// where the origin is the camera position itself.
Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    Vector3 origin = ScreenToWorldPoint(Vector3(screen, _near));
    Vector3 farPoint = ScreenToWorldPoint(Vector3(screen, _near + 1.0f));
    return Ray(origin, farPoint - origin);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Transform& t = transform();
    Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
    float depth = local.z;
    // Keeps the division finite near the camera plane without changing the sign that mirrors
    // points behind it. The returned z is still the true depth.
    float w = std::abs(depth) < MIN_DEPTH ? (depth < 0 ? -MIN_DEPTH : MIN_DEPTH) : depth;
    float tanHalf = std::tan(_fieldOfView * 0.5f * math::DEG2RAD);
    float nx = local.x / (w * tanHalf * aspect());
    float ny = local.y / (w * tanHalf);
    return Vector3((nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth()), (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), depth);
}

Matrix4 Camera::viewMatrix() const {
    const Transform& t = transform();
    Matrix4 world = glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The flip comes after the inverse: a point 5 units ahead is at z = 5 in camera space and must
    // end at -5 in view space.
    return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(world);
}

Matrix4 Camera::projectionMatrix() const { return glm::perspective(_fieldOfView * math::DEG2RAD, aspect(), _near, _far); }

void Camera::OnEnable() {
    auto& list = Engine::Current().Service<CameraRegistry>().cameras;
    // A repeated enable adds no duplicate. A camera that was disabled rejoins at the end, which
    // can change which one main finds first.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    // With no current engine there is no registry to leave.
    if (Engine* e = Engine::CurrentOrNull()) {
        auto& list = e->Service<CameraRegistry>().cameras;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

Camera* Camera::main() {
    for (Camera* c : Engine::Current().Service<CameraRegistry>().cameras)
        if (c->_isMain) return c;
    return nullptr;
}

// Returns a copy, so a caller may enable or disable cameras while looping over it.
std::vector<Camera*> Camera::allCameras() { return Engine::Current().Service<CameraRegistry>().cameras; }

RenderSettings& RenderSettings::Current() { return Engine::Current().Service<RenderSettings>(); }

void RenderSettings::SetRenderScale(float scale) { _renderScale = math::Clamp(scale, 0.1f, 2.0f); }

}  // namespace engine
