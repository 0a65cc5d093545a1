#pragma once
#include <cstdint>

namespace LumaroSimulator::ShopModule::Scripts::Runtime::Model {

// How a Store tab item is paid for: by watching a rewarded ad, or not at all.
enum class StoreItemCostType : std::int32_t {
    Ad = 1,
    Free = 2,
};

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime::Model
