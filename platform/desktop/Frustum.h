#pragma once

#include "platform/engine/Math.h"

namespace desktop {

// The planes of a view-projection's clip volume, pointing inwards.
struct Frustum {
    engine::Vector4 planes[6];

    explicit Frustum(const engine::Matrix4& vp) {
        const engine::Vector4 r0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]), r1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]),
            r2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]), r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
        planes[0] = r3 + r0, planes[1] = r3 - r0, planes[2] = r3 + r1, planes[3] = r3 - r1, planes[4] = r3 + r2, planes[5] = r3 - r2;
    }
    // False only when the box is wholly outside one plane.
    bool MayContain(const engine::Vector3& center, const engine::Vector3& extents) const {
        for (const engine::Vector4& p : planes) {
            const engine::Vector3 n(p);
            if (glm::dot(n, center) + p.w + glm::dot(glm::abs(n), extents) < 0) return false;
        }
        return true;
    }
    // False only when the sphere is wholly outside one plane.
    bool MayContain(const engine::Vector3& center, float radius) const {
        for (const engine::Vector4& p : planes) {
            const engine::Vector3 n(p);
            if (glm::dot(n, center) + p.w + radius * glm::length(n) < 0) return false;
        }
        return true;
    }
};

}  // namespace desktop
