/*
 * Declares the component that carries scene references from the scene's construction to its
 * injection container. The builder adds it to the scene context object, hands over the objects
 * through the setters, and lists it among the context's installers; Install then turns the stored
 * handles into bindings. The setters only store, so their order among themselves does not matter.
 */
#pragma once
#include "framework/injection/Context.h"
#include "platform/engine/Handle.h"
#include "store/boot/scene/PlayerSceneBuilder.h"
#include "store/orders/OrderDeliveryInfoView.h"
#include "store/player/PlayerCamera.h"
#include "store/shop/ComputerInteract.h"
#include "store/tutorials/TutorialCanvas.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {
// A forward declaration is enough for the pointer parameter and the handle below; the source file
// includes the full class, which it needs to bind it.
class OpenAndCloseSigns;
}

namespace LumaroSimulator::Scripts::Runtime::Installer {

// The scene context's main installer: the scene objects the services need, the
// module installers, then the scene's controllers, in that order. The order is also
// the tick order of the bound per-frame services.
class SceneInstaller : public KorvelInjector::ComponentInstaller {
public:
    // Throws std::runtime_error when no player camera is set, and skips other references that are
    // unset.
    void Install(KorvelInjector::KorvelContainer& container) override;

    // Scene references, set when the scene is built.
    void SetPlayerCamera(PlayerModule::PlayerCamera* camera) { _playerCamera = camera; }
    // Takes the player's references as one group because they are built together; the remaining
    // objects have separate setters since they come from different builders.
    void SetPlayerObjects(const StoreScene::PlayerSceneObjects& player);
    void SetTutorialCanvas(TutorialModule::Scripts::TutorialCanvas* canvas) { _tutorialCanvas = canvas; }
    void SetOpenAndCloseSigns(DayModule::OpenAndCloseSigns* signs) { _openAndCloseSigns = signs; }
    void SetComputerInteract(ShopModule::Scripts::Runtime::ComputerInteract* computer) { _computerInteract = computer; }
    void SetOrderDeliveryInfoView(OrderDeliveryModule::OrderDeliveryInfoView* view) { _orderDeliveryInfoView = view; }

private:
    // The one required reference. The rest may stay empty.
    engine::Handle<PlayerModule::PlayerCamera> _playerCamera;
    // From here to _garbageBin the handles are written together by SetPlayerObjects.
    engine::Handle<PlayerModule::JoystickModule::MoveJoystick> _moveJoystick;
    engine::Handle<PlayerModule::RotationJoystick> _rotationJoystick;
    engine::Handle<PlayerModule::JumpButton> _jumpButton;
    engine::Handle<InteractionModule::InteractionButton> _interactionButton;
    engine::Handle<InteractionModule::CrossHairView> _crossHairView;
    engine::Handle<PlayerModule::PlayerSelectionController> _playerSelectionController;
    engine::Handle<PlayerModule::ShopButton> _shopButton;
    engine::Handle<Garbage::GarbageBinInteractable> _garbageBin;
    // This handle and those below each have their own setter, so one can be missing without
    // affecting the others.
    engine::Handle<TutorialModule::Scripts::TutorialCanvas> _tutorialCanvas;
    engine::Handle<DayModule::OpenAndCloseSigns> _openAndCloseSigns;
    engine::Handle<ShopModule::Scripts::Runtime::ComputerInteract> _computerInteract;
    engine::Handle<OrderDeliveryModule::OrderDeliveryInfoView> _orderDeliveryInfoView;
};

}  // namespace LumaroSimulator::Scripts::Runtime::Installer
