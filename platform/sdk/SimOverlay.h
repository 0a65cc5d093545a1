#pragma once
#include <map>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace sdk {

class Simulation;

// Engine service that makes the simulated SDKs visible: every frame (late phase,
// before the UI's late pass) it mirrors the simulation's full-screen ads, banners
// and consent form into engine UI on one screen-space canvas above everything else.
// A full-screen ad is a panel with the network's name, a countdown and a close
// button (disabled until the simulation allows closing); a banner is a strip at
// its position; the consent form offers the simulation's answers as buttons.
class SimOverlay {
public:
    static constexpr int SORTING_ORDER = 32000;  // above the game, the splash and the kit's panels

    explicit SimOverlay(engine::Engine& engine);
    ~SimOverlay();
    SimOverlay(const SimOverlay&) = delete;
    SimOverlay& operator=(const SimOverlay&) = delete;

    // Brings the UI in line with the simulation now.
    void Refresh();

    // The overlay's canvas object; null until something was first shown.
    engine::GameObject* Root() const { return _root.Get(); }
    // The panel of a showing full-screen ad, the strip of a visible banner, the consent panel; null when not shown.
    engine::GameObject* AdPanel(const std::string& adId) const;
    engine::GameObject* BannerStrip(const std::string& network, const std::string& adUnitId) const;
    engine::GameObject* ConsentPanel() const;

    static std::string NetworkDisplayName(const std::string& network);
    static std::string FormatDisplayName(const std::string& format);

private:
    struct AdView {
        engine::Handle<engine::GameObject> panel;
        engine::Handle<engine::ui::Text> countdown, closeLabel, note;
        engine::Handle<engine::ui::Button> close;
        engine::Handle<engine::ui::Image> closeImage;
    };
    struct BannerView {
        engine::Handle<engine::GameObject> strip;
        std::string position;
    };

    bool EnsureRoot();
    AdView BuildAd(const std::string& adId, const std::string& network, const std::string& format, const std::string& unit,
                   const std::string& placement);
    engine::GameObject* BuildBanner(const std::string& key, const std::string& network, const std::string& unit, const std::string& position);
    void BuildConsent();

    engine::Engine& _engine;
    Simulation& _sim;
    engine::Engine::HookId _hook = 0;
    engine::Handle<engine::GameObject> _root, _banners, _consentLayer, _ads;
    engine::Handle<engine::GameObject> _consent;
    std::map<std::string, AdView> _adViews;
    std::map<std::string, BannerView> _bannerViews;
};

}  // namespace sdk
