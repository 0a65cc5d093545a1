/*
 * Declares the listener that explains to the player what can be done with the focused rack or
 * shelf. Its only state between events is the last shelf status and a disposed flag; the held box
 * is looked up afresh for each message.
 */
#pragma once
#include "store/interaction/InteractionController.h"
#include "store/boot/UIWarningScreen.h"
#include "store/player/PlayerSelectionController.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/injection/IDisposable.h"
#include "framework/injection/TypeInfo.h"
#include "store/shelves/ShelfStatus.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {
class InteractionController;
class IInteractable;
}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
namespace LumaroSimulator::Scripts::Runtime::PlayerModule {
class PlayerSelectionController;
}
namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {
class UIWarningScreen;
}

namespace LumaroSimulator::Scripts::Runtime::RackModule {

// Turns the focused rack or shelf into a one-line hint on the warning toast, once
// for every change of the shelf's answer.
class RackViewWarningTrigger : public KorvelInjector::IDisposable {
public:
    using InteractionController = InteractionModule::InteractionController;
    using IInteractable = InteractionModule::IInteractable;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<InteractionController>, std::shared_ptr<PayMentModule::View::UIWarningScreen>,
                                        std::shared_ptr<PlayerModule::PlayerSelectionController>>::Answers<KorvelInjector::IDisposable>;

    // The first two pointers must be non-null, as they are used unchecked; a null selection
    // controller is treated as empty hands.
    RackViewWarningTrigger(std::shared_ptr<InteractionController> interactionController, std::shared_ptr<PayMentModule::View::UIWarningScreen> uiWarningScreen,
                           std::shared_ptr<PlayerModule::PlayerSelectionController> playerSelectionController);
    ~RackViewWarningTrigger() override;

    // Can be called repeatedly; only the first call unsubscribes.
    void Dispose() override;
    // Handles racks only; shelves are left to the update handler, because their status can change
    // while focus stays.
    void OnInteractableFocused(IInteractable* focused);
    void OnInteractableFocusedOnUpdate(IInteractable* focused);
    // The argument is ignored: any loss of focus resets the remembered status.
    void OnInteractableLoseFocused(IInteractable* lost);
    // An empty optional means that nothing is shown, which is the answer for NoBox and for the
    // rack hints when no box is held.
    std::optional<std::string> GetMessageByShelfStatus(ShelfStatus status) const;

private:
    std::shared_ptr<InteractionController> _interactionController;
    std::shared_ptr<PayMentModule::View::UIWarningScreen> _uiWarningScreen;
    std::shared_ptr<PlayerModule::PlayerSelectionController> _playerSelectionController;
    std::int32_t _shelfStatus = 0;  // the last status shown; -1 after a focus loss
    bool _disposed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
