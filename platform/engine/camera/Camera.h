#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Ray.h"

namespace engine {

class Engine;

// A perspective camera looking along its object's forward (+Z), up +Y, covering
// the whole screen (the Screen service's size in pixels, origin bottom-left, y up).
class Camera : public Component {
public:
    float fieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return _near; }
    void SetNearClipPlane(float d) { _near = d; }
    float farClipPlane() const { return _far; }
    void SetFarClipPlane(float d) { _far = d; }
    bool drawsShadows() const { return _drawsShadows; }
    void SetDrawsShadows(bool on) { _drawsShadows = on; }
    // Candidates for Camera::main().
    bool isMain() const { return _isMain; }
    void SetMain(bool main) { _isMain = main; }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Screen point (pixels) to a ray from the near plane through that point.
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const { return ScreenPointToRay(Vector2(screen)); }
    // z is the depth along the camera's forward; 0 gives the camera position.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // Pixels and signed depth along forward; points behind the camera get a
    // negative depth and mirrored x and y.
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    // For renderers (OpenGL conventions: view space looks down -Z, clip z in [-1, 1]).
    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix() const;

    // The first enabled camera flagged main (in the order they were enabled), or null.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _drawsShadows = true;
    bool _isMain = false;
};

// Enabled cameras of one engine, in enable order (an engine service).
class CameraRegistry {
public:
    explicit CameraRegistry(Engine&) {}
    std::vector<Camera*> cameras;
};

// Display settings the game applies at start-up; recorded headless, read by the
// desktop backend.
class RenderSettings {
public:
    explicit RenderSettings(Engine&) {}
    static RenderSettings& Current();

    // Frames per second the loop aims for; -1 = the platform default.
    int targetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    // Scale of the 3D view's resolution relative to the screen (0.1 .. 2).
    float renderScale() const { return _renderScale; }
    void SetRenderScale(float scale);

private:
    int _targetFrameRate = -1;
    float _renderScale = 1.0f;
};

}  // namespace engine
