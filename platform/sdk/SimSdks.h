/*
 * Declares one simulated class for each SDK interface the game talks to. Each holds a reference to
 * the Simulation that owns it and turns to it for behaviour, such as how callbacks are delivered.
 * Most keep a little state of their own under a mutex or in atomics, because a delivery mode may
 * run callbacks away from the main thread.
 */
#pragma once
// The simulated SDKs behind the fronts; built and owned by sdk::Simulation.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sdk/Simulation.h"

namespace sdk {

// Callers name an ad by format and unit id on every call, so the state of each ad lives in this
// class. SimMobileAds differs in handing out an object for each loaded ad or banner.
class SimAppLovinMax final : public IAppLovinMax {
public:
    explicit SimAppLovinMax(Simulation& sim) : _sim(sim) {}

    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;
    bool IsInitialized() const override;
    void SetHasUserConsent(bool hasUserConsent) override;
    void LoadAd(MaxAdFormat format, const std::string& adUnitId) override;
    bool IsAdReady(MaxAdFormat format, const std::string& adUnitId) const override;
    void ShowAd(MaxAdFormat format, const std::string& adUnitId, const std::string& placement, const std::string& customData) override;
    void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) override;
    void StartBannerAutoRefresh(const std::string& adUnitId) override;
    void StopBannerAutoRefresh(const std::string& adUnitId) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) override;
    void LoadBanner(const std::string& adUnitId) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;

private:
    // Starts Idle, with no ad id and a request number of 0.
    struct Unit {
        enum class State { Idle, Loading, Ready, Showing } state = State::Idle;
        std::string adId;
        std::uint64_t req = 0;
        MaxAdInfo info;
    };
    // Unlike SimBannerView, whose banner starts visible, a slot starts with visible false.
    struct BannerSlot {
        bool created = false, autoRefresh = false, loading = false, loaded = false, visible = false, impressed = false;
        MaxBannerPosition position = MaxBannerPosition::BottomCenter;
        std::string adId;
        // Being optional, it keeps "no value set" apart from a value of 0.
        std::optional<double> refreshSeconds;
        std::uint64_t generation = 0;
    };
    // Follows the simulation's setting alone; there is no switch to force the main thread as in
    // SimMobileAds.
    Delivery Mode() const { return _sim.DeliveryFor("applovin"); }
    void StartBannerLoad(const std::string& unit, std::uint64_t req);
    void PublishBanner(const std::string& unit, const BannerSlot& b);
    void BannerImpression(const std::string& unit, const std::string& adId);

    Simulation& _sim;
    // Mutable so that const queries such as IsInitialized and IsAdReady can lock it.
    mutable std::mutex _mutex;
    bool _initStarted = false, _initialized = false;
    // The key joins a number and a string, so one unit id can have separate entries under
    // different numbers.
    std::map<std::pair<int, std::string>, Unit> _units;
    std::map<std::string, BannerSlot> _banners;
};

// Creates ad and banner objects that keep a reference back to this one. They call Mode and Sim,
// which is why those two are public although they are not part of the interface.
class SimMobileAds final : public IMobileAds {
public:
    explicit SimMobileAds(Simulation& sim) : _sim(sim) {}

    void SetiOSAppPauseOnBackground(bool pause) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void RaiseAdEventsOnMainThread(bool onMainThread) override;
    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    bool MainThreadEventExecutorExists() const override;
    void DestroyMainThreadEventExecutor() override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<InterstitialAd> callback) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> callback) override;
    void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> callback) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;

    // Gives the main thread if RaiseAdEventsOnMainThread asked for it, and otherwise the
    // simulation's own setting for this network.
    Delivery Mode() const;
    Simulation& Sim() { return _sim; }

private:
    // The body is in the .cpp file, which is enough because the private template is used only by
    // the three load methods there.
    template <class Ad, class T>
    void Load(AdKind kind, const std::string& unit, LoadCallback<T> callback);

    Simulation& _sim;
    // Atomic because Mode may read it from a callback's thread while the game changes it. False
    // leaves the choice to the simulation.
    std::atomic<bool> _mainThreadEvents{false};
    // Starts true and is only ever turned off, so once destroyed the executor stays reported as
    // gone.
    std::atomic<bool> _executor{true};
    // Guards _initStarted only; the two flags above are atomic and need no lock.
    std::mutex _mutex;
    bool _initStarted = false;
};

// Holds the consent state between calls: the status, whether a form is available, and the callback
// and name of a pending form.
class SimUserMessagingPlatform final : public IUserMessagingPlatform {
public:
    explicit SimUserMessagingPlatform(Simulation& sim) : _sim(sim) {}

    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, FormCallback onComplete) override;
    ConsentStatus GetConsentStatus() const override;
    bool IsConsentFormAvailable() const override;
    bool CanRequestAds() const override;
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override;
    void LoadAndShowConsentFormIfRequired(FormCallback onDismissed) override;
    void ShowPrivacyOptionsForm(FormCallback onDismissed) override;
    void Reset() override;

    bool FormShowing() const;
    // The string is optional, so an answer without purposes can be told apart from one that
    // carries them.
    bool Answer(const std::optional<std::string>& purposeConsents);

private:
    void ShowForm(const char* which, FormCallback onDismissed);
    void Finish(const std::optional<std::string>& purposeConsents, FormCallback cb, const char* which);
    Delivery Mode() const { return _sim.DeliveryFor("ump"); }

    Simulation& _sim;
    // Mutable so the const getters can lock it.
    mutable std::mutex _mutex;
    // Both statuses start as Unknown, so a game that asks before any update sees neither a yes nor
    // a no.
    ConsentStatus _status = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus _privacy = PrivacyOptionsRequirementStatus::Unknown;
    bool _formAvailable = false;
    FormCallback _pendingForm;
    // Keeps the pointer and not a copy of the text, so whatever is assigned must stay valid, as a
    // string literal does.
    const char* _pendingWhich = "";
};

class SimFirebaseAnalytics final : public IFirebaseAnalytics {
public:
    explicit SimFirebaseAnalytics(Simulation& sim) : _sim(sim) {}
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuationOnMainThread) override;
    void DefaultInstance() override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUserId(const std::string& id) override;
    void SetConsent(const std::map<FirebaseConsentType, FirebaseConsentStatus>& consent) override;

private:
    nlohmann::json Consent() const;
    Simulation& _sim;
    mutable std::mutex _mutex;
    // A default json value is null, so before the first SetConsent this differs from an empty
    // object.
    nlohmann::json _consent;  // the last consent set; recorded with every event
};

// Has no state that changes, only the reference to the simulation, and therefore needs no mutex.
class SimAppMetrica final : public IAppMetrica {
public:
    explicit SimAppMetrica(Simulation& sim) : _sim(sim) {}
    // There is no activation step to wait for, so the game can report from the start.
    bool IsActivated() const override { return true; }
    void ReportEvent(const std::string& name) override;
    void ReportEvent(const std::string& name, const EventParameters& parameters) override;
    void ReportEvent(const std::string& name, const std::string& jsonValue) override;
    void ReportAdRevenue(const AppMetricaAdRevenue& revenue) override;
    void SetUserProfileId(const std::string& id) override;

private:
    Simulation& _sim;
};

class SimAdjust final : public IAdjust {
public:
    explicit SimAdjust(Simulation& sim) : _sim(sim) {}
    // Reads an atomic, so it can be called from any thread without taking _mutex.
    bool IsInitialized() const override { return _initialized.load(); }
    void TrackAdRevenue(const AdjustAdRevenue& revenue) override;
    void TrackThirdPartySharing(const AdjustThirdPartySharing& sharing) override;
    void TrackEvent(const std::string& eventToken, const EventParameters& callbackParameters) override;
    // Not part of the IAdjust interface, so code that holds only the interface cannot call it.
    void Start();  // once, when the process starts

private:
    nlohmann::json Consent() const;
    Simulation& _sim;
    mutable std::mutex _mutex;
    nlohmann::json _consent;  // the last third-party sharing options; recorded with every event
    // Two separate flags, so having started and being initialized can be told apart; IsInitialized
    // reports only the second.
    std::atomic<bool> _started{false}, _initialized{false};
};

}  // namespace sdk
