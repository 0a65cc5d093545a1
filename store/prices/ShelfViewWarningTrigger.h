/*
 * Declares a listener on the interaction controller that lives from its constructor to Dispose.
 * There is no start call: construction subscribes the three focus handlers, and they share the
 * stored tag and the focus time.
 */
#pragma once
#include "store/interaction/InteractionController.h"
#include "store/boot/UIWarningScreen.h"
#include "framework/ui/ScenePanelContainer.h"
#include <memory>

#include "framework/injection/IDisposable.h"
#include "framework/injection/TypeInfo.h"
#include "platform/engine/Handle.h"

namespace LumaroSimulator::Scripts::Runtime::InteractionModule {
class InteractionController;
class IInteractable;
}  // namespace LumaroSimulator::Scripts::Runtime::InteractionModule
namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {
class UIWarningScreen;
}
namespace LumaroSimulator::Scripts::Runtime::UI::Panel {
class ScenePanelContainer;
}

namespace LumaroSimulator::Scripts::Runtime::RackModule {

class ShelfPriceView;

// After 1.5 s of looking at a price tag with no panel open, reminds the player once
// that the tag can be tapped.
class ShelfViewWarningTrigger : public KorvelInjector::IDisposable {
public:
    using InteractionController = InteractionModule::InteractionController;
    using IInteractable = InteractionModule::IInteractable;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<InteractionController>, std::shared_ptr<PayMentModule::View::UIWarningScreen>,
                                        std::shared_ptr<UI::Panel::ScenePanelContainer>>::Answers<KorvelInjector::IDisposable>;

    // In seconds of engine time; the wait has to exceed this value, not just reach it.
    static constexpr float REMINDER_TIME = 1.5f;

    // The interaction controller must not be null, since the constructor subscribes to it at once.
    // The panel container may be null, which counts as no panel being open.
    ShelfViewWarningTrigger(std::shared_ptr<InteractionController> interactionController, std::shared_ptr<PayMentModule::View::UIWarningScreen> uiWarningScreen,
                            std::shared_ptr<UI::Panel::ScenePanelContainer> scenePanelContainer);
    ~ShelfViewWarningTrigger() override;

    void Dispose() override;
    void OnInteractableFocused(IInteractable* focused);
    void OnInteractableFocusedOnUpdate(IInteractable* focused);
    void OnInteractableLoseFocused(IInteractable* lost);

private:
    // Shared ownership keeps the controller alive until the destructor has unsubscribed from it.
    std::shared_ptr<InteractionController> _interactionController;
    std::shared_ptr<PayMentModule::View::UIWarningScreen> _uiWarningScreen;
    std::shared_ptr<UI::Panel::ScenePanelContainer> _scenePanelContainer;
    // Set while a reminder is still due for the focused tag, empty otherwise.
    engine::Handle<ShelfPriceView> _priceView;
    // Meaningful only while _priceView is set; a newly focused tag overwrites it.
    double _focusedTime = 0;
    bool _disposed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
