#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "monetization/ads/AdTypes.h"

namespace PyxMonetization::Scripts::Runtime {

// The kit's fixed settings, shipped as the JSON resource "PyxMonetizationData".
struct PyxMonetizationData {
    struct AdInfo {
        std::string BannerID, MrecID, InterstitialID, RewardedID, AppOpenId;
    };
    struct ApplovinInfo {
        std::string MaxSDKKey;  // a secret: never logged
        AdInfo AdInfoAndroid, AdInfoIOS;
        const AdInfo& GetAdInfoByOS() const { return AdInfoAndroid; }
    };
    struct AdmobInfo {
        std::string AndroidAppID, iOSAppID;
        AdInfo AdInfoAndroid, AdInfoIOS;
        const AdInfo& GetAdInfoByOS() const { return AdInfoAndroid; }
    };

    int interstitialTimer = 30;
    int appOpenTimer = 30;
    std::string policyLink;
    AdModule::BannerXPosition BannerXPosition = AdModule::BannerXPosition::Center;
    AdModule::BannerYPosition BannerYPosition = AdModule::BannerYPosition::Bottom;
    ApplovinInfo Applovin;
    AdmobInfo Admob;

    static constexpr const char* RESOURCE = "PyxMonetizationData";

    // Throws std::invalid_argument naming the field that is wrong.
    static PyxMonetizationData FromJson(const nlohmann::json& j);
    static PyxMonetizationData FromJsonText(const std::string& text);
    // An asset registered under the resource path wins; otherwise the text resource
    // is parsed. A missing or broken configuration is logged and yields defaults.
    static std::shared_ptr<const PyxMonetizationData> Load();
    // Logs what the configured banner position means for the networks.
    void ReportBannerPosition() const;
};

}  // namespace PyxMonetization::Scripts::Runtime
