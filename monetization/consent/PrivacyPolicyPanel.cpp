#include "monetization/consent/PrivacyPolicyPanel.h"

#include "monetization/consent/ConsentManager.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/Engine.h"

namespace PyxMonetization::Scripts::Runtime::ConsentModule {

void PrivacyPolicyPanel::RegisterTemplate() {
    if (engine::Resources::HasTemplate(RESOURCE)) return;
    engine::Resources::RegisterTemplate(RESOURCE, [](engine::GameObject& root) { root.AddComponent<PrivacyPolicyPanel>(); });
}

void PrivacyPolicyPanel::Accept() {
    OnAcceptedEvent.Invoke();
    gameObject()->SetActive(false);
}

void PrivacyPolicyPanel::VisitLink() { PyxMonetizationEntry::VisitPrivacyPolicyButton(); }

void PrivacyPolicyButton::VisitLink() { PyxMonetizationEntry::VisitPrivacyPolicyButton(); }

void ConsentPreferencesButton::Start() { gameObject()->SetActive(ConsentManager::PrivacyOptionsRequired()); }

void ConsentPreferencesButton::ShowSettings() { ConsentManager::ShowPrivacyOptionsForm(); }

}  // namespace PyxMonetization::Scripts::Runtime::ConsentModule
