#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monetization/consent/ConsentInfo.h"

namespace PyxMonetization::Scripts::Runtime::ConsentModule {

class IConsentSettingsService {
public:
    virtual ~IConsentSettingsService() = default;
    virtual void ApplySettings(const ConsentInfo& info) = 0;
};

class AdjustConsentSettingsService : public IConsentSettingsService {
public:
    void ApplySettings(const ConsentInfo& info) override;
};

class FirebaseConsentSettingsService : public IConsentSettingsService {
public:
    void ApplySettings(const ConsentInfo& info) override;
};

class ApplovinConsentSettingsService : public IConsentSettingsService {
public:
    void ApplySettings(const ConsentInfo& info) override;
};

// The consent flow of the User Messaging Platform. Its callbacks are brought to
// the main thread; after every update the result goes to the consent sinks.
class ConsentManager {
public:
    static void Initialize();
    static void ShowPrivacyOptionsForm();
    static bool PrivacyOptionsRequired();
    static void UpdateParameters();
    static void ApplyConsentSettings();

    static bool IsEuropeArea();
    static bool IsPersonalized();
    // "IABTCF_PurposeConsents" grants purposes 1 to 4, 7, 9 and 10.
    static bool ArePersonalizedPurposesGranted(const std::optional<std::string>& purposeConsents);
};

class ConsentManagerState {
public:
    ConsentManagerState();
    std::vector<std::shared_ptr<IConsentSettingsService>> ConsentSettingsServices;
    bool IsEuropeArea = false;
    bool IsPersonalized = true;
    std::shared_ptr<char> life = std::make_shared<char>();
};

}  // namespace PyxMonetization::Scripts::Runtime::ConsentModule
