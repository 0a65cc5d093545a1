#pragma once
#include <string>

namespace sdk {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Device facts and system actions of the platform, for the current engine.
struct Platform {
    static int DeviceMemoryMb();
    static NetworkReachability InternetReachability();
    // Opens an http or https address in the system's browser; anything else is
    // refused and logged. Returns whether the address was handed on.
    static bool OpenUrl(const std::string& url);
    static void OpenWifiPicker();
};

}  // namespace sdk
