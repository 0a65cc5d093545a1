#pragma once
#include <functional>
#include <optional>
#include <string>

namespace sdk {

// Front of Google's User Messaging Platform (consent). The consent form stores
// the IAB TCF values in the platform's default application preferences.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

struct FormError {
    int errorCode = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

using FormCallback = std::function<void(std::optional<FormError> error)>;

class IUserMessagingPlatform {
public:
    virtual ~IUserMessagingPlatform() = default;

    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, FormCallback onComplete) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual bool CanRequestAds() const = 0;
    virtual PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const = 0;
    virtual void LoadAndShowConsentFormIfRequired(FormCallback onDismissed) = 0;
    virtual void ShowPrivacyOptionsForm(FormCallback onDismissed) = 0;
    virtual void Reset() = 0;
};

}  // namespace sdk
