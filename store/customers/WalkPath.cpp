/*
 * Stores a figure's route as handles to scene objects and looks up their positions on demand.
 * Waypoints can vanish after they are set, so IsUsable should be asked before the positions are
 * relied on.
 */
#include "store/customers/WalkPath.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

void WalkPath::SetWaypoints(std::vector<engine::GameObject*> points) {
    _waypoints.clear();
    for (auto* p : points) _waypoints.emplace_back(p);
}

// A bad index and a vanished waypoint both give the origin, which a caller can't tell from a real
// waypoint placed there.
engine::Vector3 WalkPath::WaypointPosition(int index) const {
    if (index < 0 || index >= WaypointCount()) return engine::Vector3(0);
    auto* point = _waypoints[static_cast<std::size_t>(index)].Get();
    return point ? point->transform().position() : engine::Vector3(0);
}

// The count is tested first, so a short path reports its size even if a waypoint is also gone.
// `why` is written on failure and left untouched on success.
bool WalkPath::IsUsable(std::string* why) const {
    if (_waypoints.size() < 2) {
        if (why) *why = "it has " + std::to_string(_waypoints.size()) + " waypoint(s), at least 2 are needed";
        return false;
    }
    for (const auto& p : _waypoints) {
        if (!p) {
            if (why) *why = "one of its waypoints no longer exists";
            return false;
        }
    }
    return true;
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
