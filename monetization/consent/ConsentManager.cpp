/*
 * Runs the consent dialogue and spreads its outcome. Initialize requests an information update,
 * then loads the form if one is required, and only when both succeed does UpdateParameters read
 * the stored consent keys. ShowPrivacyOptionsForm joins the same path later. UpdateParameters
 * stores two flags in the kit's state, and ApplyConsentSettings turns them into one ConsentInfo
 * for each sink, which translates it for its own SDK.
 */
#include "monetization/consent/ConsentManager.h"

#include "monetization/kit/PyxKit.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/sdk/Sdk.h"

namespace PyxMonetization::Scripts::Runtime::ConsentModule {

namespace {
ConsentManagerState& S() { return PyxKit::Get().Consent(); }

// Brings a UMP callback to the main thread while the kit lives.
sdk::FormCallback OnMain(std::function<void(std::optional<sdk::FormError>)> handler) {
    // A weak pointer to the state's token: it expires with the state, and holding it does not
    // prolong the state's life.
    std::weak_ptr<char> life = S().life;
    return [life, handler](std::optional<sdk::FormError> error) {
        // The token is tested inside the dispatched task, not before it, because the state may go
        // away while the task waits.
        PyxMainThreadDispatcher::Dispatch([life, handler, error] {
            if (!life.expired()) handler(error);
        });
    };
}

std::string Describe(const sdk::FormError& e) { return std::to_string(e.errorCode) + ": " + e.message; }
}  // namespace

ConsentManagerState::ConsentManagerState()
    : ConsentSettingsServices{std::make_shared<AdjustConsentSettingsService>(), std::make_shared<FirebaseConsentSettingsService>(), std::make_shared<ApplovinConsentSettingsService>()} {}

void ConsentManager::Initialize() {
    // An error at either stage ends the chain early: the flags keep their values and no sink is
    // called.
    sdk::Sdk::ConsentInformation().RequestConsentInfoUpdate(sdk::ConsentRequestParameters{}, OnMain([](std::optional<sdk::FormError> error) {
        if (error) {
            engine::Log::Error("Consent information update failed with error: " + Describe(*error));
            return;
        }
        sdk::Sdk::ConsentInformation().LoadAndShowConsentFormIfRequired(OnMain([](std::optional<sdk::FormError> formError) {
            if (formError) {
                engine::Log::Error("Consent form failed with error: " + Describe(*formError));
                return;
            }
            UpdateParameters();
        }));
    }));
}

void ConsentManager::ShowPrivacyOptionsForm() {
    sdk::Sdk::ConsentInformation().ShowPrivacyOptionsForm(OnMain([](std::optional<sdk::FormError> error) {
        if (error) {
            engine::Log::Error("Error showing privacy options form with error: " + error->message);
            return;
        }
        UpdateParameters();
    }));
}

bool ConsentManager::PrivacyOptionsRequired() {
    return sdk::Sdk::ConsentInformation().GetPrivacyOptionsRequirementStatus() == sdk::PrivacyOptionsRequirementStatus::Required;
}

// Purposes count from 1 and characters from 0, hence the minus one. "1111001011" gathers "1111111"
// and passes, though 5, 6 and 8 are refused; "1111001010" gathers "1111110" and fails. A missing
// string or one shorter than 10 characters counts as refusal.
bool ConsentManager::ArePersonalizedPurposesGranted(const std::optional<std::string>& consents) {
    if (!consents || consents->size() < 10) return false;
    std::string gathered;
    for (int position : {1, 2, 3, 4, 7, 9, 10}) gathered.push_back((*consents)[static_cast<std::size_t>(position - 1)]);
    return gathered == "1111111";
}

void ConsentManager::UpdateParameters() {
    auto& prefs = engine::Preferences::DefaultApplication();
    std::optional<std::string> consents;
    // Keeps a missing key apart from a stored string; missing ends up as not granted.
    if (prefs.HasKey("IABTCF_PurposeConsents")) consents = prefs.GetString("IABTCF_PurposeConsents");
    int gdprApplies = prefs.GetInt("IABTCF_gdprApplies", 0);
    auto& s = S();
    s.IsEuropeArea = gdprApplies == 1;
    s.IsPersonalized = ArePersonalizedPurposesGranted(consents);
    ApplyConsentSettings();
}

void ConsentManager::ApplyConsentSettings() {
    auto& s = S();
    // Outside the consent area nobody is asked, so the user counts as consenting.
    ConsentInfo info{s.IsEuropeArea, s.IsEuropeArea ? s.IsPersonalized : true};
    // Iterates over a copy, so a sink that changes the list can't upset the loop, and the shared
    // pointers keep each sink alive meanwhile.
    for (auto& sink : std::vector<std::shared_ptr<IConsentSettingsService>>(s.ConsentSettingsServices)) sink->ApplySettings(info);
}

bool ConsentManager::IsEuropeArea() { return S().IsEuropeArea; }
// The stored flag, without the override for users outside the area: with no consent string there
// it is false, while the sinks were told true.
bool ConsentManager::IsPersonalized() { return S().IsPersonalized; }

// Sends text flags: inside the area with consent refused, eea is "1" and both ad options are "0".
void AdjustConsentSettingsService::ApplySettings(const ConsentInfo& info) {
    sdk::AdjustThirdPartySharing sharing;
    const char* personalization = info.IsPersonalized ? "1" : "0";
    sharing.AddGranularOption("google_dma", "eea", info.IsEuropeArea ? "1" : "0");
    sharing.AddGranularOption("google_dma", "ad_personalization", personalization);
    sharing.AddGranularOption("google_dma", "ad_user_data", personalization);
    sdk::Sdk::Adjust().TrackThirdPartySharing(sharing);
}

void FirebaseConsentSettingsService::ApplySettings(const ConsentInfo& info) {
    // One answer drives all four consent types, so a refusal also denies analytics storage.
    auto status = info.IsPersonalized ? sdk::FirebaseConsentStatus::Granted : sdk::FirebaseConsentStatus::Denied;
    sdk::Sdk::FirebaseAnalytics().SetConsent({{sdk::FirebaseConsentType::AdStorage, status},
                                              {sdk::FirebaseConsentType::AnalyticsStorage, status},
                                              {sdk::FirebaseConsentType::AdUserData, status},
                                              {sdk::FirebaseConsentType::AdPersonalization, status}});
}

void ApplovinConsentSettingsService::ApplySettings(const ConsentInfo& info) { sdk::Sdk::AppLovin().SetHasUserConsent(info.IsPersonalized); }

}  // namespace PyxMonetization::Scripts::Runtime::ConsentModule
