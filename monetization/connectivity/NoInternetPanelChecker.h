#pragma once
#include <memory>

#include "monetization/kit/PyxEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace PyxMonetization::Scripts::Runtime::ConnectivityModule {

struct AdConstants {
    // Reachable through the carrier's data network or a local area network.
    static bool InternetAvailable();
};

// The full-screen offline panel, made from the template "NoInternetPanel": game
// time and sound stop while it exists.
class NoInternetPanel : public engine::Component {
public:
    static constexpr const char* RESOURCE = "NoInternetPanel";
    static void RegisterTemplate();

    PyxEvent<> OnRetryButtonClickedEvent;
    void Start() override;
    void OnDestroy() override;
    // Bound to the retry button.
    void PanelRetryButton();
    // Bound to the Wi-Fi button: the system's network picker.
    void OpenWifiSettings();
    static void PauseBackground(bool value);
};

// Tests reachability about once a second of real time and shows or removes the panel.
class NoInternetPanelChecker {
public:
    static void CheckTimer();
    static void TogglePanel(bool value);
    static void OnRetryButtonClicked();
    static NoInternetPanel* Panel();
};

class NoInternetPanelCheckerState {
public:
    engine::Handle<NoInternetPanel> _noInternetPanel;
    float _timer = -1;
    bool _status = true;
};

}  // namespace PyxMonetization::Scripts::Runtime::ConnectivityModule
