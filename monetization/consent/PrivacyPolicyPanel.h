#pragma once
#include "monetization/kit/PyxEvent.h"
#include "platform/engine/Component.h"

namespace PyxMonetization::Scripts::Runtime::ConsentModule {

// The first-launch privacy-policy panel: made from the template "PrivacyPolicyPanel".
class PrivacyPolicyPanel : public engine::Component {
public:
    static constexpr const char* RESOURCE = "PrivacyPolicyPanel";
    // Registers the panel's template once per engine (its UI is built in code).
    static void RegisterTemplate();

    PyxEvent<> OnAcceptedEvent;
    // Bound to the accept button: raises OnAcceptedEvent, then hides the panel.
    void Accept();
    // Bound to the policy-link button.
    void VisitLink();
};

class PrivacyPolicyButton : public engine::Component {
public:
    void VisitLink();
};

// Shown only when the consent platform says privacy options are required.
class ConsentPreferencesButton : public engine::Component {
public:
    void Start() override;
    void ShowSettings();
};

}  // namespace PyxMonetization::Scripts::Runtime::ConsentModule
