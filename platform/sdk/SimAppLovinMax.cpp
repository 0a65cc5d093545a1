/*
 * Plays the AppLovin MAX SDK from a scenario: calls are recorded, state changes under _mutex, and
 * the answers are scheduled through _sim, to be recorded and raised as events later. A full-screen
 * ad moves per format and unit from Idle through Loading, Ready and Showing back to Idle. A banner
 * has one slot per unit, whose generation number ties pending answers and refresh timers to the
 * banner they were started for. Events are raised and tasks scheduled after _mutex is released,
 * because Inline delivery can run a listener inside the call, and that listener may call back in.
 * Tasks capture a bare this, so the object must outlive them.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/sdk/SimSdks.h"

namespace sdk {

namespace {
constexpr const char* NAME = "applovin";

// Converts by number, so both enums must list their formats in the same order: Rewarded 0,
// Interstitial 1, AppOpen 2, Banner 3. Reordering just one would silently pick another format's
// scenario.
AdKind KindOf(MaxAdFormat f) { return static_cast<AdKind>(static_cast<int>(f)); }

// Listeners get these names in MaxAdInfo, while the records use ToString of the AdKind.
const char* MaxFormatName(MaxAdFormat f) {
    switch (f) {
        case MaxAdFormat::Rewarded: return "REWARDED";
        case MaxAdFormat::Interstitial: return "INTER";
        case MaxAdFormat::AppOpen: return "APPOPEN";
        case MaxAdFormat::Banner: return "BANNER";
    }
    return "?";
}

const char* PositionName(MaxBannerPosition p) {
    // Indexed by the enum's number, so the order must follow MaxBannerPosition; a number outside 0
    // to 8 gives "bottom_center".
    static const char* names[] = {"top_left", "top_center", "top_right", "center_left", "centered", "center_right", "bottom_left", "bottom_center", "bottom_right"};
    auto i = static_cast<int>(p);
    return i >= 0 && i < 9 ? names[i] : "bottom_center";
}

// Mixes in each byte by xor and then a multiplication that wraps at 64 bits, so equal keys give
// equal text and records can be compared without holding the key.
std::string Fingerprint(const std::string& key) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // Room for 16 hex digits and the terminator; the first 8 digits are returned.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return std::string(buf, 8);
}

MaxErrorInfo ErrorFor(Outcome o) {
    switch (o) {
        case Outcome::NoFill: return {MaxErrorCode::NO_FILL, "No Fill"};
        case Outcome::NoNetwork: return {MaxErrorCode::NO_NETWORK, "No Network"};
        // Fill lands here too: LoadAd asks for an error on fills as well, but reads it just when
        // the load has failed.
        default: return {MaxErrorCode::UNSPECIFIED, "Unspecified Error"};
    }
}

std::string ServingNetwork(const FormatScenario& f) { return f.networkName.empty() ? "AppLovin" : f.networkName; }
}  // namespace

void SimAppLovinMax::SetSdkKey(const std::string& sdkKey) {
    _sim.Record(NAME, "call", "set_sdk_key", {{"sdk_key", "***"}, {"key_fingerprint", Fingerprint(sdkKey)}, {"key_length", sdkKey.size()}});
}

// The first call alone has an effect, whatever its result. With Never or Fails nothing is
// scheduled: no event comes, _initialized stays false, and a second call does not try again.
void SimAppLovinMax::InitializeSdk() {
    _sim.Record(NAME, "call", "initialize_sdk");
    {
        std::lock_guard lock(_mutex);
        if (_initStarted) return;
        _initStarted = true;
    }
    auto net = _sim.NetworkFor(NAME);
    if (net.init == InitResult::Success) {
        _sim.Schedule(Mode(), net.initLatencySeconds, [this] {
            {
                std::lock_guard lock(_mutex);
                // Set before the event is raised, so a listener can load ads straight from its
                // handler.
                _initialized = true;
            }
            _sim.Record(NAME, "callback", "sdk_initialized");
            OnSdkInitializedEvent.Raise(MaxSdkConfiguration{true});
        });
    }
}

bool SimAppLovinMax::IsInitialized() const {
    std::lock_guard lock(_mutex);
    return _initialized;
}

void SimAppLovinMax::SetHasUserConsent(bool hasUserConsent) { _sim.Record(NAME, "call", "set_has_user_consent", {{"value", hasUserConsent}}); }

// Settles the result at the time of the request and delivers it after the scenario's latency.
// Banners have their own path, as their state lives in a slot instead of a Unit.
void SimAppLovinMax::LoadAd(MaxAdFormat format, const std::string& unit) {
    if (format == MaxAdFormat::Banner) return LoadBanner(unit);
    std::uint64_t req = _sim.NextRequestId();
    const char* fmt = ToString(KindOf(format));
    _sim.Record(NAME, "call", "load", {{"format", fmt}, {"unit", unit}, {"req", req}});
    bool initialized;
    {
        std::lock_guard lock(_mutex);
        Unit& u = _units[{static_cast<int>(format), unit}];
        // A load is accepted from Idle alone. An ignored one still has its own request id in the
        // records, but raises no event, so callers must not wait for an answer to it.
        if (u.state != Unit::State::Idle) {
            const char* why = u.state == Unit::State::Loading ? "load_in_flight" : u.state == Unit::State::Ready ? "ad_ready" : "ad_showing";
            _sim.Record(NAME, "call", "load_ignored", {{"format", fmt}, {"unit", unit}, {"req", req}, {"reason", why}});
            return;
        }
        // Read now, not when the answer is due. With an init latency of 0.1 and a load latency of
        // 0.5, a load made right after InitializeSdk fails at 0.5, although the SDK has been ready
        // since 0.1.
        initialized = _initialized;
        u.state = Unit::State::Loading;
        u.req = req;
    }
    auto f = _sim.FormatFor(NAME, KindOf(format));
    // Stays empty when the SDK is not initialized, which the failure record shows as
    // "not_initialized". NextOutcome is asked just for initialized, online loads, so the others
    // use up no scripted outcome: with NoFill, Fill in the list, an offline load reports NoNetwork
    // and the next online one still gets NoFill.
    std::optional<Outcome> outcome;
    MaxErrorInfo error;
    if (!initialized) {
        error = {MaxErrorCode::NOT_INITIALIZED, "SDK not initialized"};
    } else if (!_sim.Online()) {
        outcome = Outcome::NoNetwork;
    } else {
        outcome = _sim.NextOutcome(NAME, KindOf(format));
    }
    if (outcome) error = ErrorFor(*outcome);
    bool fill = outcome == Outcome::Fill;
    _sim.Schedule(Mode(), f.latencySeconds, [this, format, unit, req, fill, error, f, fmt, outcome] {
        MaxAdInfo info;
        std::string adId;
        {
            std::lock_guard lock(_mutex);
            Unit& u = _units[{static_cast<int>(format), unit}];
            // Just the request that put the unit into Loading may settle it.
            if (u.req != req || u.state != Unit::State::Loading) return;
            if (fill) {
                u.state = Unit::State::Ready;
                u.adId = _sim.NewAdId(NAME, KindOf(format));
                u.info = MaxAdInfo{unit, MaxFormatName(format), ServingNetwork(f), "", 0};
                // Copied out under the lock, since the unit may change once it is released.
                info = u.info;
                adId = u.adId;
            } else {
                // Back to Idle before the event, so that a retry from the failure handler is
                // accepted.
                u.state = Unit::State::Idle;
            }
        }
        auto& cb = Callbacks(format);
        if (fill) {
            _sim.Record(NAME, "callback", "ad_loaded", {{"format", fmt}, {"unit", unit}, {"req", req}, {"ad", adId}, {"network", info.networkName}});
            cb.OnAdLoadedEvent.Raise(unit, info);
        } else {
            _sim.Record(NAME, "callback", "ad_load_failed", {{"format", fmt}, {"unit", unit}, {"req", req}, {"result", outcome ? ToString(*outcome) : "not_initialized"}, {"error_code", error.code}});
            cb.OnAdLoadFailedEvent.Raise(unit, error);
        }
    });
}

bool SimAppLovinMax::IsAdReady(MaxAdFormat format, const std::string& unit) const {
    std::lock_guard lock(_mutex);
    // Uses find, so asking about an unknown unit adds no entry and answers false.
    auto it = _units.find({static_cast<int>(format), unit});
    return it != _units.end() && it->second.state == Unit::State::Ready;
}

// Claims a Ready ad, then schedules its whole run: displayed and paid at once, the reward around
// the end of the view, hidden at showSeconds. An ad that is not ready is answered with a display
// failure and its unit keeps its state, so a load in flight goes on.
void SimAppLovinMax::ShowAd(MaxAdFormat format, const std::string& unit, const std::string& placement, const std::string& customData) {
    const char* fmt = ToString(KindOf(format));
    MaxAdInfo info;
    std::string adId;
    std::uint64_t req = 0;
    bool ready;
    {
        std::lock_guard lock(_mutex);
        Unit& u = _units[{static_cast<int>(format), unit}];
        ready = format != MaxAdFormat::Banner && u.state == Unit::State::Ready;
        if (ready) {
            // Claimed under the same lock as the check, so two threads cannot both show one ad.
            u.state = Unit::State::Showing;
            u.info.placement = placement;
            info = u.info;
            adId = u.adId;
            req = u.req;
        }
    }
    nlohmann::json fields = {{"format", fmt}, {"unit", unit}, {"placement", placement}, {"custom_data", customData}};
    if (!ready) {
        _sim.Record(NAME, "call", "show", fields);
        _sim.Record(NAME, "call", "show_refused", {{"format", fmt}, {"unit", unit}, {"reason", "not_ready"}});
        MaxAdInfo none{unit, MaxFormatName(format), "", placement, 0};
        _sim.Schedule(Mode(), 0, [this, format, unit, none] {
            Callbacks(format).OnAdDisplayFailedEvent.Raise(unit, MaxErrorInfo{MaxErrorCode::FULLSCREEN_AD_NOT_READY, "Ad not ready"}, none);
        });
        return;
    }
    fields["ad"] = adId;
    fields["req"] = req;
    _sim.Record(NAME, "call", "show", fields);

    auto f = _sim.FormatFor(NAME, KindOf(format));
    // Shared by the tasks of one showing and guarded by _mutex; the shared_ptr keeps it alive
    // until the last task is gone.
    struct Run {
        bool closed = false, early = false, rewarded = false;
    };
    auto run = std::make_shared<Run>();
    // Both the early close and the timer lead here, and the first one wins. With showSeconds 5 and
    // a close at 2, the ad is hidden at 2 with closed_early true, and the run at 5 finds closed
    // set and returns.
    auto finish = [this, format, unit, info, adId, run, fmt] {
        bool early;
        {
            std::lock_guard lock(_mutex);
            if (run->closed) return;
            run->closed = true;
            early = run->early;
            Unit& u = _units[{static_cast<int>(format), unit}];
            // Freed before OnAdHiddenEvent, so its handler can load the next ad. The id check
            // leaves the unit alone if it holds another ad by then.
            if (u.adId == adId && u.state == Unit::State::Showing) u.state = Unit::State::Idle;
        }
        _sim.UnregisterShowing(adId);
        _sim.Record(NAME, "callback", "ad_hidden", {{"format", fmt}, {"unit", unit}, {"ad", adId}, {"closed_early", early}});
        Callbacks(format).OnAdHiddenEvent.Raise(unit, info);
    };
    Simulation::ShowingAd showing;
    showing.network = NAME;
    showing.format = fmt;
    showing.adId = adId;
    showing.adUnitId = unit;
    showing.placement = placement;
    showing.durationSeconds = f.showSeconds;
    showing.closeButtonAfterSeconds = f.closeButtonAfterSeconds;
    showing.rewarded = format == MaxAdFormat::Rewarded;
    Delivery mode = Mode();
    // Registered before anything is scheduled: under Inline delivery with showSeconds 0, finish
    // runs inside this call and must find the ad registered to remove it.
    _sim.RegisterShowing(showing, [this, run, finish, mode] {
        {
            std::lock_guard lock(_mutex);
            if (run->closed) return;
            // Set before finish is scheduled, so that both finish and the reward task see the
            // early close. After a normal end closed returns first, and early stays false.
            run->early = true;
        }
        _sim.Schedule(mode, 0, finish);
    });
    _sim.Schedule(mode, 0, [this, format, unit, info, adId, fmt] {
        _sim.Record(NAME, "callback", "ad_displayed", {{"format", fmt}, {"unit", unit}, {"ad", adId}});
        Callbacks(format).OnAdDisplayedEvent.Raise(unit, info);
        // A copy takes the revenue, so the hidden event still carries info with revenue 0.
        MaxAdInfo paid = info;
        paid.revenue = _sim.NextRevenue(NAME, KindOf(format));
        _sim.Record(NAME, "callback", "ad_revenue_paid", {{"format", fmt}, {"unit", unit}, {"ad", adId}, {"revenue", paid.revenue}, {"currency", "USD"}, {"network", paid.networkName}, {"placement", paid.placement}});
        Callbacks(format).OnAdRevenuePaidEvent.Raise(unit, paid);
    });
    if (format == MaxAdFormat::Rewarded && f.rewardEarned) {
        // With showSeconds 5, a delay of 1 rewards at 6, after the close, and a delay of -1 at 4,
        // before it. A close at 4.5 then keeps the reward in the second case and forfeits it in
        // the first. The sum is held at 0 or above.
        _sim.Schedule(mode, std::max(0.0, f.showSeconds + f.rewardDelaySeconds), [this, unit, info, adId, run] {
            {
                std::lock_guard lock(_mutex);
                if (run->rewarded) return;
                if (run->early) {
                    _sim.Record(NAME, "callback", "reward_forfeited", {{"format", "rewarded"}, {"unit", unit}, {"ad", adId}});
                    return;
                }
                run->rewarded = true;
            }
            _sim.Record(NAME, "callback", "rewarded_ad_received_reward", {{"format", "rewarded"}, {"unit", unit}, {"ad", adId}});
            OnRewardedAdReceivedRewardEvent.Raise(unit, MaxReward{"coins", 1}, info);
        });
    }
    _sim.Schedule(mode, f.showSeconds, finish);
}

// ---------------------------------------------------------------- banner

void SimAppLovinMax::PublishBanner(const std::string& unit, const BannerSlot& b) {
    _sim.SetBannerState({NAME, unit, b.adId, b.created ? PositionName(b.position) : "", b.created && b.loaded, b.created && b.visible});
}

// Starts the slot afresh, so auto-refresh, the refresh interval and visibility set earlier are
// lost and must be set after this call. The generation alone carries over, raised by one: an
// answer to a load begun in generation 1 is dropped once the slot is at 2.
void SimAppLovinMax::CreateBanner(const std::string& unit, MaxBannerPosition position) {
    _sim.Record(NAME, "call", "create_banner", {{"format", "banner"}, {"unit", unit}, {"position", PositionName(position)}});
    std::lock_guard lock(_mutex);
    BannerSlot& b = _banners[unit];
    std::uint64_t generation = b.generation + 1;
    b = BannerSlot{};
    b.created = true;
    b.position = position;
    b.generation = generation;
    PublishBanner(unit, b);
}

// Sets a flag that is read when a load is answered; it starts neither a load nor a timer itself.
void SimAppLovinMax::StartBannerAutoRefresh(const std::string& unit) {
    _sim.Record(NAME, "call", "start_banner_auto_refresh", {{"format", "banner"}, {"unit", unit}});
    std::lock_guard lock(_mutex);
    _banners[unit].autoRefresh = true;
}

void SimAppLovinMax::StopBannerAutoRefresh(const std::string& unit) {
    _sim.Record(NAME, "call", "stop_banner_auto_refresh", {{"format", "banner"}, {"unit", unit}});
    std::lock_guard lock(_mutex);
    // A timer already running is not cancelled; it checks the flag when it fires and ends there if
    // the flag is still off.
    _banners[unit].autoRefresh = false;
}

void SimAppLovinMax::SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) {
    _sim.Record(NAME, "call", "set_banner_extra_parameter", {{"format", "banner"}, {"unit", unit}, {"key", key}, {"value", value}});
    if (key != "ad_refresh_seconds") return;
    char* end = nullptr;
    double seconds = std::strtod(value.c_str(), &end);
    // The whole text must be a positive, finite number: "20" is taken, while "20s", "0", "inf" and
    // an empty text leave the earlier interval in place.
    if (end && *end == '\0' && seconds > 0 && std::isfinite(seconds)) {
        std::lock_guard lock(_mutex);
        _banners[unit].refreshSeconds = seconds;
    }
}

void SimAppLovinMax::LoadBanner(const std::string& unit) {
    std::uint64_t req = _sim.NextRequestId();
    _sim.Record(NAME, "call", "load_banner", {{"format", "banner"}, {"unit", unit}, {"req", req}});
    {
        std::lock_guard lock(_mutex);
        BannerSlot& b = _banners[unit];
        if (!b.created || b.loading) {
            _sim.Record(NAME, "call", "load_ignored", {{"format", "banner"}, {"unit", unit}, {"req", req}, {"reason", b.created ? "load_in_flight" : "banner_not_created"}});
            return;
        }
    }
    StartBannerLoad(unit, req);
}

// Shared by LoadBanner and the refresh timer. The generation noted here lets the answer recognise
// whether the slot was created anew or destroyed meanwhile.
void SimAppLovinMax::StartBannerLoad(const std::string& unit, std::uint64_t req) {
    std::uint64_t generation;
    {
        std::lock_guard lock(_mutex);
        BannerSlot& b = _banners[unit];
        b.loading = true;
        generation = b.generation;
    }
    Outcome outcome = _sim.Online() ? _sim.NextOutcome(NAME, AdKind::Banner) : Outcome::NoNetwork;
    auto f = _sim.FormatFor(NAME, AdKind::Banner);
    _sim.Schedule(Mode(), f.latencySeconds, [this, unit, req, generation, outcome, f] {
        bool fill = outcome == Outcome::Fill, visible, autoRefresh;
        std::string adId;
        double interval;
        {
            std::lock_guard lock(_mutex);
            BannerSlot& b = _banners[unit];
            if (!b.created || b.generation != generation) return;
            b.loading = false;
            // A failed load, a refresh included, also clears the previous ad, so the banner then
            // counts as not loaded.
            b.loaded = fill;
            b.impressed = false;
            b.adId = fill ? _sim.NewAdId(NAME, AdKind::Banner) : "";
            adId = b.adId;
            visible = b.visible;
            autoRefresh = b.autoRefresh;
            // The interval from the extra parameter wins over the scenario's; 0 means no refresh.
            interval = b.refreshSeconds.value_or(f.refreshSeconds);
            // Claimed under the lock, so a ShowBanner arriving before the impression below does
            // not count this ad twice.
            if (fill && visible) b.impressed = true;
            PublishBanner(unit, b);
        }
        MaxAdInfo info{unit, "BANNER", ServingNetwork(f), "", 0};
        if (fill) {
            _sim.Record(NAME, "callback", "ad_loaded", {{"format", "banner"}, {"unit", unit}, {"req", req}, {"ad", adId}, {"network", info.networkName}});
            Banner.OnAdLoadedEvent.Raise(unit, info);
            if (visible) BannerImpression(unit, adId);
        } else {
            MaxErrorInfo error = ErrorFor(outcome);
            _sim.Record(NAME, "callback", "ad_load_failed", {{"format", "banner"}, {"unit", unit}, {"req", req}, {"result", ToString(outcome)}, {"error_code", error.code}});
            Banner.OnAdLoadFailedEvent.Raise(unit, error);
        }
        // Failed loads are followed by a refresh too. The wait runs from the answer, so an
        // interval of 30 with a latency of 0.5 gives a request about every 30.5 seconds.
        if (autoRefresh && interval > 0) {
            _sim.Schedule(Delivery::MainThread, interval, [this, unit, generation] {
                {
                    std::lock_guard lock(_mutex);
                    BannerSlot& b = _banners[unit];
                    // If a load is in flight this timer can end, because that load's answer
                    // schedules the next one.
                    if (!b.created || b.generation != generation || !b.autoRefresh || b.loading) return;
                }
                std::uint64_t next = _sim.NextRequestId();
                _sim.Record(NAME, "callback", "banner_refresh", {{"format", "banner"}, {"unit", unit}, {"req", next}});
                StartBannerLoad(unit, next);
            });
        }
    });
}

// Takes the next revenue from the scenario, so it must run once per ad; callers set impressed
// under the lock first.
void SimAppLovinMax::BannerImpression(const std::string& unit, const std::string& adId) {
    auto f = _sim.FormatFor(NAME, AdKind::Banner);
    MaxAdInfo paid{unit, "BANNER", ServingNetwork(f), "", _sim.NextRevenue(NAME, AdKind::Banner)};
    _sim.Record(NAME, "callback", "ad_revenue_paid", {{"format", "banner"}, {"unit", unit}, {"ad", adId}, {"revenue", paid.revenue}, {"currency", "USD"}, {"network", paid.networkName}});
    Banner.OnAdRevenuePaidEvent.Raise(unit, paid);
}

void SimAppLovinMax::ShowBanner(const std::string& unit) {
    _sim.Record(NAME, "call", "show_banner", {{"format", "banner"}, {"unit", unit}});
    std::string adId;
    {
        std::lock_guard lock(_mutex);
        BannerSlot& b = _banners[unit];
        if (!b.created) return;
        b.visible = true;
        // An ad earns its impression when it is both loaded and visible. Shown before the load, it
        // is counted by the load's answer; shown after, it is counted here. Hiding and showing the
        // same ad again adds nothing.
        if (b.loaded && !b.impressed) {
            b.impressed = true;
            adId = b.adId;
        }
        PublishBanner(unit, b);
    }
    if (!adId.empty()) _sim.Schedule(Mode(), 0, [this, unit, adId] { BannerImpression(unit, adId); });
}

// The ad and the refresh cycle stay. An ad loaded while hidden is counted at the next ShowBanner.
void SimAppLovinMax::HideBanner(const std::string& unit) {
    _sim.Record(NAME, "call", "hide_banner", {{"format", "banner"}, {"unit", unit}});
    std::lock_guard lock(_mutex);
    BannerSlot& b = _banners[unit];
    b.visible = false;
    PublishBanner(unit, b);
}

// Keeps the slot in the map for the sake of its generation. If the entry were erased, numbering
// would start over, and a banner created later could accept an answer or timer meant for the old
// one.
void SimAppLovinMax::DestroyBanner(const std::string& unit) {
    _sim.Record(NAME, "call", "destroy_banner", {{"format", "banner"}, {"unit", unit}});
    std::lock_guard lock(_mutex);
    BannerSlot& b = _banners[unit];
    std::uint64_t generation = b.generation + 1;
    b = BannerSlot{};
    b.generation = generation;
    PublishBanner(unit, b);
}

}  // namespace sdk
