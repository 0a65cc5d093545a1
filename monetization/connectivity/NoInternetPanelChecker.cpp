/*
 * Polls reachability and keeps one blocking panel in step with it. CheckTimer needs one call per
 * frame, since it adds up frame deltas; on a change of status it calls TogglePanel, which creates
 * or destroys the panel. The panel freezes time and sound from Start to OnDestroy, and its retry
 * event leads back to OnRetryButtonClicked. Handle, timer and last status live in the kit's state,
 * reached through S().
 */
#include "monetization/connectivity/NoInternetPanelChecker.h"

#include "monetization/kit/KitPanelUi.h"
#include "monetization/kit/PyxKit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/sdk/Sdk.h"

namespace PyxMonetization::Scripts::Runtime::ConnectivityModule {

namespace {
NoInternetPanelCheckerState& S() { return PyxKit::Get().NoInternet(); }
}  // namespace

bool AdConstants::InternetAvailable() { return sdk::Platform::InternetReachability() != sdk::NetworkReachability::NotReachable; }

// ---------------------------------------------------------------- panel

void NoInternetPanel::RegisterTemplate() {
    if (engine::Resources::HasTemplate(RESOURCE)) return;
    engine::Resources::RegisterTemplate(RESOURCE, [](engine::GameObject& root) {
        // The button callbacks keep this raw pointer, so they may run only while the component
        // lives.
        auto* panel = root.AddComponent<NoInternetPanel>();
        engine::GameObject* content = KitPanelUi::BuildOverlay(root, "No Internet Connection", "Please check your connection and try again.");
        KitPanelUi::AddButton(content, "WifiButton", "Wi-Fi Settings", 0, 2, [panel] { panel->OpenWifiSettings(); });
        KitPanelUi::AddButton(content, "RetryButton", "Retry", 1, 2, [panel] { panel->PanelRetryButton(); });
    });
}

void NoInternetPanel::Start() { PauseBackground(true); }

void NoInternetPanel::OnDestroy() { PauseBackground(false); }

void NoInternetPanel::PanelRetryButton() { OnRetryButtonClickedEvent.Invoke(); }

void NoInternetPanel::OpenWifiSettings() { sdk::Platform::OpenWifiPicker(); }

void NoInternetPanel::PauseBackground(bool value) {
    // Both settings are global, and resuming writes a scale of 1 whatever it was before the pause.
    engine::Time::SetTimeScale(value ? 0.0f : 1.0f);
    engine::AudioListener::SetPause(value);
}

// ---------------------------------------------------------------- checker

void NoInternetPanelChecker::CheckTimer() {
    auto& s = S();
    // Unscaled time is needed because the panel sets the time scale to 0; scaled time would stand
    // still and the panel would not go away by itself. The timer starts at -1, so the first test
    // comes after about two seconds, later ones after about one.
    s._timer += engine::Time::unscaledDeltaTime();
    if (s._timer <= 1) return;
    s._timer = 0;
    if (AdConstants::InternetAvailable() == s._status) return;
    s._status = AdConstants::InternetAvailable();
    TogglePanel(s._status);
}

void NoInternetPanelChecker::TogglePanel(bool value) {
    auto& s = S();
    NoInternetPanel* panel = s._noInternetPanel.Get();
    // A panel destroyed elsewhere counts as gone, so the next loss can build a new one.
    bool exists = panel && engine::Exists(panel);
    if (value && exists) {
        engine::GameObject::Destroy(panel->gameObject());
        s._noInternetPanel.Reset();
    } else if (!value && !exists) {
        NoInternetPanel::RegisterTemplate();
        engine::GameObject* created = engine::Engine::Current().Instantiate(std::string(NoInternetPanel::RESOURCE));
        NoInternetPanel* component = created ? created->GetComponent<NoInternetPanel>() : nullptr;
        if (!component) {
            engine::Log::Error("The no-internet panel \"NoInternetPanel\" cannot be created");
            return;
        }
        s._noInternetPanel = component;
        // Subscribed on the new component, so each created panel gets the handler once.
        component->OnRetryButtonClickedEvent += [] { OnRetryButtonClicked(); };
    }
}

void NoInternetPanelChecker::OnRetryButtonClicked() {
    if (!AdConstants::InternetAvailable()) return;
    TogglePanel(true);
    S()._status = true;  // the next loss is noticed again
}

NoInternetPanel* NoInternetPanelChecker::Panel() {
    // Unlike S(), this accepts that there is no current kit and then returns null.
    PyxKit* kit = PyxKit::Current();
    if (!kit) return nullptr;
    NoInternetPanel* p = kit->NoInternet()._noInternetPanel.Get();
    return p && engine::Exists(p) ? p : nullptr;
}

}  // namespace PyxMonetization::Scripts::Runtime::ConnectivityModule
