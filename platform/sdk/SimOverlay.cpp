/*
 * Draws the simulation's full-screen ads, banners and consent form, and passes button presses back
 * to it. A frame hook runs Refresh, which reads the current state, builds the views that are
 * lacking, updates the others and removes those whose key is gone. Buttons do not touch the views:
 * they call the Simulation, and a later Refresh shows the outcome. Views are held through handles
 * that are tested before use, so one that has been lost is built again.
 */
#include "platform/sdk/SimOverlay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/ui/UIBuild.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UISystem.h"
#include "platform/sdk/Simulation.h"

namespace sdk {

using namespace engine;
using namespace engine::ui;

namespace {

// The answers a consent form can give, as the simulation takes them.
const char* ACCEPT_ALL = "11111111111";
const char* REJECT_ALL = "00000000000";

const Color AD_BACKGROUND(0.07f, 0.08f, 0.11f, 1);
const Color CLOSE_ENABLED(0.85f, 0.22f, 0.2f, 1);
const Color CLOSE_DISABLED(0.35f, 0.36f, 0.4f, 1);
const Color BANNER_COLOR(0.98f, 0.78f, 0.25f, 1);
const Color DARK_TEXT(0.1f, 0.1f, 0.12f, 1);

GameObject* Stretch(const std::string& name, GameObject* parent, Vector2 min, Vector2 max) {
    return CreateStretched(name, parent, min, max);
}

Text* AddText(GameObject* o, const std::string& content, float size, const Color& color, TextAnchor alignment = TextAnchor::MiddleCenter,
              bool bold = false) {
    return engine::ui::AddText(o, content, size, alignment, color, bold ? FontStyle::Bold : FontStyle::Normal);
}

// Adds the background image, the button and a child named "Label". BuildAd finds the text by that
// name, so the two must stay in step.
Button* AddButton(GameObject* o, const Color& color, const std::string& label, float size, std::function<void()> onClick) {
    auto* image = o->AddComponent<Image>();
    image->SetColor(color);
    auto* button = o->AddComponent<Button>();
    button->SetTargetGraphic(image);
    button->onClick.AddListener(Delegate<void()>(std::move(onClick)));
    AddText(Stretch("Label", o, Vector2(0), Vector2(1)), label, size, Color::white(), TextAnchor::MiddleCenter, true);
    return button;
}

// Rounds up so a countdown shows 1 until the time is really over: 2.2 gives 3. The small slack
// keeps 3.0000001 from showing as 4, and a negative time gives 0.
int WholeSeconds(double s) { return std::max(0, static_cast<int>(std::ceil(s - 1e-6))); }

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Accepts an empty handle. The handle is always reset, so callers can test it straight away to
// decide whether to build again.
void Dispose(Handle<GameObject>& h) {
    if (GameObject* o = h.Get()) {
        o->SetActive(false);  // gone from this frame's drawing already
        GameObject::Destroy(o);
    }
    h.Reset();
}

// Places a banner strip: full width unless it sits on the left or right; at the top,
// the bottom or the middle of the screen.
void PlaceBanner(RectTransform* rt, const std::string& position) {
    // Eight percent of the screen height, but at least 50: a height of 1080 gives 86, and 600
    // gives 48, raised to 50.
    float height = std::max(50.0f, std::round(static_cast<float>(Screen::Current().height()) * 0.08f));
    // Comparing rfind at position 0 tests for a prefix: "top_left" gives 1, "bottom" gives 0, and
    // anything else, such as "center", gives the middle.
    float y = position.rfind("top", 0) == 0 ? 1.0f : position.rfind("bottom", 0) == 0 ? 0.0f : 0.5f;
    auto endsWith = [&](const char* s) {
        std::string e(s);
        return position.size() >= e.size() && position.compare(position.size() - e.size(), e.size(), e) == 0;
    };
    // Only the ending decides the shape, so "bottom_right" becomes a corner strip at x 1, y 0,
    // while "top" and "center" use the full width.
    if (endsWith("left") || endsWith("right")) {
        float x = endsWith("left") ? 0.0f : 1.0f;
        rt->SetAnchors(Vector2(x, y), Vector2(x, y));
        // The pivot is the same corner as the anchor, so the strip grows inward from the screen
        // edge.
        rt->SetPivot(Vector2(x, y));
        rt->SetSizeDelta(Vector2(height * 6.4f, height));  // the 320 x 50 banner shape
    } else {
        rt->SetAnchors(Vector2(0, y), Vector2(1, y));
        rt->SetPivot(Vector2(0.5f, y));
        rt->SetSizeDelta(Vector2(0, height));
    }
    rt->SetAnchoredPosition(Vector2(0));
}

}  // namespace

SimOverlay::SimOverlay(Engine& engine) : _engine(engine), _sim(engine.Service<Simulation>()) {
    engine.Service<UISystem>();
    // After the game's updates (an ad shown this frame is drawn this frame), before the UI late pass lays it out.
    _hook = engine.AddFrameHook(FramePhase::Late, [this] { Guarded("SDK overlay", [this] { Refresh(); }); }, 0);
}

// The hook captures this, so it must be removed before the object goes away.
SimOverlay::~SimOverlay() { _engine.RemoveFrameHook(_hook); }

std::string SimOverlay::NetworkDisplayName(const std::string& network) {
    if (network == "applovin") return "AppLovin MAX";
    if (network == "admob") return "Google AdMob";
    return network;
}

// Compares without regard to case, because the same format can arrive under different spellings:
// "INTER" and "interstitial" both give "Interstitial". An unknown format comes back exactly as it
// was passed.
std::string SimOverlay::FormatDisplayName(const std::string& format) {
    std::string f = Lower(format);
    if (f == "rewarded") return "Rewarded";
    if (f == "inter" || f == "interstitial") return "Interstitial";
    if (f == "appopen" || f == "app_open") return "App open";
    if (f == "banner") return "Banner";
    return format;
}

GameObject* SimOverlay::AdPanel(const std::string& adId) const {
    auto it = _adViews.find(adId);
    return it == _adViews.end() ? nullptr : it->second.panel.Get();
}

// The key must be put together exactly as in Refresh, or the strip is not found.
GameObject* SimOverlay::BannerStrip(const std::string& network, const std::string& adUnitId) const {
    auto it = _bannerViews.find(network + "/" + adUnitId);
    return it == _bannerViews.end() ? nullptr : it->second.strip.Get();
}

GameObject* SimOverlay::ConsentPanel() const { return _consent.Get(); }

// Builds the canvas and its three layers on first use, and again if one of them has been lost. The
// return value is true on both paths.
bool SimOverlay::EnsureRoot() {
    if (_root && _banners && _consentLayer && _ads) return true;
    Dispose(_root);
    // The old views belonged to the discarded root, so their handles are dropped and Refresh
    // builds them anew under the new layers.
    _adViews.clear();
    _bannerViews.clear();
    _consent.Reset();
    GameObject* root = CreateUIObject("SimSdkOverlay");
    root->DontDestroyOnLoad();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(SORTING_ORDER);
    root->AddComponent<GraphicRaycaster>();
    // Layers back to front: banners, the consent form, full-screen ads.
    _root = root;
    _banners = Stretch("Banners", root, Vector2(0), Vector2(1));
    _consentLayer = Stretch("Consent", root, Vector2(0), Vector2(1));
    _ads = Stretch("Ads", root, Vector2(0), Vector2(1));
    return true;
}

// Creates the panel with empty countdown, note and close label. Refresh fills them in right after
// the call, so the changing texts are decided in one place.
SimOverlay::AdView SimOverlay::BuildAd(const std::string& adId, const std::string& network, const std::string& format, const std::string& unit,
                                       const std::string& placement) {
    AdView v;
    GameObject* panel = Stretch("Ad " + adId, _ads.Get(), Vector2(0), Vector2(1));
    panel->AddComponent<Image>()->SetColor(AD_BACKGROUND);  // takes every touch, like a real full-screen ad
    v.panel = panel;
    AddText(Stretch("Badge", panel, Vector2(0.03f, 0.9f), Vector2(0.6f, 0.97f)), "Ad - simulated " + FormatDisplayName(format) + " ad", 22,
            Color(0.98f, 0.78f, 0.25f, 1), TextAnchor::MiddleLeft, true);
    AddText(Stretch("Network", panel, Vector2(0.05f, 0.54f), Vector2(0.95f, 0.7f)), NetworkDisplayName(network), 64, Color::white(),
            TextAnchor::MiddleCenter, true);
    // The placement is added only when there is one, so an ad without it shows just format and
    // unit.
    std::string details = FormatDisplayName(format) + " - unit " + unit;
    if (!placement.empty()) details += " - placement " + placement;
    AddText(Stretch("Details", panel, Vector2(0.05f, 0.45f), Vector2(0.95f, 0.53f)), details, 26, Color(0.7f, 0.72f, 0.78f, 1));
    v.countdown = AddText(Stretch("Countdown", panel, Vector2(0.05f, 0.32f), Vector2(0.95f, 0.42f)), "", 36, Color::white());
    v.note = AddText(Stretch("Note", panel, Vector2(0.05f, 0.22f), Vector2(0.95f, 0.3f)), "", 24, Color(1, 0.6f, 0.3f, 1));

    GameObject* close = CreateUIObject("CloseButton", panel);
    auto* rt = close->GetComponent<RectTransform>();
    // Anchors and pivot sit in the top right corner, and the offset of -24 moves the button inward
    // from both edges.
    rt->SetAnchors(Vector2(1), Vector2(1));
    rt->SetPivot(Vector2(1));
    rt->SetSizeDelta(Vector2(200, 64));
    rt->SetAnchoredPosition(Vector2(-24, -24));
    // The id is captured by value because the button outlives this call. The panel stays until the
    // simulation no longer lists the ad.
    v.close = AddButton(close, CLOSE_DISABLED, "", 26, [this, adId] { _sim.CloseAd(adId); });
    v.closeImage = close->GetComponent<Image>();
    v.closeLabel = close->FindChild("Label")->GetComponent<Text>();
    return v;
}

GameObject* SimOverlay::BuildBanner(const std::string& key, const std::string& network, const std::string& unit, const std::string& position) {
    GameObject* strip = CreateUIObject("Banner " + key, _banners.Get());
    strip->AddComponent<Image>()->SetColor(BANNER_COLOR);
    auto* text = AddText(Stretch("Label", strip, Vector2(0), Vector2(1)), NetworkDisplayName(network) + " banner - unit " + unit, 22, DARK_TEXT,
                         TextAnchor::MiddleCenter, true);
    // Keeps a long unit id on one line, as the strip is low.
    text->SetEnableWordWrapping(false);
    PlaceBanner(strip->GetComponent<RectTransform>(), position);
    return strip;
}

// Builds the form with one button for each answer and stores it in _consent, which tells Refresh
// that it exists.
void SimOverlay::BuildConsent() {
    GameObject* shade = Stretch("ConsentForm", _consentLayer.Get(), Vector2(0), Vector2(1));
    shade->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.7f));
    GameObject* box = Stretch("Box", shade, Vector2(0.2f, 0.2f), Vector2(0.8f, 0.8f));
    box->AddComponent<Image>()->SetColor(Color(0.96f, 0.96f, 0.97f, 1));
    AddText(Stretch("Title", box, Vector2(0.05f, 0.78f), Vector2(0.95f, 0.95f)), "Your privacy choices", 36, DARK_TEXT, TextAnchor::MiddleCenter, true);
    AddText(Stretch("Message", box, Vector2(0.07f, 0.34f), Vector2(0.93f, 0.76f)),
            "This app and its advertising partners would like to store and read data on this device to show personalised ads, measure "
            "ads and understand how the app is used.\n(Simulated consent form)",
            22, DARK_TEXT);
    struct Answer {
        const char* name;
        const char* label;
        std::optional<std::string> purposes;
        Color color;
    };
    const Answer answers[] = {
        {"AcceptAll", "Accept all", ACCEPT_ALL, Color(0.1f, 0.45f, 0.9f, 1)},
        {"RejectAll", "Reject all", REJECT_ALL, Color(0.1f, 0.45f, 0.9f, 1)},
        {"FormError", "Form error", std::nullopt, Color(0.45f, 0.46f, 0.5f, 1)},
    };
    const int count = static_cast<int>(std::size(answers));
    for (int i = 0; i < count; ++i) {
        const Answer& a = answers[i];
        // Splits 0.9 of the box width evenly. With three answers each gets 0.3, so the slots start
        // at 0.05, 0.35 and 0.65, and the 0.015 inset makes the first button run from 0.065 to
        // 0.335.
        float width = 0.9f / static_cast<float>(count);
        float left = 0.05f + width * static_cast<float>(i);
        GameObject* o = Stretch(a.name, box, Vector2(left + 0.015f, 0.07f), Vector2(left + width - 0.015f, 0.27f));
        // Copied for the button's handler, since the answers array is gone once this method
        // returns.
        auto purposes = a.purposes;
        AddButton(o, a.color, a.label, 24, [this, purposes] { _sim.AnswerConsentForm(purposes); });
    }
    _consent = shade;
}

// Works from the full current state and not from changes, so calling it again or after a missed
// frame gives the same result. Ads and banners each go through two passes: create or update what
// is listed, then remove what is not.
void SimOverlay::Refresh() {
    auto ads = _sim.ShowingAds();
    std::vector<Simulation::BannerState> banners;
    for (auto& b : _sim.Banners())
        if (b.loaded && b.visible && !b.position.empty()) banners.push_back(b);
    bool consent = _sim.ConsentFormShowing();
    bool any = !ads.empty() || !banners.empty() || consent;
    // Without anything to show, the canvas is not created. Once it exists the method carries on,
    // so that old views are removed and the root is hidden.
    if (!any && !_root) return;
    EnsureRoot();

    std::set<std::string> live;
    for (auto& a : ads) {
        live.insert(a.adId);
        auto it = _adViews.find(a.adId);
        // Covers both a new ad and one whose panel was destroyed from outside; insert_or_assign
        // replaces the stale entry in the second case.
        if (it == _adViews.end() || !it->second.panel)
            it = _adViews.insert_or_assign(a.adId, BuildAd(a.adId, a.network, a.format, a.adUnitId, a.placement)).first;
        AdView& v = it->second;
        int remaining = WholeSeconds(a.remainingSeconds);
        if (v.countdown) v.countdown->SetText(remaining > 0 ? "Ad ends in " + std::to_string(remaining) + " s" : "Ad ending");
        // The warning disappears when the countdown reaches zero, and ads without a reward do not
        // show it.
        if (v.note) v.note->SetText(a.rewarded && remaining > 0 ? "Closing the ad now forfeits the reward" : "");
        if (v.close) v.close->SetInteractable(a.closeEnabled);
        if (v.closeImage) v.closeImage->SetColor(a.closeEnabled ? CLOSE_ENABLED : CLOSE_DISABLED);
        // The waiting time is kept at 1 or more so a disabled button never reads "Close in 0".
        // With a close time of 5 and 3.2 seconds elapsed, the label says 2.
        if (v.closeLabel)
            v.closeLabel->SetText(a.closeEnabled ? "Close" : "Close in " + std::to_string(std::max(1, WholeSeconds(a.closeButtonAfterSeconds - a.elapsedSeconds))));
    }
    for (auto it = _adViews.begin(); it != _adViews.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        Dispose(it->second.panel);
        // Continues from the iterator that erase returns, because the erased one is no longer
        // valid.
        it = _adViews.erase(it);
    }

    // The set is reused for banner keys, so the ad ids must go first or an equal string could keep
    // a dead banner alive.
    live.clear();
    for (auto& b : banners) {
        std::string key = b.network + "/" + b.adUnitId;
        live.insert(key);
        // Creates an empty entry for a new key, so a new banner and a lost strip are both handled
        // by the test below.
        BannerView& v = _bannerViews[key];
        if (!v.strip) v.strip = BuildBanner(key, b.network, b.adUnitId, b.position);
        v.position = b.position;
        PlaceBanner(v.strip->GetComponent<RectTransform>(), v.position);  // follows the screen size
    }
    for (auto it = _bannerViews.begin(); it != _bannerViews.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        Dispose(it->second.strip);
        it = _bannerViews.erase(it);
    }

    // The form is built once and left alone while it is showing, then thrown away, so the next
    // request starts with a new one.
    if (consent && !_consent) BuildConsent();
    if (!consent) Dispose(_consent);

    // The root is kept and only hidden when nothing shows. EnsureRoot has run by this point, so
    // _root is set.
    if (_root->activeSelf() != any) _root->SetActive(any);
}

}  // namespace sdk
