/*
 * Fills the scene's container from references gathered while the scene is built. SetPlayerObjects
 * and the inline setters in the header store those references in handles, and Install later reads
 * them, so the setters have to run first. Install works in three stages on one container: existing
 * scene objects are bound as instances, module installers add their own bindings, and the
 * controllers are bound last. The player camera is required, while the other scene references may
 * be unset and are then left out. Reordering the bindings also reorders per-frame work, so a
 * line's place is part of its behaviour.
 */
#include "store/boot/SceneInstaller.h"

#include <stdexcept>

#include "framework/injection/IInstaller.h"
#include "framework/input/Selection.h"
#include "framework/input/TouchInput.h"
#include "framework/ticking/TickableController.h"
#include "framework/ui/ResourcePanelContainer.h"
#include "framework/ui/ScenePanelContainer.h"
#include "framework/util/StateController.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/orders/OrderDeliveryController.h"
#include "store/badges/BadgeController.h"
#include "store/catalogue/ShopInstaller.h"
#include "store/economy/CurrencyMessageTrigger.h"
#include "store/guides/ArrowIndicatorController.h"
#include "store/interaction/InteractionController.h"
#include "store/levels/LevelUpController.h"
#include "store/day/OpenAndCloseSigns.h"
#include "store/day/StoreDayController.h"
#include "store/placement/PlacementController.h"
#include "store/placement/RestrictedAreaController.h"
#include "store/player/PlayerInputController.h"
#include "store/player/PlayerState.h"
#include "store/prices/PlaceProductFirstTimeTrigger.h"
#include "store/prices/ShelfViewWarningTrigger.h"
#include "store/racks/RackController.h"
#include "store/shelves/RackViewWarningTrigger.h"
#include "store/prices/ShelfPriceController.h"
#include "store/rewards/BannerAdTrigger.h"
#include "store/tutorials/TutorialInstaller.h"

namespace LumaroSimulator::Scripts::Runtime::Installer {

// Overwrites the eight handles together, so a null member in the struct clears what an earlier
// call stored, and Install then treats that object as absent. The garbage bin travels in this
// struct too, although it is not a control.
void SceneInstaller::SetPlayerObjects(const StoreScene::PlayerSceneObjects& player) {
    _moveJoystick = player.moveJoystick;
    _rotationJoystick = player.rotationJoystick;
    _jumpButton = player.jumpButton;
    _interactionButton = player.interactionButton;
    _crossHairView = player.crossHairView;
    _playerSelectionController = player.playerSelectionController;
    _shopButton = player.shopButton;
    _garbageBin = player.garbageBin;
}

// The camera check stands before the first binding, so when it throws, the container has received
// nothing from this installer. Raw pointers are taken from the handles during this call; calling a
// setter afterwards changes the handle but not what was bound.
void SceneInstaller::Install(KorvelInjector::KorvelContainer& container) {
    using KorvelInjector::LazyType;
    using KorvelInjector::ScopeType;
    using KorvelInjector::StaticInstaller;

    // Scene objects, each as the single instance of its own type. The joysticks, the
    // jump, interaction and shop buttons, the crosshair, the selection controller, the
    // tutorial canvas, the garbage bin, the signs, the computer and the delivery view
    // are bound here by their modules, in that order around the camera.
    if (!_playerCamera) throw std::runtime_error("SceneInstaller: the player camera is not set");
    // A handle with no object behind it skips its binding instead of binding null. With a move
    // joystick set and no rotation joystick, for example, the container gets MoveJoystick and has
    // no entry from here for RotationJoystick, so a service that requires the latter cannot count
    // on this installer for it.
    if (_moveJoystick) container.BindInstance<PlayerModule::JoystickModule::MoveJoystick>(_moveJoystick.Get());
    if (_rotationJoystick) container.BindInstance<PlayerModule::RotationJoystick>(_rotationJoystick.Get());
    if (_jumpButton) container.BindInstance<PlayerModule::JumpButton>(_jumpButton.Get());
    if (_interactionButton) container.BindInstance<InteractionModule::InteractionButton>(_interactionButton.Get());
    // Bound without a test because the check at the top has already thrown for an unset camera.
    container.BindInstance<PlayerModule::PlayerCamera>(_playerCamera.Get());
    if (_crossHairView) container.BindInstance<InteractionModule::CrossHairView>(_crossHairView.Get());
    if (_playerSelectionController) container.BindInstance<PlayerModule::PlayerSelectionController>(_playerSelectionController.Get());
    if (_tutorialCanvas) container.BindInstance<TutorialModule::Scripts::TutorialCanvas>(_tutorialCanvas.Get());
    // The template argument names the type under which the object is registered. Services have to
    // ask for exactly this type, so changing it here means changing the classes that request it.
    if (_garbageBin) container.BindInstance<Garbage::GarbageBinInteractable>(_garbageBin.Get());
    if (_openAndCloseSigns) container.BindInstance<DayModule::OpenAndCloseSigns>(_openAndCloseSigns.Get());
    if (_computerInteract) container.BindInstance<ShopModule::Scripts::Runtime::ComputerInteract>(_computerInteract.Get());
    if (_orderDeliveryInfoView) container.BindInstance<OrderDeliveryModule::OrderDeliveryInfoView>(_orderDeliveryInfoView.Get());
    if (_shopButton) container.BindInstance<PlayerModule::ShopButton>(_shopButton.Get());

    // Module installers. The player input installer comes first, the shop, arrow,
    // level-up, tutorial and badge installers at their places, with their modules.
    StaticInstaller<PlayerModule::PlayerInputInstaller>::Install(container);
    // Module installers are named by type and receive just the container, so nothing they need can
    // be passed as an argument from here. They run after the scene objects are bound, which means
    // those instances are already registered when a module adds its own services.
    StaticInstaller<TickableModule::TickableInstaller>::Install(container);
    StaticInstaller<ShopModule::Scripts::Runtime::Installer::ShopInstaller>::Install(container);
    StaticInstaller<ArrowIndicator::ArrowIndicatorInstaller>::Install(container);
    StaticInstaller<Gameplay::TouchInputModule::TouchInputInstaller>::Install(container);
    StaticInstaller<Gameplay::UI::SelectionModule::Scripts::Runtime::SelectionInstaller>::Install(container);
    StaticInstaller<LevelUpModule::LevelUpInstaller>::Install(container);
    // The tutorial installer runs whether or not a tutorial canvas was bound above; leaving out
    // the canvas does not leave out the module.
    StaticInstaller<TutorialModule::Scripts::TutorialInstaller>::Install(container);
    StaticInstaller<PanelContainer::ResourcePanelInstaller>::Install(container);
    StaticInstaller<BadgeModule::BadgeInstaller>::Install(container);

    // The scene's controllers, created at once when the container completes. The
    // interaction, order delivery, placement and restricted-area controllers come
    // before and around these, and the rack, price, box, banner, day and warning
    // controllers after, with their modules.
    container.BindInterfacesAndSelf<InteractionModule::InteractionController>(ScopeType::Single, LazyType::NonLazy);
    // The Single and NonLazy pair repeats through this block: one shared instance per container,
    // made without waiting for a first request. With a lazy scope, a controller that no other
    // service asks for would not come into being by itself.
    container.BindInterfacesAndSelf<OrderDeliveryModule::OrderDeliveryController>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<UI::Panel::ScenePanelContainer>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<PlacementModule::PlacementController>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<PlacementModule::RestrictedAreaController>(ScopeType::Single, LazyType::NonLazy);
    // The state type is part of the bound type, so this entry serves PlayerState alone. A
    // controller for another state type is a different class and needs a binding of its own.
    container.BindInterfacesAndSelf<StateController<PlayerModule::PlayerState>>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<RackModule::RackController>(ScopeType::Single, LazyType::NonLazy);
    // Namespaces do not follow folders here: this class is in RackModule but its header is under
    // store/prices, and the two OrderDeliveryModule classes below come from store/boxes. Go by the
    // include list when looking for a definition.
    container.BindInterfacesAndSelf<RackModule::ShelfPriceController>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<OrderDeliveryModule::ProductAssetProvider>(ScopeType::Single, LazyType::NonLazy);
    // StoreInitializer receives this same shared controller, and RackController above, and starts
    // both when the scene begins. A second instance of either would hold state apart from the one
    // that was initialized.
    container.BindInterfacesAndSelf<OrderDeliveryModule::OrderBoxController>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<Meta::Scripts::BannerAdModule::BannerAdTrigger>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<DayModule::StoreDayController>(ScopeType::Single, LazyType::NonLazy);
    // This and the three bindings after it are triggers, bound like the controllers so that they
    // exist from the start. Being last in the list, they also come last in the tick order if they
    // are ticked.
    container.BindInterfacesAndSelf<CurrencyModule::CurrencyMessageTrigger>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<RackModule::RackViewWarningTrigger>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<RackModule::ShelfViewWarningTrigger>(ScopeType::Single, LazyType::NonLazy);
    container.BindInterfacesAndSelf<RackModule::PlaceProductFirstTimeTrigger>(ScopeType::Single, LazyType::NonLazy);
}

}  // namespace LumaroSimulator::Scripts::Runtime::Installer
