#pragma once

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

class CustomerActionController {
public:
    void GetNewCustomers() {}
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
