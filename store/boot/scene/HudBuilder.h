#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/Text.h"
#include "store/boot/SplashCanvas.h"
#include "store/boot/UIWarningScreen.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

// Keeps a UI root at the reference resolution: the root is scaled so the reference
// screen fits the real one, and its rectangle spans the whole screen in reference
// pixels, so children anchored to its edges follow the screen's shape.
class ReferenceResolutionRoot : public engine::Component {
public:
    static constexpr float REFERENCE_WIDTH = 1280;
    static constexpr float REFERENCE_HEIGHT = 720;

    // Reference pixels to screen pixels for the current screen.
    static float ScaleFor(int screenWidth, int screenHeight);
    void Apply();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnScreenSizeChanged(int width, int height);
    std::uint64_t _subscription = 0;
};

// The store's screen-space UI, by role. Behaviour components of the sticks, buttons,
// counters and views are added to these objects by their own modules.
struct HudObjects {
    static constexpr int HUD_SORTING_ORDER = 0;
    static constexpr int TUTORIAL_ASSISTANT_SORTING_ORDER = 10;
    // The splash covers the whole game; the kit's privacy-policy panel must sort above it.
    static constexpr int SPLASH_SORTING_ORDER = 100;

    engine::ui::Canvas* canvas = nullptr;  // "HudCanvas", root screen-space canvas
    engine::GameObject* root = nullptr;    // reference-resolution root under the canvas

    engine::GameObject* joysticks = nullptr;  // CanvasGroup over both sticks
    engine::GameObject* moveJoystick = nullptr;  // "MoveJoystick": touch area, bottom left
    engine::ui::RectTransform* moveJoystickBackground = nullptr;
    engine::ui::RectTransform* moveJoystickHandle = nullptr;
    engine::GameObject* rotationJoystick = nullptr;  // "RotationJoystick": drag area, right half

    engine::GameObject* buttons = nullptr;  // CanvasGroup over the action buttons
    engine::GameObject* jumpButton = nullptr;  // "JumpButton"
    engine::GameObject* interactionButton = nullptr;  // "InteractionButton"
    engine::ui::Image* interactionHighlight = nullptr;  // shown while something is focused
    engine::GameObject* interactionTutorialPosition = nullptr;
    engine::GameObject* shopButton = nullptr;  // "ShopButton"

    engine::GameObject* crossHair = nullptr;  // "CrossHairView", at the centre
    engine::ui::Image* crossHairImage = nullptr;

    engine::GameObject* resources = nullptr;  // CanvasGroup over the counters
    engine::GameObject* moneyCounter = nullptr;  // "MoneyCurrencyView"
    engine::ui::Text* moneyText = nullptr;
    engine::GameObject* energyCounter = nullptr;  // "EnergyCurrencyView"
    engine::ui::Text* energyText = nullptr;
    engine::GameObject* levelView = nullptr;  // "ShopLevelUI"
    engine::ui::Text* levelText = nullptr;
    engine::ui::RectTransform* experienceSlider = nullptr;  // moving part of the experience bar

    engine::GameObject* orderDeliveryInfoView = nullptr;  // "OrderDeliveryInfoView" (inactive)
    engine::ui::Text* orderDeliveryTimeText = nullptr;
    engine::ui::Text* orderDeliveryEnergyCountText = nullptr;
    engine::GameObject* orderDeliverySkipWithEnergyButton = nullptr;
    engine::GameObject* orderDeliverySkipWithAdButton = nullptr;

    engine::GameObject* tutorialCanvas = nullptr;  // "TutorialCanvas"
    engine::ui::Image* tutorialTint = nullptr;
    engine::GameObject* assistantPanel = nullptr;  // inactive until a tutorial speaks
    engine::ui::Canvas* assistantCanvas = nullptr;
    engine::ui::Text* assistantText = nullptr;

    engine::GameObject* panels = nullptr;  // "Panels": where the scene panels go

    PayMentModule::View::UIWarningScreen* warningScreen = nullptr;  // "UIWarningScreen" (inactive)
    engine::ui::Text* warningText = nullptr;

    engine::ui::Canvas* splashCanvas = nullptr;  // "SplashCanvas", its own root canvas on top
    SplashModule::SplashCanvas* splash = nullptr;
    engine::ui::RectTransform* splashSlider = nullptr;
    engine::ui::CanvasGroup* splashGroup = nullptr;
    engine::ui::Text* splashTitle = nullptr;
};

// Adds the HUD's ring sprite, "Ring", to an atlas being built.
void AddRingSprite(engine::SpriteAtlasBuilder& builder);

// Builds the HUD canvas and the splash canvas of the store scene under parent (or at
// the scene root). Lay-out in reference pixels of a 1280 x 720 screen.
HudObjects BuildHud(engine::GameObject* parent = nullptr);

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
