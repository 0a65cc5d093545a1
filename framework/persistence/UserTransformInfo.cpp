/*
 * Copies a transform's position and Euler angles by value and can put them back later, so a stored
 * pose does not follow the object's movement.
 */
#include "framework/persistence/UserTransformInfo.h"

#include "platform/engine/Transform.h"

namespace KorvelGames::UserModule::Scripts::Runtime {

UserTransformInfo::UserTransformInfo(const engine::Transform& transform)
    : position(transform.position()), eulerAngles(transform.eulerAngles()) {}

void UserTransformInfo::UpdateTransform(engine::Transform& transform) const {
    transform.SetPosition(position);
    transform.SetEulerAngles(eulerAngles);
}

}  // namespace KorvelGames::UserModule::Scripts::Runtime
