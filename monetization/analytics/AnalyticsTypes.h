#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PyxMonetization::Scripts::Runtime::AnalyticsModule {

// Event parameters as key and text value, in insertion order.
using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

}  // namespace PyxMonetization::Scripts::Runtime::AnalyticsModule
