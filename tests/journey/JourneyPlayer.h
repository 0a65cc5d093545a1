#pragma once
// The journey's fixture: a player's hands: looking by dragging on the look area, walking
// with the keys, aiming the crosshair at a world point and using what it points at.
// Everything goes through the engine's input simulator; game services are only read.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/engine/camera/Camera.h"
#include "platform/engine/input/Input.h"
#include "tests/store/StoreFixture.h"

namespace journey {

class JourneyPlayer : public storetest::StoreFixture {
protected:
    static engine::Camera* Eye() { return engine::Camera::main(); }

    // Where a look drag starts: the right half, clear of the buttons.
    static engine::Vector2 LookStart() {
        const engine::Vector2 c = storetest::StoreFixture::ScreenCentre();
        return {c.x * 1.25f, c.y * 1.15f};
    }

    void Look(engine::Vector2 delta, int frames = 8) {
        const engine::Vector2 from = LookStart();
        LookDrag(from, engine::Vector2(from.x + delta.x, from.y + delta.y), frames);
    }

    // The view's yaw and pitch in degrees (pitch down is positive, as the player's look).
    static engine::Vector2 ViewAngles() {
        const engine::Vector3 f = Eye()->transform().forward();
        const float h = std::sqrt(f.x * f.x + f.z * f.z);
        return {std::atan2(f.x, f.z) * 57.29578f, std::atan2(-f.y, h) * 57.29578f};
    }
    static engine::Vector2 AnglesTowards(const engine::Vector3& world) {
        const engine::Vector3 e = Eye()->transform().position();
        const engine::Vector3 d(world.x - e.x, world.y - e.y, world.z - e.z);
        const float h = std::sqrt(d.x * d.x + d.z * d.z);
        return {std::atan2(d.x, d.z) * 57.29578f, std::atan2(-d.y, h) * 57.29578f};
    }
    static float Wrap(float degrees) {
        while (degrees > 180) degrees -= 360;
        while (degrees < -180) degrees += 360;
        return degrees;
    }

    // Turns the view by look drags until the world point sits under the crosshair
    // (within tolerance degrees). How many pixels a degree takes is learnt as it goes.
    bool AimAt(const engine::Vector3& world, float tolerance = 1.0f, int attempts = 12) {
        for (int i = 0; i < attempts; ++i) {
            if (!Eye()) return false;
            const engine::Vector2 now = ViewAngles();
            const engine::Vector2 want = AnglesTowards(world);
            const float dYaw = Wrap(want.x - now.x);
            const float dPitch = want.y - now.y;
            if (std::fabs(dYaw) <= tolerance && std::fabs(dPitch) <= tolerance) return true;
            engine::Vector2 pixels(dYaw * _pixelsPerDegree, -dPitch * _pixelsPerDegree);
            const float limit = 300;
            const float len = std::sqrt(pixels.x * pixels.x + pixels.y * pixels.y);
            if (len > limit) pixels = engine::Vector2(pixels.x * limit / len, pixels.y * limit / len);
            Look(pixels);
            RunFrames(20);  // the view eases into the turn
            const engine::Vector2 after = ViewAngles();
            const float turned = std::fabs(Wrap(after.x - now.x)) + std::fabs(after.y - now.y);
            const float sent = (std::fabs(pixels.x) + std::fabs(pixels.y)) / _pixelsPerDegree;
            // Learn from clear yaw-only moves that were not stopped by the pitch limit.
            if (turned > 2 && sent > 2 && std::fabs(pixels.y) < std::fabs(pixels.x)) {
                const float ratio = sent / turned;
                _pixelsPerDegree = std::clamp(_pixelsPerDegree * ratio, 0.5f, 50.0f);
            }
        }
        const engine::Vector2 now = ViewAngles();
        const engine::Vector2 want = AnglesTowards(world);
        return std::fabs(Wrap(want.x - now.x)) <= tolerance * 3 && std::fabs(want.y - now.y) <= tolerance * 3;
    }

    // Walks towards a point on the floor, turning towards it as it goes, until the eye
    // is within reach of it (horizontally).
    bool WalkTo(const engine::Vector3& target, float reach, double maxSeconds = 30) {
        for (double t = 0; t < maxSeconds; t += 0.25) {
            engine::Camera* camera = Eye();
            if (!camera) return false;
            const engine::Vector3 eye = camera->transform().position();
            const float dx = target.x - eye.x, dz = target.z - eye.z;
            const float d = std::sqrt(dx * dx + dz * dz);
            if (d <= reach) return true;
            AimAt(engine::Vector3(target.x, eye.y, target.z), 8, 4);
            HoldKey(engine::KeyCode::W, std::min(0.25, d / 3.5));
        }
        return false;
    }

    static float Distance(const engine::Vector3& point) {
        engine::Camera* camera = Eye();
        if (!camera) return 1e9f;
        const engine::Vector3 eye = camera->transform().position();
        const float dx = point.x - eye.x, dy = point.y - eye.y, dz = point.z - eye.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    void TapInteract() { TapUi("InteractionButton"); }
    void HoldInteract(double seconds) {
        auto* button = Object("InteractionButton");
        ASSERT_NE(button, nullptr);
        HoldAt(storetest::StoreFixture::CentreOf(button), seconds);
    }

    // A drag on the look area. It goes out by a detour sideways and back, so that even
    // a tiny turn is a drag and never a tap on whatever lies under the finger.
    void LookDrag(engine::Vector2 from, engine::Vector2 to, int frames) {
        const engine::Vector2 detour((from.x + to.x) / 2 + 48, (from.y + to.y) / 2);
        engine::InputSimulator input(engine());
        input.PressFinger(1, from);
        RunFrames(1);
        const int half = std::max(2, frames / 2);
        for (int i = 1; i <= half; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(half);
            input.MoveFinger(1, {from.x + (detour.x - from.x) * t, from.y + (detour.y - from.y) * t});
            RunFrames(1);
        }
        for (int i = 1; i <= half; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(half);
            input.MoveFinger(1, {detour.x + (to.x - detour.x) * t, detour.y + (to.y - detour.y) * t});
            RunFrames(1);
        }
        input.ReleaseFinger(1);
        RunFrames(2);
    }

private:
    float _pixelsPerDegree = 5.0f;
};

}  // namespace journey
