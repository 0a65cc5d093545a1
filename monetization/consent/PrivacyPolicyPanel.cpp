/*
 * Builds the policy panel and handles the consent buttons. The template's two buttons call back
 * into the panel: one opens the policy through the monetization entry, the other announces
 * acceptance and hides the panel. The two separate button components forward to the entry and to
 * ConsentManager.
 */
#include "monetization/consent/PrivacyPolicyPanel.h"

#include "monetization/consent/ConsentManager.h"
#include "monetization/kit/KitPanelUi.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/Engine.h"

namespace PyxMonetization::Scripts::Runtime::ConsentModule {

void PrivacyPolicyPanel::RegisterTemplate() {
    if (engine::Resources::HasTemplate(RESOURCE)) return;
    engine::Resources::RegisterTemplate(RESOURCE, [](engine::GameObject& root) {
        auto* panel = root.AddComponent<PrivacyPolicyPanel>();
        engine::GameObject* content = KitPanelUi::BuildOverlay(root, "Privacy Policy", "Please read and accept our privacy policy to continue.");
        KitPanelUi::AddButton(content, "PolicyLinkButton", "Privacy Policy", 0, 2, [panel] { panel->VisitLink(); });
        KitPanelUi::AddButton(content, "AcceptButton", "Accept", 1, 2, [panel] { panel->Accept(); });
    });
}

void PrivacyPolicyPanel::Accept() {
    // Listeners run while the panel is still active and must not destroy it, as its game object is
    // used next.
    OnAcceptedEvent.Invoke();
    gameObject()->SetActive(false);
}

void PrivacyPolicyPanel::VisitLink() { PyxMonetizationEntry::VisitPrivacyPolicyButton(); }

void PrivacyPolicyButton::VisitLink() { PyxMonetizationEntry::VisitPrivacyPolicyButton(); }

// The requirement is read once, at Start; a status that changes later does not alter visibility
// here.
void ConsentPreferencesButton::Start() { gameObject()->SetActive(ConsentManager::PrivacyOptionsRequired()); }

void ConsentPreferencesButton::ShowSettings() { ConsentManager::ShowPrivacyOptionsForm(); }

}  // namespace PyxMonetization::Scripts::Runtime::ConsentModule
