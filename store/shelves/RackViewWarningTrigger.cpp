/*
 * Listens to the interaction controller's focus events and turns them into toasts. A rack gets its
 * hint once when focus arrives, while a shelf is asked for its status on each focus update and
 * speaks only when the answer differs from the remembered one. Losing focus clears that memory.
 * The message text depends on the status and, for two of them, on the box the player holds.
 */
#include "store/shelves/RackViewWarningTrigger.h"

#include "store/boot/UIWarningScreen.h"
#include "store/boxes/OrderBoxView.h"
#include "store/interaction/InteractionController.h"
#include "store/player/PlayerSelectionController.h"
#include "store/racks/RackView.h"
#include "store/racks/ShelfType.h"
#include "store/shelves/ShelfView.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

RackViewWarningTrigger::RackViewWarningTrigger(std::shared_ptr<InteractionController> interactionController,
                                               std::shared_ptr<PayMentModule::View::UIWarningScreen> uiWarningScreen,
                                               std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController)
    : _interactionController(std::move(interactionController)),
      _uiWarningScreen(std::move(uiWarningScreen)),
      _playerSelectionController(std::move(playerSelectionController)) {
    _interactionController->OnInteractableFocusedOnUpdate.Subscribe(this, &RackViewWarningTrigger::OnInteractableFocusedOnUpdate);
    _interactionController->OnInteractableLoseFocused.Subscribe(this, &RackViewWarningTrigger::OnInteractableLoseFocused);
    _interactionController->OnInteractableFocused.Subscribe(this, &RackViewWarningTrigger::OnInteractableFocused);
}

RackViewWarningTrigger::~RackViewWarningTrigger() { Dispose(); }

void RackViewWarningTrigger::Dispose() {
    // The destructor calls Dispose too, so the flag keeps the three handlers from being
    // unsubscribed twice.
    if (_disposed) return;
    _disposed = true;
    _interactionController->OnInteractableFocusedOnUpdate.Unsubscribe(this, &RackViewWarningTrigger::OnInteractableFocusedOnUpdate);
    _interactionController->OnInteractableLoseFocused.Unsubscribe(this, &RackViewWarningTrigger::OnInteractableLoseFocused);
    _interactionController->OnInteractableFocused.Unsubscribe(this, &RackViewWarningTrigger::OnInteractableFocused);
}

void RackViewWarningTrigger::OnInteractableFocused(IInteractable* focused) {
    // The cast gives null for a null pointer and for anything that is not a rack, so other objects
    // show no hint here.
    auto* rack = dynamic_cast<RackView*>(focused);
    if (rack && rack->CanInteract()) _uiWarningScreen->WarnWithMessage("Tap and hold to move", engine::Color::white());
}

void RackViewWarningTrigger::OnInteractableFocusedOnUpdate(IInteractable* focused) {
    auto* shelf = dynamic_cast<ShelfView*>(focused);
    if (!shelf) return;
    ShelfStatus status = shelf->GetShelfStatus();
    // Without this test the toast would be raised again on every focus update. When the last free
    // slot is filled, the status goes from EverythingOkay (0) to ShelfIsFull (32) and one new
    // message appears.
    if (static_cast<std::int32_t>(status) == _shelfStatus) return;
    // Stored before the text is looked up, so a silent status such as NoBox also replaces the old
    // one, and returning to the earlier status shows its message again.
    _shelfStatus = static_cast<std::int32_t>(status);
    auto message = GetMessageByShelfStatus(status);
    if (!message || message->empty()) return;
    _uiWarningScreen->WarnWithMessage(*message, status == ShelfStatus::EverythingOkay ? engine::Color::white() : engine::Color(1, 0, 0, 1));
}

// No ShelfStatus has the value -1, so the next shelf in focus counts as changed even if its status
// equals the last one.
void RackViewWarningTrigger::OnInteractableLoseFocused(IInteractable*) { _shelfStatus = -1; }

std::optional<std::string> RackViewWarningTrigger::GetMessageByShelfStatus(ShelfStatus status) const {
    // Null when the hands are empty or hold something other than an order box.
    auto* box = _playerSelectionController && _playerSelectionController->HasGrippable()
                    ? dynamic_cast<OrderDeliveryModule::OrderBoxView*>(_playerSelectionController->Grippable())
                    : nullptr;
    // Evaluated only by the two messages that name a rack kind; a box without product info gives
    // an empty name.
    auto kind = [&] { return box && box->GetProductInfo() ? OrderDeliveryModule::NameOfShelfType(box->GetProductInfo()->shelfTypeId) : std::string(); };
    switch (status) {
        case ShelfStatus::EverythingOkay:
            // The status comes from the caller and need not match what is held now; without a box
            // there is no rack kind to name.
            if (!box) return std::nullopt;
            return "Place the product on " + kind() + " Rack";
        case ShelfStatus::WrongProductId: return "Products on one shelf must be the same";
        case ShelfStatus::WrongShelfId:
            if (!box) return std::nullopt;
            return "This item cannot be placed here. <br> Use " + kind() + " Rack for it";
        case ShelfStatus::CloseBox: return "You need to open the box first";
        case ShelfStatus::NoBox: return std::nullopt;
        case ShelfStatus::EmptyBox: return "No more products";
        case ShelfStatus::ShelfIsFull: return "No more space avaliable";
    }
    return std::nullopt;
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
