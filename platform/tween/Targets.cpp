/*
 * Builds tweens that move, turn, scale or fade something. The transform tweens go through a small
 * pose accessor that holds a handle rather than a pointer, and they set the object as the tween's
 * target. Plain moves, scales and fades hand a getter and a setter to To. Rotations, jumps, paths
 * and punches use MakeTweener instead: a startup closure samples the start pose into shared
 * storage, and an update closure reads it back with the eased progress e.
 */
#include "platform/tween/Targets.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tween {

using engine::Handle;
using engine::Quaternion;

namespace {

// Reads and writes one object's transform in world or local space. The handle is looked up on each
// call; when it yields no object, reads return a neutral value and writes do nothing.
struct Pose {
    Handle<GameObject> h;
    bool local;
    Vector3 Position() const {
        auto* o = h.Get();
        if (!o) return Vector3(0);
        return local ? o->transform().localPosition() : o->transform().position();
    }
    void SetPosition(const Vector3& p) const {
        if (auto* o = h.Get()) local ? o->transform().SetLocalPosition(p) : o->transform().SetPosition(p);
    }
    Quaternion Rotation() const {
        auto* o = h.Get();
        if (!o) return engine::math::Identity();
        return local ? o->transform().localRotation() : o->transform().rotation();
    }
    void SetRotation(const Quaternion& q) const {
        if (auto* o = h.Get()) local ? o->transform().SetLocalRotation(q) : o->transform().SetRotation(q);
    }
    // Scale is local whatever the flag says, so it has no world variant.
    Vector3 Scale() const {
        auto* o = h.Get();
        return o ? o->transform().localScale() : Vector3(1);
    }
    void SetScale(const Vector3& s) const {
        if (auto* o = h.Get()) o->transform().SetLocalScale(s);
    }
};

Tween Move(GameObject* obj, const Vector3& end, float duration, bool local) {
    Pose pose{obj, local};
    return To([pose] { return pose.Position(); }, [pose](Vector3 v) { pose.SetPosition(v); }, end, duration)
        .SetTarget(obj);
}

// Shortest-way rotation from the start value to a fixed end.
Tween Rotate(GameObject* obj, float duration, bool local, std::function<Quaternion(const Pose&, const Quaternion&)> endFor) {
    Pose pose{obj, local};
    // Shared storage, because the startup and update closures are separate objects and must see
    // the same values.
    auto start = std::make_shared<Quaternion>();
    auto end = std::make_shared<Quaternion>();
    return detail::MakeTweener(
               duration,
               [pose, start, end, endFor] {
                   *start = pose.Rotation();
                   *end = endFor(pose, *start);
                   // q and -q are the same rotation, so the sign with a non-negative dot product
                   // gives the short way. For a turn of 350 degrees the dot product is cos(175) =
                   // -0.996; the flip makes it a turn of 10 degrees the other way.
                   if (glm::dot(*start, *end) < 0) *end = -*end;
               },
               [pose, start, end](float e) { pose.SetRotation(e >= 1.0f ? *end : glm::normalize(glm::slerp(*start, *end, e))); })
        .SetTarget(obj);
}

Tween Jump(GameObject* obj, const Vector3& endPos, float power, int numJumps, float duration, bool local) {
    Pose pose{obj, local};
    auto start = std::make_shared<Vector3>();
    // A count of 0 or less becomes one hop.
    const int jumps = std::max(1, numJumps);
    return detail::MakeTweener(
               duration, [pose, start] { *start = pose.Position(); },
               [pose, start, endPos, power, jumps](float e) {
                   // Writes the end itself, so that no rounding from the interpolation or the arc
                   // is left over.
                   if (e >= 1.0f) {
                       pose.SetPosition(endPos);
                       return;
                   }
                   Vector3 p = detail::Lerp(*start, endPos, e);
                   const float u = e * static_cast<float>(jumps);
                   // f is the progress within the current hop, and 4f(1 - f) is a parabola that is
                   // 0 at both ends and 1 in the middle. With 2 jumps, e = 0.25 gives u = 0.5, f =
                   // 0.5 and the full power as height, on top of the straight line from start to
                   // end.
                   const float f = u - std::floor(u);
                   p.y += power * 4.0f * f * (1.0f - f);
                   pose.SetPosition(p);
               })
        .SetTarget(obj);
}

}  // namespace

Tween MoveTo(GameObject* obj, const Vector3& p, float d) { return Move(obj, p, d, false); }
Tween LocalMoveTo(GameObject* obj, const Vector3& p, float d) { return Move(obj, p, d, true); }

Tween RotateTo(GameObject* obj, const Vector3& euler, float d) {
    const Quaternion q = engine::math::FromEuler(euler);
    return Rotate(obj, d, false, [q](const Pose&, const Quaternion&) { return q; });
}

Tween LocalRotateTo(GameObject* obj, const Vector3& euler, float d) {
    const Quaternion q = engine::math::FromEuler(euler);
    return Rotate(obj, d, true, [q](const Pose&, const Quaternion&) { return q; });
}

// The end rotation is worked out once, when the tween starts, from the object's position at that
// moment. Later movement of the object does not change it.
Tween LookAtYaw(GameObject* obj, const Vector3& point, float d) {
    return Rotate(obj, d, false, [point](const Pose& pose, const Quaternion& start) {
        Vector3 dir = point - pose.Position();
        dir.y = 0;
        // A point straight above or below gives no heading, so the object keeps its rotation.
        if (glm::length(dir) < 1e-6f) return start;
        const Vector3 e = engine::math::ToEuler(start);
        // The arguments are x then z, so yaw 0 faces +Z: a direction of (1, 0, 0) gives 90
        // degrees.
        const float yaw = std::atan2(dir.x, dir.z) * engine::math::RAD2DEG;
        return engine::math::FromEuler(e.x, yaw, e.z);
    });
}

Tween ScaleTo(GameObject* obj, float s, float d) { return ScaleTo(obj, Vector3(s), d); }

Tween ScaleTo(GameObject* obj, const Vector3& s, float d) {
    Pose pose{obj, true};
    return To([pose] { return pose.Scale(); }, [pose](Vector3 v) { pose.SetScale(v); }, s, d).SetTarget(obj);
}

Tween JumpTo(GameObject* obj, const Vector3& end, float power, int n, float d) { return Jump(obj, end, power, n, d, false); }
Tween LocalJumpTo(GameObject* obj, const Vector3& end, float power, int n, float d) {
    return Jump(obj, end, power, n, d, true);
}

Tween PathTo(GameObject* obj, std::vector<Vector3> points, float duration) {
    Pose pose{obj, false};
    struct Path {
        std::vector<Vector3> pts;
        // Distance from the start to each point, one entry per point, beginning with 0.
        std::vector<float> cumulative;
    };
    auto path = std::make_shared<Path>();
    return detail::MakeTweener(
               duration,
               [pose, path, points] {
                   path->pts.clear();
                   // The path begins where the object is when the tween starts, not where it was
                   // when the tween was made.
                   path->pts.push_back(pose.Position());
                   path->pts.insert(path->pts.end(), points.begin(), points.end());
                   path->cumulative.assign(1, 0.0f);
                   for (std::size_t i = 1; i < path->pts.size(); ++i)
                       path->cumulative.push_back(path->cumulative.back() + glm::length(path->pts[i] - path->pts[i - 1]));
               },
               [pose, path](float e) {
                   if (path->pts.empty()) return;
                   const float total = path->cumulative.back();
                   // A total of 0 covers an empty point list and points that all coincide. Leaving
                   // here also keeps the segment lookup below from reading index 1 when there is
                   // only one point.
                   if (e >= 1.0f || total <= 0) {
                       pose.SetPosition(path->pts.back());
                       return;
                   }
                   // Finds the segment holding distance s. With segments of length 3 and 1 the
                   // distances are 0, 3, 4; e = 0.875 gives s = 3.5, which lands halfway along the
                   // second segment. The max holds an ease that dips below 0 at the first point.
                   const float s = std::max(0.0f, e) * total;
                   std::size_t i = 1;
                   while (i + 1 < path->pts.size() && path->cumulative[i] < s) ++i;
                   const float seg = path->cumulative[i] - path->cumulative[i - 1];
                   // A zero-length segment counts as finished, which avoids dividing by zero.
                   const float f = seg > 0 ? (s - path->cumulative[i - 1]) / seg : 1.0f;
                   pose.SetPosition(detail::Lerp(path->pts[i - 1], path->pts[i], std::min(f, 1.0f)));
               })
        .SetTarget(obj);
}

Tween PunchScale(GameObject* obj, const Vector3& punch, float duration, int vibrato, float elasticity) {
    Pose pose{obj, true};
    auto start = std::make_shared<Vector3>();
    const float swings = static_cast<float>(std::max(1, vibrato));
    const float el = std::clamp(elasticity, 0.0f, 1.0f);
    return detail::MakeTweener(
               duration, [pose, start] { *start = pose.Scale(); },
               [pose, start, punch, swings, el](float e) {
                   if (e >= 1.0f) {
                       pose.SetScale(*start);
                       return;
                   }
                   // Each swing is half a sine wave, so odd swings go along punch and even ones go
                   // back, scaled by el. With 10 swings, e = 0.05 gives 1 * 0.95 of punch; e =
                   // 0.15 with el = 0.5 gives -0.5 * 0.85 = -0.425.
                   float k = std::sin(engine::math::PI * swings * e);
                   if (k < 0) k *= el;
                   pose.SetScale(*start + punch * (k * (1.0f - e)));
               })
        .SetTarget(obj);
}

// No target is set here or in the anchor tweens below; the caller must chain SetTarget if the
// tween should end with its object.
Tween FadeTo(std::function<float()> get, std::function<void(float)> set, float end, float d) {
    return To(std::move(get), std::move(set), end, d);
}

Tween AnchorPosTo(std::function<Vector2()> get, std::function<void(Vector2)> set, const Vector2& end, float d) {
    return To(std::move(get), std::move(set), end, d);
}

Tween AnchorPosXTo(std::function<Vector2()> get, std::function<void(Vector2)> set, float endX, float d) {
    return To(
        [get] { return get().x; },
        [get, set](float x) {
            // Reads the current vector on each update and replaces only x, so y stays free for
            // other code to change meanwhile.
            Vector2 v = get();
            v.x = x;
            set(v);
        },
        endX, d);
}

}  // namespace tween
