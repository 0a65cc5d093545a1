#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// An ordered list of waypoints in the scene; figures appear at the first one.
class WalkPath : public engine::Component {
public:
    void SetWaypoints(std::vector<engine::GameObject*> points);
    int WaypointCount() const { return static_cast<int>(_waypoints.size()); }
    engine::Vector3 WaypointPosition(int index) const;

    // A usable path has two or more waypoints that still exist; otherwise `why` says what is wrong.
    bool IsUsable(std::string* why = nullptr) const;

private:
    std::vector<engine::Handle<engine::GameObject>> _waypoints;
};

// The walk paths of the scene: the passers-by's and the customers'.
struct CustomerSpawnData {
    std::vector<WalkPath*> LooperPaths;
    std::vector<WalkPath*> CustomerPaths;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
