#pragma once
#include <tuple>

#include "framework/persistence/JsonRecord.h"
#include "platform/engine/Math.h"

namespace engine {
class Transform;
}

namespace KorvelGames::UserModule::Scripts::Runtime {

// The saved pose of a rack or box: world position and world Euler angles in degrees.
struct UserTransformInfo {
    struct UserVector3Info {
        float x = 0;
        float y = 0;
        float z = 0;

        UserVector3Info() = default;
        UserVector3Info(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
        UserVector3Info(const engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: conversion
        operator engine::Vector3() const { return engine::Vector3(x, y, z); }  // NOLINT: conversion
        bool operator==(const UserVector3Info&) const = default;
    };

    UserVector3Info position;
    UserVector3Info eulerAngles;

    UserTransformInfo() = default;
    UserTransformInfo(UserVector3Info position_, UserVector3Info eulerAngles_) : position(position_), eulerAngles(eulerAngles_) {}
    // From an object's world position and world Euler angles.
    explicit UserTransformInfo(const engine::Transform& transform);

    // Sets the world position, then the world Euler angles.
    void UpdateTransform(engine::Transform& transform) const;

    bool operator==(const UserTransformInfo&) const = default;
};

using BaseProject::SerializationModule::JsonMember;

inline constexpr auto JsonMembersOf(const UserTransformInfo::UserVector3Info*) {
    using V = UserTransformInfo::UserVector3Info;
    return std::tuple{JsonMember<V, float>{"x", &V::x}, JsonMember<V, float>{"y", &V::y}, JsonMember<V, float>{"z", &V::z}};
}

inline constexpr auto JsonMembersOf(const UserTransformInfo*) {
    using T = UserTransformInfo;
    using V = UserTransformInfo::UserVector3Info;
    return std::tuple{JsonMember<T, V>{"position", &T::position}, JsonMember<T, V>{"eulerAngles", &T::eulerAngles}};
}

}  // namespace KorvelGames::UserModule::Scripts::Runtime
