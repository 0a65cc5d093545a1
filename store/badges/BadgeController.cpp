/*
 * Keeps the active badges as integers in the shared user record and announces changes on the
 * signal bus. Both mutators check HasBadge first, so a repeated add or remove touches nothing and
 * fires nothing.
 */
#include "store/badges/BadgeController.h"

#include <algorithm>

namespace LumaroSimulator::Scripts::Runtime::BadgeModule {

BadgeController::BadgeController(std::shared_ptr<UserData> userData, std::shared_ptr<SignalTransceiver> signalTransceiver)
    : _userData(std::move(userData)), _signalTransceiver(std::move(signalTransceiver)) {
    // Badges is optional; the other methods dereference it unchecked and rely on this.
    if (!_userData->badgeInfo.Badges) _userData->badgeInfo.Badges.emplace();
}

bool BadgeController::HasBadge(BadgeId badgeId) const {
    const auto& badges = *_userData->badgeInfo.Badges;
    return std::find(badges.begin(), badges.end(), static_cast<std::int32_t>(badgeId)) != badges.end();
}

void BadgeController::TryAddBadge(BadgeId badgeId) {
    if (HasBadge(badgeId)) return;
    _userData->badgeInfo.Badges->push_back(static_cast<std::int32_t>(badgeId));
    // Fired after the list changes, so a listener calling HasBadge reads the new state.
    _signalTransceiver->Fire(BadgeStatusUpdatedSignal{badgeId, true});
}

void BadgeController::TryRemoveBadge(BadgeId badgeId) {
    if (!HasBadge(badgeId)) return;
    auto& badges = *_userData->badgeInfo.Badges;
    // The check above guarantees a match, so erase never receives end().
    badges.erase(std::find(badges.begin(), badges.end(), static_cast<std::int32_t>(badgeId)));
    _signalTransceiver->Fire(BadgeStatusUpdatedSignal{badgeId, false});
}

}  // namespace LumaroSimulator::Scripts::Runtime::BadgeModule
