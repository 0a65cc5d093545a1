#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/signals/SignalTransceiver.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "store/interaction/InteractionController.h"
#include "store/placement/PlacementController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/player/ThrowRestrictionSignal.h"
#include "store/shelves/ShelfStatus.h"
#include "store/tutorials/TutorialCompletedSignal.h"
#include "store/tutorials/TutorialController.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// Place the held box: it leaves the hand and is carried as a placement ghost. Shown
// only once the set-price tutorial is complete.
class PlaceButton : public engine::Component, public KorvelInjector::InjectAttribute<PlaceButton> {
public:
    void Construct(std::shared_ptr<PlayerSelectionController> playerSelectionController,
                   std::shared_ptr<PlacementModule::PlacementController> placementController,
                   std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController,
                   std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver);
    void OnClick();
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Refresh();
    void OnTutorialCompleted(TutorialModule::Scripts::TutorialCompletedSignal signal);

    std::shared_ptr<PlayerSelectionController> _playerSelectionController;
    std::shared_ptr<PlacementModule::PlacementController> _placementController;
    std::shared_ptr<TutorialModule::Scripts::TutorialController> _tutorialController;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
};

// Puts a product from the focused shelf back into the held box. Shown only once the
// set-price tutorial is complete.
class PutProductAgainButton : public engine::Component, public KorvelInjector::InjectAttribute<PutProductAgainButton> {
public:
    void Construct(std::shared_ptr<InteractionModule::InteractionController> interactionController,
                   std::shared_ptr<PlayerSelectionController> playerSelectionController,
                   std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver,
                   std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController);
    void PutToBoxAgain();
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Refresh();
    void OnTutorialCompleted(TutorialModule::Scripts::TutorialCompletedSignal signal);

    std::shared_ptr<InteractionModule::InteractionController> _interactionController;
    std::shared_ptr<PlayerSelectionController> _playerSelectionController;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
    std::shared_ptr<TutorialModule::Scripts::TutorialController> _tutorialController;
};

// Throws the held box; its outline shows while the space in front refuses a throw.
class ThrowBoxButton : public engine::Component, public KorvelInjector::InjectAttribute<ThrowBoxButton> {
public:
    void Construct(std::shared_ptr<PlayerSelectionController> playerSelectionController,
                   std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver);
    void OnClick();
    void OnDestroy() override;

    void SetOutline(engine::GameObject* outline) { _outline = outline; }

private:
    void OnThrowRestriction(ThrowRestrictionSignal signal);

    engine::Handle<engine::GameObject> _outline;
    std::shared_ptr<PlayerSelectionController> _playerSelectionController;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
};

// Opens or closes the held box (unpacks a furniture box). Its outline shows when the
// focused shelf turns to asking for the box to be opened; it hides when the focus
// moves off shelves or is lost.
class ToggleBoxButton : public engine::Component, public KorvelInjector::InjectAttribute<ToggleBoxButton> {
public:
    void Construct(std::shared_ptr<PlayerSelectionController> playerSelectionController,
                   std::shared_ptr<InteractionModule::InteractionController> interactionController,
                   std::shared_ptr<TutorialModule::Scripts::TutorialController> tutorialController);
    void OnClick();
    void SetHighlight(bool value);
    void OnDestroy() override;

    void SetOutline(engine::GameObject* outline) { _outline = outline; }

private:
    void OnFocusUpdate(InteractionModule::IInteractable* interactable);
    void OnFocusLost(InteractionModule::IInteractable* interactable);
    void Unsubscribe();

    engine::Handle<engine::GameObject> _outline;
    std::shared_ptr<PlayerSelectionController> _playerSelectionController;
    std::shared_ptr<InteractionModule::InteractionController> _interactionController;
    std::shared_ptr<TutorialModule::Scripts::TutorialController> _tutorialController;
    RackModule::ShelfStatus _shelfStatus = RackModule::ShelfStatus::EverythingOkay;
};

// The four held-box buttons follow the hand: shown when an order box is gripped,
// hidden when it leaves the hand or its placement starts.
class BoxUIController : public engine::Component, public KorvelInjector::InjectAttribute<BoxUIController> {
public:
    void Construct(std::shared_ptr<PlayerSelectionController> playerSelectionController,
                   std::shared_ptr<PlacementModule::PlacementController> placementController);
    void Start() override;
    void OnDestroy() override;

    void SetButtons(engine::GameObject* placeButton, engine::GameObject* throwBoxButton, engine::GameObject* toggleBoxButton,
                    engine::GameObject* putProductAgainButton);

private:
    void Show(bool value);
    void OnGripped(IGrippable* grippable);
    void OnRemoved(IGrippable* grippable);
    void OnPlacementStarted(PlacementModule::IPlaceable* placeable);

    engine::Handle<engine::GameObject> _placeButton, _throwBoxButton, _toggleBoxButton, _putProductAgainButton;
    std::shared_ptr<PlayerSelectionController> _playerSelectionController;
    std::shared_ptr<PlacementModule::PlacementController> _placementController;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
