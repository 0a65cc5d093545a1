/*
 * Simulates the ad network recorded under the name "admob". Load calls and banner loads settle
 * their outcome at once, then hand over the result through Simulation::Schedule after the
 * configured latency. A filled full-screen load creates a shared ad object whose show schedules
 * the opening, a possible reward and the close, while a banner view can keep reloading itself on a
 * timer. Ads and banner views reach the simulation through their SimMobileAds owner, which must
 * outlive them. Event handlers run with the object's mutex released, since a handler may call back
 * into the same object.
 */
#include <algorithm>
#include <cmath>

#include "platform/sdk/SimSdks.h"

namespace sdk {

namespace {
constexpr const char* NAME = "admob";

// Callers test for Outcome::Fill first, so the default branch turns whatever failure is not listed
// here into an internal error.
AdError ErrorFor(Outcome o) {
    switch (o) {
        case Outcome::NoFill: return {AdErrorCode::NO_FILL, "com.google.android.gms.ads", "No fill."};
        case Outcome::NoNetwork: return {AdErrorCode::NETWORK_ERROR, "com.google.android.gms.ads", "Network error."};
        default: return {AdErrorCode::INTERNAL_ERROR, "com.google.android.gms.ads", "Internal error."};
    }
}

const char* PositionName(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "top_left";
        case AdPosition::TopRight: return "top_right";
        case AdPosition::BottomLeft: return "bottom_left";
        case AdPosition::BottomRight: return "bottom_right";
        case AdPosition::Center: return "center";
    }
    // Reached when the value matches none of the cases above, so the caller still gets a position
    // that can be placed.
    return "bottom";
}

// Rounds to the nearest micro instead of cutting off: a product such as 0.0123 * 1e6 may land just
// below 12300, and a plain cast would then lose one.
std::int64_t Micros(double revenue) { return static_cast<std::int64_t>(std::llround(revenue * 1e6)); }

// A loaded full-screen ad: shown once, then closed after the scenario's view time.
template <class Base>
class SimAd : public Base, public std::enable_shared_from_this<SimAd<Base>> {
public:
    // Instances must be owned by a shared_ptr, as Load arranges, because StartShow calls
    // shared_from_this, which throws otherwise.
    SimAd(SimMobileAds& owner, AdKind kind, std::string unit, std::string adId, std::uint64_t req)
        : _owner(owner), _kind(kind), _unit(std::move(unit)), _adId(std::move(adId)), _req(req) {}

    // Turns false for good at the first accepted show or at Destroy. Neither flag is ever cleared,
    // so showing again takes a newly loaded ad.
    bool CanShowAd() const override {
        std::lock_guard lock(_mutex);
        return !_shown && !_destroyed;
    }
    // Blocks later shows only. A show already under way does not look at _destroyed, so its
    // scheduled events still go ahead.
    void Destroy() override {
        _owner.Sim().Record(NAME, "call", "destroy", {{"format", ToString(_kind)}, {"unit", _unit}, {"ad", _adId}});
        std::lock_guard lock(_mutex);
        _destroyed = true;
    }
    std::string AdUnitId() const override { return _unit; }

protected:
    // Runs one show as a set of scheduled steps that share the flags below. An accepted show
    // registers itself as showing, then schedules the opening at 0 seconds, the reward near the
    // end and the close at showSeconds. An empty onReward means the format has no reward step.
    void StartShow(std::function<void(const Reward&)> onReward) {
        Simulation& sim = _owner.Sim();
        const char* fmt = ToString(_kind);
        bool ok;
        {
            std::lock_guard lock(_mutex);
            // Testing and setting _shown under one lock lets a single caller win when two threads
            // show the same ad.
            ok = !_shown && !_destroyed;
            if (ok) _shown = true;
        }
        sim.Record(NAME, "call", "show", {{"format", fmt}, {"unit", _unit}, {"ad", _adId}, {"req", _req}});
        // Each scheduled step holds this pointer, so the ad stays alive until they have run even
        // if the game drops its own reference.
        auto self = this->shared_from_this();
        Delivery mode = _owner.Mode();
        if (!ok) {
            sim.Record(NAME, "call", "show_refused", {{"format", fmt}, {"unit", _unit}, {"ad", _adId}, {"reason", "cannot_show"}});
            // A refusal is reported through the same scheduler and delivery mode as the other
            // events, not raised directly from here.
            sim.Schedule(mode, 0, [self] { self->OnAdFullScreenContentFailed.Raise(AdError{AdErrorCode::INTERNAL_ERROR, "com.google.android.gms.ads", "The ad can not be shown."}); });
            return;
        }
        auto f = sim.FormatFor(NAME, _kind);
        Simulation::ShowingAd showing;
        showing.network = NAME;
        showing.format = fmt;
        showing.adId = _adId;
        showing.adUnitId = _unit;
        showing.durationSeconds = f.showSeconds;
        showing.closeButtonAfterSeconds = f.closeButtonAfterSeconds;
        showing.rewarded = _kind == AdKind::Rewarded;
        // The natural end and an early close both lead here. Whichever comes first sets _closed,
        // and the other then returns, so the closed event is raised once per ad.
        auto finish = [self, fmt] {
            bool early, rewarded;
            {
                std::lock_guard lock(self->_mutex);
                if (self->_closed) return;
                self->_closed = true;
                early = self->_early;
                rewarded = self->_rewarded;
            }
            Simulation& s = self->_owner.Sim();
            // The ad leaves the showing list before the event is raised, so a handler that starts
            // another ad does not find this one still registered.
            s.UnregisterShowing(self->_adId);
            s.Record(NAME, "callback", "ad_full_screen_content_closed", {{"format", fmt}, {"unit", self->_unit}, {"ad", self->_adId}, {"closed_early", early}, {"reward_earned", rewarded}});
            self->OnAdFullScreenContentClosed.Raise();
        };
        // The simulation calls this to close the ad before its time. It marks the show as early,
        // which forfeits a reward not yet given, and lets finish do the closing. Once the ad has
        // closed it does nothing.
        sim.RegisterShowing(showing, [self, finish, mode] {
            {
                std::lock_guard lock(self->_mutex);
                if (self->_closed) return;
                self->_early = true;
            }
            self->_owner.Sim().Schedule(mode, 0, finish);
        });
        sim.Schedule(mode, 0, [self, fmt, f] {
            Simulation& s = self->_owner.Sim();
            s.Record(NAME, "callback", "ad_full_screen_content_opened", {{"format", fmt}, {"unit", self->_unit}, {"ad", self->_adId}});
            self->OnAdFullScreenContentOpened.Raise();
            self->OnAdImpressionRecorded.Raise();
            // Revenue is drawn when the ad opens, not when it loads, so an ad that is never shown
            // uses up no revenue value.
            AdValue value{Micros(s.NextRevenue(NAME, self->_kind)), f.currency, AdValue::PrecisionType::Precise};
            s.Record(NAME, "callback", "ad_paid", {{"format", fmt}, {"unit", self->_unit}, {"ad", self->_adId}, {"value_micros", value.valueMicros}, {"currency", value.currencyCode}});
            self->OnAdPaid.Raise(value);
        });
        if (onReward && f.rewardEarned) {
            // The delay may be negative to reward before the end: with showSeconds 5, a delay of
            // -1 gives 4 seconds, and -6 is clamped to 0. A positive delay delivers the reward
            // after the close, and the closed record then says reward_earned is false.
            sim.Schedule(mode, std::max(0.0, f.showSeconds + f.rewardDelaySeconds), [self, onReward] {
                {
                    std::lock_guard lock(self->_mutex);
                    if (self->_rewarded) return;
                    // The early flag counts only if it is set before this step runs. A close after
                    // the reward is still recorded as early, but the reward stands.
                    if (self->_early) {
                        self->_owner.Sim().Record(NAME, "callback", "reward_forfeited", {{"format", "rewarded"}, {"unit", self->_unit}, {"ad", self->_adId}});
                        return;
                    }
                    self->_rewarded = true;
                }
                self->_owner.Sim().Record(NAME, "callback", "user_earned_reward", {{"format", "rewarded"}, {"unit", self->_unit}, {"ad", self->_adId}});
                onReward(Reward{"coins", 1});
            });
        }
        // Scheduled even though the ad may be closed sooner; finish ignores the later of the two
        // calls.
        sim.Schedule(mode, f.showSeconds, finish);
    }

    SimMobileAds& _owner;
    AdKind _kind;
    std::string _unit, _adId;
    // The id of the load request that produced this ad, repeated in the show record so both can be
    // matched.
    std::uint64_t _req;
    // Guards the five flags below; the other fields do not change after construction. It is
    // mutable so that the const CanShowAd can lock it.
    mutable std::mutex _mutex;
    bool _shown = false, _destroyed = false, _closed = false, _early = false, _rewarded = false;
};

class SimInterstitialAd final : public SimAd<InterstitialAd> {
public:
    using SimAd::SimAd;
    void Show() override { StartShow(nullptr); }
};

class SimAppOpenAd final : public SimAd<AppOpenAd> {
public:
    using SimAd::SimAd;
    void Show() override { StartShow(nullptr); }
};

class SimRewardedAd final : public SimAd<RewardedAd> {
public:
    using SimAd::SimAd;
    // An empty callback is replaced by one that does nothing. StartShow skips the reward step for
    // an empty function, so without this the reward would be neither recorded nor marked as
    // earned.
    void Show(std::function<void(const Reward&)> cb) override { StartShow(cb ? std::move(cb) : [](const Reward&) {}); }
};

// A banner that loads, counts impressions and refreshes itself until destroyed. It must be owned
// by a shared_ptr, since its timers hold a reference to it.
class SimBannerView final : public BannerView, public std::enable_shared_from_this<SimBannerView> {
public:
    SimBannerView(SimMobileAds& owner, std::string unit, AdPosition position) : _owner(owner), _unit(std::move(unit)), _position(position) {}

    void LoadAd(const AdRequest&) override {
        Simulation& sim = _owner.Sim();
        // The request id is taken and the call recorded before the destroyed check, so an ignored
        // load still appears in the record with its own id.
        std::uint64_t req = sim.NextRequestId();
        sim.Record(NAME, "call", "banner_load", {{"format", "banner"}, {"unit", _unit}, {"req", req}});
        {
            std::lock_guard lock(_mutex);
            if (_destroyed) {
                sim.Record(NAME, "call", "load_ignored", {{"format", "banner"}, {"unit", _unit}, {"req", req}, {"reason", "destroyed"}});
                return;
            }
        }
        StartLoad(req);
    }
    void Show() override {
        _owner.Sim().Record(NAME, "call", "banner_show", {{"format", "banner"}, {"unit", _unit}});
        std::string adId;
        {
            std::lock_guard lock(_mutex);
            if (_destroyed) return;
            _visible = true;
            // An ad that loaded while the banner was hidden earns its impression here, at its
            // first show. One that loaded while visible already has _impressed set and is not paid
            // twice.
            if (_loaded && !_impressed) {
                _impressed = true;
                adId = _adId;
            }
            Publish();
        }
        if (!adId.empty()) {
            auto self = shared_from_this();
            // The ad id is passed as a copy because a refresh could replace _adId before this step
            // runs.
            _owner.Sim().Schedule(_owner.Mode(), 0, [self, adId] { self->Impression(adId); });
        }
    }
    // Leaves _loaded and _impressed alone, so the same ad can come back with Show without a new
    // load or a second impression.
    void Hide() override {
        _owner.Sim().Record(NAME, "call", "banner_hide", {{"format", "banner"}, {"unit", _unit}});
        std::lock_guard lock(_mutex);
        _visible = false;
        Publish();
    }
    void Destroy() override {
        _owner.Sim().Record(NAME, "call", "banner_destroy", {{"format", "banner"}, {"unit", _unit}});
        std::lock_guard lock(_mutex);
        _destroyed = true;
        _visible = _loaded = false;
        // Makes load results and refresh timers that are still waiting recognise themselves as
        // outdated.
        ++_generation;
        Publish();
    }
    std::string AdUnitId() const override { return _unit; }

    // Takes no lock itself. The methods of this class call it with _mutex held, and locking again
    // would deadlock; CreateBannerView calls it before the view is handed out. A destroyed banner
    // is published with an empty position, which the overlay leaves out.
    void Publish() { _owner.Sim().SetBannerState({NAME, _unit, _adId, _destroyed ? "" : PositionName(_position), _loaded, _visible}); }

private:
    // Makes one load attempt, and on completion may schedule the refresh that calls it again.
    // Every attempt carries the generation it started with, so Destroy ends the chain.
    void StartLoad(std::uint64_t req) {
        Simulation& sim = _owner.Sim();
        std::uint64_t generation;
        {
            std::lock_guard lock(_mutex);
            generation = _generation;
        }
        // Being offline fails without calling NextOutcome, so it uses up none of the outcomes
        // meant for this network.
        Outcome outcome = sim.Online() ? sim.NextOutcome(NAME, AdKind::Banner) : Outcome::NoNetwork;
        auto f = sim.FormatFor(NAME, AdKind::Banner);
        auto self = shared_from_this();
        sim.Schedule(_owner.Mode(), f.latencySeconds, [self, req, generation, outcome, f] {
            Simulation& s = self->_owner.Sim();
            bool fill = outcome == Outcome::Fill, visible;
            std::string adId;
            {
                std::lock_guard lock(self->_mutex);
                if (self->_destroyed || self->_generation != generation) return;
                // A failed refresh also clears the previous ad: _loaded becomes false and _adId
                // empty, so the banner is no longer published as loaded.
                self->_loaded = fill;
                // Set here under the lock when the banner is visible, so a Show arriving before
                // the Impression call below does not schedule a second one.
                self->_impressed = fill && self->_visible;
                self->_adId = fill ? s.NewAdId(NAME, AdKind::Banner) : "";
                adId = self->_adId;
                visible = self->_visible;
                self->Publish();
            }
            if (fill) {
                s.Record(NAME, "callback", "banner_ad_loaded", {{"format", "banner"}, {"unit", self->_unit}, {"req", req}, {"ad", adId}});
                self->OnBannerAdLoaded.Raise();
                if (visible) self->Impression(adId);
            } else {
                AdError e = ErrorFor(outcome);
                s.Record(NAME, "callback", "banner_ad_load_failed", {{"format", "banner"}, {"unit", self->_unit}, {"req", req}, {"result", ToString(outcome)}, {"error_code", e.code}});
                self->OnBannerAdLoadFailed.Raise(e);
            }
            // Applies after a failure as well as a fill, so a banner without an ad tries again. A
            // refresh time of zero or less ends the chain.
            if (f.refreshSeconds > 0) {
                s.Schedule(Delivery::MainThread, f.refreshSeconds, [self, generation] {
                    {
                        std::lock_guard lock(self->_mutex);
                        // Checked again because Destroy may have been called while the timer was
                        // waiting.
                        if (self->_destroyed || self->_generation != generation) return;
                    }
                    std::uint64_t next = self->_owner.Sim().NextRequestId();
                    self->_owner.Sim().Record(NAME, "callback", "banner_refresh", {{"format", "banner"}, {"unit", self->_unit}, {"req", next}});
                    self->StartLoad(next);
                });
            }
        });
    }
    // Must be called without holding _mutex, because an OnAdPaid handler may call Show, Hide or
    // Destroy on this view.
    void Impression(const std::string& adId) {
        Simulation& s = _owner.Sim();
        auto f = s.FormatFor(NAME, AdKind::Banner);
        AdValue value{Micros(s.NextRevenue(NAME, AdKind::Banner)), f.currency, AdValue::PrecisionType::Precise};
        s.Record(NAME, "callback", "ad_paid", {{"format", "banner"}, {"unit", _unit}, {"ad", adId}, {"value_micros", value.valueMicros}, {"currency", value.currencyCode}});
        OnAdPaid.Raise(value);
    }

    SimMobileAds& _owner;
    std::string _unit;
    AdPosition _position;
    std::mutex _mutex;
    // A banner starts out visible, so its first fill counts an impression even if Show was never
    // called.
    bool _destroyed = false, _visible = true, _loaded = false, _impressed = false;
    std::string _adId;
    std::uint64_t _generation = 0;
};
}  // namespace

// Asked anew for each load or show, so changing the setting affects later work and not steps
// already scheduled.
Delivery SimMobileAds::Mode() const { return _mainThreadEvents ? Delivery::MainThread : _sim.DeliveryFor(NAME); }

void SimMobileAds::SetiOSAppPauseOnBackground(bool pause) { _sim.Record(NAME, "call", "set_ios_app_pause_on_background", {{"value", pause}}); }

// Only records the tag; it does not influence loads or their outcomes.
void SimMobileAds::SetRequestConfiguration(const RequestConfiguration& c) {
    using T = RequestConfiguration::TagForUnderAgeOfConsent;
    const char* tag = c.tagForUnderAgeOfConsent == T::True ? "true" : c.tagForUnderAgeOfConsent == T::False ? "false" : "unspecified";
    _sim.Record(NAME, "call", "set_request_configuration", {{"tag_for_under_age_of_consent", tag}});
}

void SimMobileAds::RaiseAdEventsOnMainThread(bool onMainThread) {
    _sim.Record(NAME, "call", "raise_ad_events_on_main_thread", {{"value", onMainThread}});
    _mainThreadEvents = onMainThread;
}

// Takes effect once. Later calls are recorded, but their onComplete is dropped, even if the first
// initialization is still waiting.
void SimMobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    _sim.Record(NAME, "call", "initialize");
    {
        std::lock_guard lock(_mutex);
        if (_initStarted) return;
        _initStarted = true;
    }
    auto net = _sim.NetworkFor(NAME);
    // Any result but Success ends without a completion record or callback, and as _initStarted
    // stays true, another call does not try again.
    if (net.init != InitResult::Success) return;
    _sim.Schedule(Mode(), net.initLatencySeconds, [this, onComplete] {
        _sim.Record(NAME, "callback", "initialization_complete");
        if (onComplete) onComplete(InitializationStatus{true});
    });
}

bool SimMobileAds::MainThreadEventExecutorExists() const { return _executor; }

// Changes only what MainThreadEventExecutorExists reports; Mode does not read this flag, so events
// keep being delivered as before.
void SimMobileAds::DestroyMainThreadEventExecutor() {
    _sim.Record(NAME, "call", "destroy_main_thread_event_executor");
    _executor = false;
}

// Shared path of the three full-screen formats: Ad is the simulated class to create, T the
// interface the callback receives. The callback gets either an ad and no error, or a null ad and
// an error.
template <class Ad, class T>
void SimMobileAds::Load(AdKind kind, const std::string& unit, LoadCallback<T> callback) {
    std::uint64_t req = _sim.NextRequestId();
    _sim.Record(NAME, "call", "load", {{"format", ToString(kind)}, {"unit", unit}, {"req", req}});
    // The outcome is fixed when the load is requested, so going offline during the latency does
    // not change it.
    Outcome outcome = _sim.Online() ? _sim.NextOutcome(NAME, kind) : Outcome::NoNetwork;
    auto f = _sim.FormatFor(NAME, kind);
    _sim.Schedule(Mode(), f.latencySeconds, [this, kind, unit, req, outcome, callback] {
        if (outcome == Outcome::Fill) {
            std::string adId = _sim.NewAdId(NAME, kind);
            auto ad = std::make_shared<Ad>(*this, kind, unit, adId, req);
            // Recorded before the callback runs, so whatever the callback does next, such as
            // showing the ad, comes later in the record.
            _sim.Record(NAME, "callback", "load_result", {{"format", ToString(kind)}, {"unit", unit}, {"req", req}, {"result", "fill"}, {"ad", adId}});
            if (callback) callback(ad, std::nullopt);
        } else {
            AdError e = ErrorFor(outcome);
            _sim.Record(NAME, "callback", "load_result", {{"format", ToString(kind)}, {"unit", unit}, {"req", req}, {"result", ToString(outcome)}, {"error_code", e.code}});
            if (callback) callback(nullptr, e);
        }
    });
}

// Only the ad class is named; the interface type follows from the callback. The request object has
// no effect on the result.
void SimMobileAds::LoadInterstitialAd(const std::string& unit, const AdRequest&, LoadCallback<InterstitialAd> cb) { Load<SimInterstitialAd>(AdKind::Interstitial, unit, std::move(cb)); }
void SimMobileAds::LoadRewardedAd(const std::string& unit, const AdRequest&, LoadCallback<RewardedAd> cb) { Load<SimRewardedAd>(AdKind::Rewarded, unit, std::move(cb)); }
void SimMobileAds::LoadAppOpenAd(const std::string& unit, const AdRequest&, LoadCallback<AppOpenAd> cb) { Load<SimAppOpenAd>(AdKind::AppOpen, unit, std::move(cb)); }

std::shared_ptr<BannerView> SimMobileAds::CreateBannerView(const std::string& unit, AdSize size, AdPosition position) {
    _sim.Record(NAME, "call", "create_banner_view", {{"format", "banner"}, {"unit", unit}, {"position", PositionName(position)}, {"width", size.width}, {"height", size.height}});
    auto view = std::make_shared<SimBannerView>(*this, unit, position);
    // Publishes the view before its first load. It counts as visible but not loaded, so the
    // overlay draws nothing yet. The size is only recorded and does not reach the published state.
    view->Publish();
    return view;
}

}  // namespace sdk
