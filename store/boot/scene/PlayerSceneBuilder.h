#pragma once
#include "store/boot/scene/HudBuilder.h"
#include "store/boot/scene/SceneBuilder.h"
#include "store/guides/GarbageBinInteractable.h"
#include "store/interaction/DefaultMeshHighlightable.h"
#include "store/interaction/InteractionButton.h"
#include "store/interaction/InteractionViews.h"
#include "store/interaction/LongPressIndicator.h"
#include "store/placement/PlaceableUI.h"
#include "store/player/BoxButtons.h"
#include "store/player/PlayerControls.h"
#include "store/player/ShopButton.h"
#include "store/player/PlayerMovementController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/player/ThrowCollisionChecker.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

// The player's controls and hand in the scene: the components on the sticks, the
// buttons, the crosshair and the body, the hand anchor and the throw checker, the
// long-press ring, the held-box buttons and the placement panel.
struct PlayerSceneObjects {
    PlayerModule::JoystickModule::MoveJoystick* moveJoystick = nullptr;
    PlayerModule::RotationJoystick* rotationJoystick = nullptr;
    PlayerModule::JumpButton* jumpButton = nullptr;
    InteractionModule::InteractionButton* interactionButton = nullptr;
    InteractionModule::CrossHairView* crossHairView = nullptr;
    InteractionModule::LongPressIndicator* longPressIndicator = nullptr;
    PlayerModule::PlayerSelectionController* playerSelectionController = nullptr;
    PlayerModule::ThrowCollisionChecker* throwCollisionChecker = nullptr;
    PlayerModule::PlayerMovementController* playerMovementController = nullptr;
    PlacementModule::PlaceableUI* placeableUI = nullptr;
    PlayerModule::ShopButton* shopButton = nullptr;
    Garbage::GarbageBinInteractable* garbageBin = nullptr;

    engine::GameObject* boxButtons = nullptr;  // "BoxButtons": the four held-box buttons
    engine::GameObject* placeButton = nullptr;  // "PlaceButton"
    engine::GameObject* throwBoxButton = nullptr;  // "ThrowBoxButton"
    engine::GameObject* throwBoxOutline = nullptr;
    engine::GameObject* toggleBoxButton = nullptr;  // "ToggleBoxButton"
    engine::GameObject* toggleBoxOutline = nullptr;
    engine::GameObject* putProductAgainButton = nullptr;  // "PutProductAgainButton"
};

PlayerSceneObjects BuildPlayerControls(SceneBuilder& builder, const HudObjects& hud);

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
