/*
 * Simulates the consent, analytics and attribution SDKs by turning calls into event records and
 * scripted callbacks. A call is recorded through the shared Simulation, reads its settings from
 * the current scenario, and hands any delayed answer to Schedule, which picks the time and thread.
 * The consent part is a small state machine: an info update sets the status, a form may then be
 * shown, and Finish stores the answer in the default preferences. Firebase and Adjust keep the
 * last consent they were given and attach it to the events they log later. Each class guards its
 * state with its own mutex and lets go of it before callbacks run.
 */
#include "platform/sdk/SimSdks.h"

namespace sdk {

using nlohmann::json;

namespace {
// Turns an absent optional into an explicit JSON null, so a record keeps the same set of keys
// whether or not the caller filled in the field.
template <class T>
json OrNull(const std::optional<T>& v) {
    return v ? json(*v) : json(nullptr);
}
const char* UMP = "ump";
// These are the key names defined by the IAB consent framework. Other code finds the stored
// consent by exact spelling, so they must not be changed.
const char* TCF_GDPR_APPLIES = "IABTCF_gdprApplies";
const char* TCF_PURPOSE_CONSENTS = "IABTCF_PurposeConsents";
}  // namespace

// ---------------------------------------------------------------- UMP

void SimUserMessagingPlatform::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, FormCallback onComplete) {
    _sim.Record(UMP, "call", "request_consent_info_update", {{"tag_for_under_age_of_consent", parameters.tagForUnderAgeOfConsent}});
    // The scenario and the online state are sampled now, not when the callback runs. Going offline
    // during the latency therefore does not turn a pending success into a failure.
    ConsentScenario c = _sim.GetScenario().consent;
    std::optional<FormError> error;
    // Being offline wins over a scripted failure: with both in force the caller gets code 2, not
    // code 1.
    if (!_sim.Online())
        error = FormError{2, "Network error: the consent information could not be updated."};
    else if (c.updateFails)
        error = FormError{1, "Internal error: the consent information could not be updated."};
    _sim.Schedule(Mode(), c.latencySeconds, [this, c, error, onComplete] {
        if (!error) {
            {
                // The lock covers only the state change. The callback further down may call
                // getters such as CanRequestAds, which take the same mutex. A failed update skips
                // this block and leaves the earlier status as it was.
                std::lock_guard lock(_mutex);
                // An answer already obtained survives a new update, so the user is not asked again
                // until Reset. Any other status moves to Required.
                if (c.consentRequired)
                    _status = _status == ConsentStatus::Obtained ? ConsentStatus::Obtained : ConsentStatus::Required;
                else
                    _status = ConsentStatus::NotRequired;
                _formAvailable = c.consentRequired;
                // The privacy form follows consentRequired unless the scenario sets it separately.
                // With consentRequired false and privacyOptionsRequired true, ads may be requested
                // at once and the privacy form can still be opened.
                _privacy = c.privacyOptionsRequired.value_or(c.consentRequired) ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
            }
            // Without a form there is no answer to wait for, so the GDPR flag is written here.
            // When consent is required, nothing is stored until Finish has the user's answer.
            if (!c.consentRequired) {
                _sim.DefaultPreferences().SetInt(TCF_GDPR_APPLIES, c.gdprApplies.value_or(false) ? 1 : 0);
                _sim.DefaultPreferences().Save();
            }
            _sim.Record(UMP, "callback", "consent_info_updated", {{"consent_required", c.consentRequired}});
        } else {
            _sim.Record(UMP, "callback", "consent_info_update_failed", {{"error_code", error->errorCode}, {"message", error->message}});
        }
        if (onComplete) onComplete(error);
    });
}

ConsentStatus SimUserMessagingPlatform::GetConsentStatus() const {
    std::lock_guard lock(_mutex);
    return _status;
}

bool SimUserMessagingPlatform::IsConsentFormAvailable() const {
    std::lock_guard lock(_mutex);
    return _formAvailable;
}

// Obtained means the form was answered, not that consent was given: after a reject_all answer this
// still returns true. Before the first successful update the status is Unknown and the result is
// false.
bool SimUserMessagingPlatform::CanRequestAds() const {
    std::lock_guard lock(_mutex);
    return _status == ConsentStatus::NotRequired || _status == ConsentStatus::Obtained;
}

PrivacyOptionsRequirementStatus SimUserMessagingPlatform::GetPrivacyOptionsRequirementStatus() const {
    std::lock_guard lock(_mutex);
    return _privacy;
}

// Only the Required status brings up a form. Unknown counts as not required too, so calling this
// before an info update completes without an error and shows nothing.
void SimUserMessagingPlatform::LoadAndShowConsentFormIfRequired(FormCallback onDismissed) {
    _sim.Record(UMP, "call", "load_and_show_consent_form_if_required");
    bool required;
    {
        std::lock_guard lock(_mutex);
        required = _status == ConsentStatus::Required;
    }
    if (!required) {
        // Even with no form to show, the result goes through Schedule, so it arrives in the
        // configured delivery mode. With inline delivery the callback runs before this method
        // returns.
        _sim.Schedule(Mode(), 0, [this, onDismissed] {
            _sim.Record(UMP, "callback", "consent_form_dismissed", {{"shown", false}});
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    ShowForm("consent_form", std::move(onDismissed));
}

// Unlike the consent form, asking for this one when it is not required is an error, reported with
// code 3. It depends on the privacy requirement alone, so a user who has already answered can open
// it again and change the choice.
void SimUserMessagingPlatform::ShowPrivacyOptionsForm(FormCallback onDismissed) {
    _sim.Record(UMP, "call", "show_privacy_options_form");
    bool required;
    {
        std::lock_guard lock(_mutex);
        required = _privacy == PrivacyOptionsRequirementStatus::Required;
    }
    if (!required) {
        _sim.Schedule(Mode(), 0, [this, onDismissed] {
            FormError e{3, "Privacy options form is not required."};
            _sim.Record(UMP, "callback", "privacy_options_form_dismissed", {{"error_code", e.errorCode}, {"message", e.message}});
            if (onDismissed) onDismissed(e);
        });
        return;
    }
    ShowForm("privacy_options_form", std::move(onDismissed));
}

// Plays either form according to formAnswer. The pointer in which is kept past this call, in
// _pendingWhich or in the scheduled job, so callers must pass a string that lives for the whole
// program, such as a literal.
void SimUserMessagingPlatform::ShowForm(const char* which, FormCallback onDismissed) {
    ConsentScenario c = _sim.GetScenario().consent;
    _sim.Record(UMP, "callback", std::string(which) + "_shown", {{"answer", c.formAnswer}});
    if (c.formAnswer == "interactive") {
        std::lock_guard lock(_mutex);
        // An interactive form parks its callback until Answer supplies the choice. Only one can
        // wait at a time: a second one falls through with no answer and finishes with error 5,
        // leaving the first still waiting.
        if (!_pendingForm) {
            _pendingForm = std::move(onDismissed);
            _pendingWhich = which;
            return;
        }
    }
    // Left empty, this means the form failed. Any text other than the named answers is used as the
    // purpose string itself, one digit per purpose, so 110 grants the first two and denies the
    // third.
    std::optional<std::string> answer;
    if (c.formAnswer == "accept_all")
        answer = "11111111111";
    else if (c.formAnswer == "reject_all")
        answer = "00000000000";
    else if (c.formAnswer != "error" && c.formAnswer != "interactive")
        answer = c.formAnswer;
    _sim.Schedule(Mode(), c.latencySeconds, [this, answer, onDismissed, which] { Finish(answer, onDismissed, which); });
}

// Common end of scripted and interactive forms. No purposes means the form failed: the caller gets
// code 5, and preferences and status stay untouched, so a required form can be requested again.
void SimUserMessagingPlatform::Finish(const std::optional<std::string>& purposes, FormCallback cb, const char* which) {
    std::string op = std::string(which) + "_dismissed";
    if (!purposes) {
        FormError e{5, "The consent form could not be shown."};
        _sim.Record(UMP, "callback", op, {{"error_code", e.errorCode}, {"message", e.message}});
        if (cb) cb(e);
        return;
    }
    ConsentScenario c = _sim.GetScenario().consent;
    // Consent can be obtained where GDPR does not apply. With gdprApplies unset and
    // consentRequired false, this stores 0 and deletes the purpose string, so no older answer
    // stays behind next to the new flag.
    bool gdpr = c.gdprApplies.value_or(c.consentRequired);
    auto& prefs = _sim.DefaultPreferences();
    prefs.SetInt(TCF_GDPR_APPLIES, gdpr ? 1 : 0);
    if (gdpr)
        prefs.SetString(TCF_PURPOSE_CONSENTS, *purposes);
    else
        prefs.DeleteKey(TCF_PURPOSE_CONSENTS);
    // Preferences are saved before the status changes and before the callback, so code that reacts
    // to either already finds the new answer stored.
    prefs.Save();
    {
        std::lock_guard lock(_mutex);
        _status = ConsentStatus::Obtained;
    }
    _sim.Record(UMP, "callback", op, {{"gdpr_applies", gdpr}, {"purpose_consents", gdpr ? json(*purposes) : json(nullptr)}});
    if (cb) cb(std::nullopt);
}

// Returns to the state before the first update and removes both stored consent keys. CanRequestAds
// is false again until another update succeeds.
void SimUserMessagingPlatform::Reset() {
    _sim.Record(UMP, "call", "reset");
    {
        std::lock_guard lock(_mutex);
        _status = ConsentStatus::Unknown;
        _privacy = PrivacyOptionsRequirementStatus::Unknown;
        _formAvailable = false;
    }
    auto& prefs = _sim.DefaultPreferences();
    prefs.DeleteKey(TCF_GDPR_APPLIES);
    prefs.DeleteKey(TCF_PURPOSE_CONSENTS);
    prefs.Save();
}

// The parked callback doubles as the flag for a waiting form, so there is no separate state to
// keep in step.
bool SimUserMessagingPlatform::FormShowing() const {
    std::lock_guard lock(_mutex);
    return static_cast<bool>(_pendingForm);
}

// Answers the waiting interactive form; no value makes it fail as if it could not be shown. An
// empty string, or one such as 012 with a character other than 0 and 1, is turned down before the
// form is touched, so it keeps waiting for a proper answer.
bool SimUserMessagingPlatform::Answer(const std::optional<std::string>& purposes) {
    if (purposes && (purposes->empty() || purposes->find_first_not_of("01") != std::string::npos)) return false;
    FormCallback cb;
    const char* which;
    {
        std::lock_guard lock(_mutex);
        if (!_pendingForm) return false;
        cb = std::move(_pendingForm);
        // A moved-from std::function has no guaranteed value, so it is cleared explicitly.
        // Otherwise FormShowing could go on reporting a form that has been answered.
        _pendingForm = nullptr;
        which = _pendingWhich;
    }
    // Scheduled after the lock is released, because inline delivery runs Finish right here and
    // Finish takes the same mutex.
    _sim.Schedule(Mode(), 0, [this, purposes, cb, which] { Finish(purposes, cb, which); });
    return true;
}

// ---------------------------------------------------------------- Firebase

namespace {
const char* FIREBASE = "firebase";
const char* ConsentTypeName(FirebaseConsentType t) {
    switch (t) {
        case FirebaseConsentType::AdStorage: return "ad_storage";
        case FirebaseConsentType::AnalyticsStorage: return "analytics_storage";
        case FirebaseConsentType::AdUserData: return "ad_user_data";
        case FirebaseConsentType::AdPersonalization: return "ad_personalization";
    }
    return "?";
}
}  // namespace

// The scenario decides whether the continuation gets success, gets failure or is never called,
// which lets a start-up that hangs be tried out. The answer is asked for on the main thread,
// whatever delivery mode the scenario sets.
void SimFirebaseAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    _sim.Record(FIREBASE, "call", "check_and_fix_dependencies");
    AnalyticsScenario a = _sim.GetScenario().firebase;
    if (a.init == InitResult::Never) return;
    DependencyStatus status = a.init == InitResult::Success ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
    _sim.Schedule(Delivery::MainThread, a.initLatencySeconds, [this, status, continuation] {
        _sim.Record(FIREBASE, "callback", "dependencies_checked", {{"status", status == DependencyStatus::Available ? "available" : "unavailable_other"}});
        if (continuation) continuation(status);
    });
}

void SimFirebaseAnalytics::DefaultInstance() { _sim.Record(FIREBASE, "call", "default_instance"); }

void SimFirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) { _sim.Record(FIREBASE, "call", "set_analytics_collection_enabled", {{"value", enabled}}); }

// Returns a copy taken under the lock, so an event keeps the consent in force when it was logged
// even if SetConsent runs afterwards.
json SimFirebaseAnalytics::Consent() const {
    std::lock_guard lock(_mutex);
    return _consent;
}

void SimFirebaseAnalytics::LogEvent(const std::string& name) { _sim.Record(FIREBASE, "call", "log_event", {{"name", name}, {"offline", !_sim.Online()}, {"consent", Consent()}}); }

void SimFirebaseAnalytics::LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) {
    // Parameters go into an array rather than an object, which keeps their order and any repeated
    // names.
    json params = json::array();
    for (auto& p : parameters) {
        json v;
        const char* type;
        // The type is recorded beside the value because a plain JSON number does not say whether
        // the caller passed a long or a double. The last branch relies on long long being the one
        // alternative left.
        if (auto* s = std::get_if<std::string>(&p.value)) {
            v = *s;
            type = "string";
        } else if (auto* d = std::get_if<double>(&p.value)) {
            v = *d;
            type = "double";
        } else {
            v = std::get<long long>(p.value);
            type = "long";
        }
        params.push_back({{"name", p.name}, {"type", type}, {"value", v}});
    }
    _sim.Record(FIREBASE, "call", "log_event", {{"name", name}, {"params", params}, {"offline", !_sim.Online()}, {"consent", Consent()}});
}

void SimFirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) { _sim.Record(FIREBASE, "call", "set_user_property", {{"name", name}, {"value", value}}); }

void SimFirebaseAnalytics::SetUserId(const std::string& id) { _sim.Record(FIREBASE, "call", "set_user_id", {{"id", id}}); }

// Replaces the whole stored consent instead of merging. If ad_storage and analytics_storage were
// set and a later call names only ad_storage, later events no longer list analytics_storage.
void SimFirebaseAnalytics::SetConsent(const std::map<FirebaseConsentType, FirebaseConsentStatus>& consent) {
    json c = json::object();
    for (auto& [t, s] : consent) c[ConsentTypeName(t)] = s == FirebaseConsentStatus::Granted ? "granted" : "denied";
    {
        std::lock_guard lock(_mutex);
        _consent = c;
    }
    _sim.Record(FIREBASE, "call", "set_consent", {{"consent", c}});
}

// ---------------------------------------------------------------- AppMetrica

namespace {
const char* APPMETRICA = "appmetrica";
const char* AdTypeName(AppMetricaAdType t) {
    switch (t) {
        case AppMetricaAdType::Native: return "native";
        case AppMetricaAdType::Banner: return "banner";
        case AppMetricaAdType::Rewarded: return "rewarded";
        case AppMetricaAdType::Interstitial: return "interstitial";
        case AppMetricaAdType::Mrec: return "mrec";
        case AppMetricaAdType::Other: return "other";
    }
    return "?";
}
}  // namespace

void SimAppMetrica::ReportEvent(const std::string& name) { _sim.Record(APPMETRICA, "call", "report_event", {{"name", name}, {"offline", !_sim.Online()}}); }

void SimAppMetrica::ReportEvent(const std::string& name, const EventParameters& parameters) {
    json params = json::array();
    // Each parameter becomes a two-element list, so the order of iteration is kept and a repeated
    // key would not overwrite an earlier one.
    for (auto& [k, v] : parameters) params.push_back(json::array({k, v}));
    _sim.Record(APPMETRICA, "call", "report_event", {{"name", name}, {"params", params}, {"offline", !_sim.Online()}});
}

// Text that does not parse is still recorded as given, with json_valid false. The accept call
// checks the syntax without throwing, so a malformed payload does not interrupt the caller.
void SimAppMetrica::ReportEvent(const std::string& name, const std::string& jsonValue) {
    _sim.Record(APPMETRICA, "call", "report_event_json", {{"name", name}, {"json", jsonValue}, {"json_valid", json::accept(jsonValue)}, {"offline", !_sim.Online()}});
}

void SimAppMetrica::ReportAdRevenue(const AppMetricaAdRevenue& r) {
    _sim.Record(APPMETRICA, "call", "report_ad_revenue",
                {{"revenue", r.adRevenue}, {"currency", r.currency}, {"ad_type", r.adType ? json(AdTypeName(*r.adType)) : json(nullptr)}, {"ad_network", OrNull(r.adNetwork)},
                 {"ad_unit_id", OrNull(r.adUnitId)}, {"ad_unit_name", OrNull(r.adUnitName)}, {"ad_placement_id", OrNull(r.adPlacementId)},
                 {"ad_placement_name", OrNull(r.adPlacementName)}, {"precision", OrNull(r.precision)}, {"payload", OrNull(r.payload)}, {"offline", !_sim.Online()}});
}

void SimAppMetrica::SetUserProfileId(const std::string& id) { _sim.Record(APPMETRICA, "call", "set_user_profile_id", {{"id", id}}); }

// ---------------------------------------------------------------- Adjust

namespace {
const char* ADJUST = "adjust";
}

// Runs once. Both Simulation::Pump and Simulation::Adjust call it, and whichever comes first fixes
// the scenario used, so a scenario set later does not change or repeat the initialization.
void SimAdjust::Start() {
    if (_started.exchange(true)) return;
    AnalyticsScenario a = _sim.GetScenario().adjust;
    // A scripted failure and a scripted silence look the same from outside: OnInitialized is not
    // raised and no callback is recorded.
    if (a.init != InitResult::Success) return;
    auto ready = [this] {
        // The flag is set before the event is raised, so handlers already see the SDK as
        // initialized.
        _initialized = true;
        _sim.Record(ADJUST, "callback", "initialized");
        OnInitialized.Raise();
    };
    // Without latency the event is raised on the calling thread at once, whatever the delivery
    // mode. When Simulation::Adjust triggers the start, that happens before its caller receives
    // the reference.
    if (a.initLatencySeconds <= 0)
        ready();
    else
        _sim.Schedule(a.delivery.value_or(_sim.DeliveryFor(ADJUST)), a.initLatencySeconds, ready);
}

json SimAdjust::Consent() const {
    std::lock_guard lock(_mutex);
    return _consent;
}

void SimAdjust::TrackAdRevenue(const AdjustAdRevenue& r) {
    _sim.Record(ADJUST, "call", "track_ad_revenue",
                {{"source", OrNull(r.source)}, {"revenue", OrNull(r.revenue)}, {"currency", OrNull(r.currency)}, {"ad_revenue_network", OrNull(r.adRevenueNetwork)},
                 {"ad_revenue_unit", OrNull(r.adRevenueUnit)}, {"ad_revenue_placement", OrNull(r.adRevenuePlacement)}, {"offline", !_sim.Online()}, {"consent", Consent()}});
}

void SimAdjust::TrackThirdPartySharing(const AdjustThirdPartySharing& s) {
    json options = json::array();
    for (auto& o : s.granularOptions) options.push_back({{"partner", o.partner}, {"key", o.key}, {"value", o.value}});
    {
        std::lock_guard lock(_mutex);
        // The newest granular options replace the earlier ones and are attached to later revenue
        // and event records. The enabled flag appears only in this call's own record.
        _consent = options;
    }
    _sim.Record(ADJUST, "call", "track_third_party_sharing", {{"enabled", OrNull(s.isEnabled)}, {"granular_options", options}});
}

void SimAdjust::TrackEvent(const std::string& eventToken, const EventParameters& parameters) {
    json params = json::array();
    for (auto& [k, v] : parameters) params.push_back(json::array({k, v}));
    _sim.Record(ADJUST, "call", "track_event", {{"event_token", eventToken}, {"params", params}, {"offline", !_sim.Online()}, {"consent", Consent()}});
}

}  // namespace sdk
