/*
 * Declares tap selection as a set of interchangeable services behind one controller.
 * SelectionInstaller binds both classes; when the container constructs SelectionController it
 * fills the array parameter with every binding that lists ISelectionService, and the constructor
 * subscribes to the tap event. From then until Dispose, each tap flows from the controller to the
 * services and on to an ISelectable.
 */
#pragma once
#include <memory>

#include "framework/injection/IDisposable.h"
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/input/TouchInput.h"
#include "framework/ui/ScenePanelContainer.h"
#include "framework/util/StateController.h"
#include "store/player/PlayerCamera.h"
#include "store/player/PlayerState.h"

namespace Gameplay::UI::SelectionModule::Scripts::Runtime {

// An object that can be tapped during checkout.
class ISelectable {
public:
    virtual ~ISelectable() = default;
    // Asked immediately before Select; returning false leaves the tap without effect.
    virtual bool IsSelectable() const = 0;
    virtual void Select() = 0;
};

// A new way of selecting joins by deriving from this, listing it in Answers<...> and being bound;
// SelectionController needs no change.
class ISelectionService {
public:
    virtual ~ISelectionService() = default;
    // Queried afresh on each tap that gets past the panel check, so the answer may follow changing
    // game state.
    virtual bool CanSelect() = 0;
    virtual void Select(TouchInputModule::InputInfo inputinfo) = 0;
};

// While the checkout camera has settled, a tap selects the selectable product or
// hand under the finger: a 0.3 box cast from the camera along the tap ray against
// the "ProductView" layer, first hit only.
class CashierModeSelectionService : public ISelectionService {
public:
    using PlayerStateController = LumaroSimulator::Scripts::Runtime::StateController<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerState>;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<PlayerStateController>,
                                        std::shared_ptr<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerCamera>>::Answers<ISelectionService>;

    // The parameters must keep the order given in Ctor<...>, because the container resolves them
    // in that order and passes them by position.
    CashierModeSelectionService(std::shared_ptr<PlayerStateController> playerStateController,
                                std::shared_ptr<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerCamera> playerCamera)
        : _playerStateController(std::move(playerStateController)), _playerCamera(std::move(playerCamera)) {}

    bool CanSelect() override;
    void Select(TouchInputModule::InputInfo inputinfo) override;

private:
    std::shared_ptr<PlayerStateController> _playerStateController;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerCamera> _playerCamera;
};

// On a released tap, unless a scene panel is open, asks every selection service
// that can select to select.
class SelectionController : public KorvelInjector::IDisposable {
public:
    using Inject = KorvelInjector::Ctor<KorvelInjector::Array<ISelectionService>, std::shared_ptr<TouchInputModule::TouchInputController>,
                                        std::shared_ptr<LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer>>::Answers<KorvelInjector::IDisposable>;

    SelectionController(KorvelInjector::Array<ISelectionService> selectionServices,
                        std::shared_ptr<TouchInputModule::TouchInputController> touchInputController,
                        std::shared_ptr<LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer> scenePanelContainer);

    // Ends the subscription made in the constructor; no taps arrive afterwards.
    void Dispose() override;

private:
    void OnTappedUp(TouchInputModule::InputInfo inputinfo);

    // Filled once at construction, so a service bound later is not picked up by an existing
    // controller.
    KorvelInjector::Array<ISelectionService> _selectionServices;
    // Shared ownership keeps the event source alive for as long as Dispose may need to unsubscribe
    // from it.
    std::shared_ptr<TouchInputModule::TouchInputController> _touchInputController;
    std::shared_ptr<LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer> _scenePanelContainer;
};

struct SelectionInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        // Binding under the contract as well as the class is what makes this service appear in the
        // controller's array; a plain Bind would list only the class.
        container.BindInterfacesAndSelf<CashierModeSelectionService>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
        // No tap is heard until this object is constructed, as its constructor does the
        // subscribing.
        container.BindInterfacesAndSelf<SelectionController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    }
};

}  // namespace Gameplay::UI::SelectionModule::Scripts::Runtime
