/*
 * Turns ad formats and revenue records into text.
 */
#include "monetization/ads/AdTypes.h"

#include <cstdio>

namespace PyxMonetization::Scripts::Runtime::AdModule {

const char* ToString(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Banner: return "Banner";
        case AdFormat::AppOpen: return "AppOpen";
    }
    // Reached only by a number cast to AdFormat that matches no enumerator.
    return "Unknown";
}

std::string AdRevenueInfo::ToString() const {
    auto pair = [](const std::string& a, const std::string& b) { return a + " : " + b + " "; };
    char revenue[64];
    // Seventeen significant digits let a double be read back exactly, so 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(revenue, sizeof revenue, "%.17g", Revenue);
    // The AdModule:: prefix is needed because the member ToString hides the free function here.
    return pair("AdFormat", AdModule::ToString(AdFormat)) + "Platform : " + Platform + " AdSource : " + AdSource + " AdUnitName : " + AdUnitName + " " +
           pair("Revenue", revenue) + "Currency : " + Currency + " AdPlacement : " + AdPlacement.value_or("") + " ";
}

}  // namespace PyxMonetization::Scripts::Runtime::AdModule
