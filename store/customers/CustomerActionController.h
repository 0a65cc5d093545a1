#pragma once

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// The customer flow as the store day sees it. The customer module completes it (the
// per-frame check, the visit, the checkout line and the saved customers).
class CustomerActionController {
public:
    // The store takes customers (true calls them in).
    void OnShopStatusChanged(bool isOpen) { _shopIsOpen = isOpen; }
    // How many figures in the store carry at least one product.
    int UsersInCheckOutStateInStore() const { return 0; }

private:
    bool _shopIsOpen = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
