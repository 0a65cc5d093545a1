#pragma once

namespace LumaroSimulator::Scripts::Runtime::RackModule {
class RackView;
}

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

class CustomerSpawnController {
public:
    // Whether a customer counted in the store has the rack as its current target.
    bool IsRackTargeted(const RackModule::RackView*) const { return false; }
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
