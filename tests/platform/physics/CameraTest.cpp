/*
 * Checks how cameras map between screen and world, how the main camera is chosen, and how display
 * settings are stored. Screen points carry pixels in x and y, counted from the bottom left, and
 * signed distance along the camera's forward axis in z. The mapping depends on the shared Screen
 * size as well as on the camera's pose and field of view, so the tests set that size before they
 * rely on it. The fixture's Make creates cameras in call order, which the main camera test depends
 * on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/ui/Screen.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    Headless app;
    Camera* Make(const std::string& name, bool main) {
        auto* o = GameObject::Create(name);
        auto* c = o->AddComponent<Camera>();
        c->SetMain(main);
        return c;
    }
};

// Applies one absolute tolerance to all three components, even for screen points, where x and y
// are pixels but z is a depth.
void ExpectNear(const Vector3& a, const Vector3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, ScreenAndWorldRoundTripsWithSignedDepth) {
    Screen::Current().SetSize(1280, 720);
    Camera* cam = Make("cam", true);
    cam->transform().SetPosition({85, 1.6f, 40});
    cam->transform().SetEulerAngles({20, 135, 0});
    EXPECT_EQ(cam->pixelWidth(), 1280);
    EXPECT_EQ(cam->pixelHeight(), 720);

    Vector3 points[] = {{640, 360, 2}, {0, 0, 0.5f}, {1280, 720, 10}, {13, 700, 100}, {900, 20, 3.25f}};
    for (const Vector3& s : points) {
        Vector3 w = cam->ScreenToWorldPoint(s);
        // The tolerance grows with depth: 0.002 up to depth 1, but 0.2 for the point at depth 100.
        ExpectNear(cam->WorldToScreenPoint(w), s, 2e-3f * std::max(1.0f, s.z));
        // The ray through a pixel passes through its world points.
        Ray r = cam->ScreenPointToRay(Vector2(s));
        // Projects the point onto the ray to find the closest spot on it; the dot product is a
        // distance only because the direction has unit length.
        Vector3 onRay = r.GetPoint(glm::dot(w - r.origin, r.direction));
        EXPECT_LT(glm::length(onRay - w), 1e-3f * std::max(1.0f, s.z));
    }
    // Depth 0 is the camera position; the screen centre looks straight ahead.
    ExpectNear(cam->ScreenToWorldPoint({100, 200, 0}), cam->transform().position(), 1e-5f);
    Ray centre = cam->ScreenPointToRay(Vector2(640, 360));
    ExpectNear(centre.direction, cam->transform().forward(), 1e-5f);
    ExpectNear(centre.origin, cam->transform().position() + cam->transform().forward() * cam->nearClipPlane(), 1e-4f);
    // The top edge is half the vertical field of view away from forward.
    Ray top = cam->ScreenPointToRay(Vector2(640, 720));
    EXPECT_NEAR(std::acos(glm::dot(top.direction, centre.direction)) * math::RAD2DEG, 30.0f, 1e-2f);
    EXPECT_GT(glm::dot(top.direction, cam->transform().up()), 0);
    // Right of the screen is the camera's right.
    Vector3 rightPoint = cam->transform().position() + cam->transform().forward() * 5.0f + cam->transform().right();
    EXPECT_GT(cam->WorldToScreenPoint(rightPoint).x, 640);

    // Behind the camera: negative depth, mirrored.
    Vector3 behind = cam->transform().position() - cam->transform().forward() * 5.0f + cam->transform().right();
    // The point lies to the camera's right, yet dividing by a negative depth flips it to the left
    // half of the screen.
    Vector3 sb = cam->WorldToScreenPoint(behind);
    EXPECT_NEAR(sb.z, -5.0f, 1e-4f);
    EXPECT_LT(sb.x, 640);

    // Size and field of view feed the projection.
    Screen::Current().SetSize(1000, 1000);
    cam->SetFieldOfView(90);
    cam->transform().SetPositionAndRotation(Vector3(0), math::Identity());
    // At 90 degrees the view's half height equals the depth, and the square screen makes the half
    // width match, so (1, 1, 1) is the top right corner.
    ExpectNear(cam->WorldToScreenPoint({1, 1, 1}), {1000, 1000, 1}, 1e-3f);
    // x / depth is -0.5, and (-0.5 + 1) * 500 gives pixel 250; y = 0 stays at the middle, 500.
    ExpectNear(cam->WorldToScreenPoint({-1, 0, 2}), {250, 500, 2}, 1e-3f);
    // The renderer's matrices agree with the screen mapping.
    Vector4 clip = cam->projectionMatrix() * cam->viewMatrix() * Vector4(-1, 0, 2, 1);
    EXPECT_NEAR((clip.x / clip.w + 1) * 500, 250, 1e-2f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraFlaggedMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = Make("overlay", false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = Make("a", true);
    Camera* b = Make("b", true);
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->SetEnabled(true);
    EXPECT_EQ(Camera::main(), b);  // re-enabled cameras go to the back
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    // The unflagged overlay counts here, while b, on its deactivated object, does not.
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    EXPECT_TRUE(other->drawsShadows());
    other->SetDrawsShadows(false);
    EXPECT_FALSE(other->drawsShadows());
    GameObject::Destroy(a->gameObject());
    app.RunFrame();
    // The overlay is still enabled, but a camera without the flag is no fallback, so there is no
    // main camera.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, DisplaySettingsAreRecorded) {
    auto& rs = RenderSettings::Current();
    EXPECT_EQ(rs.targetFrameRate(), -1);
    EXPECT_FLOAT_EQ(rs.renderScale(), 1.0f);
    rs.SetTargetFrameRate(60);
    rs.SetRenderScale(0.75f);
    EXPECT_EQ(RenderSettings::Current().targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(RenderSettings::Current().renderScale(), 0.75f);
    rs.SetRenderScale(0);
    // A scale of zero is raised to the 0.1 minimum, not stored as given.
    EXPECT_FLOAT_EQ(rs.renderScale(), 0.1f);
    Screen::Current().SetSize(800, 600);
    EXPECT_EQ(Screen::Current().safeArea(), Rect(0, 0, 800, 600));
}

}  // namespace
