/*
 * Declares a listener whose subscription spans its life: construction attaches it to the box
 * event, and Dispose or the destructor detaches it. The work happens in OnOrderBoxEmptied, which
 * reads the tutorial state and the saved prices and then drives the two UI services. The Inject
 * alias repeats the constructor's parameter types in the same order, so the two have to change
 * together.
 */
#pragma once
#include "store/tutorials/TutorialController.h"
#include "store/boot/UIWarningScreen.h"
#include "framework/ui/ScenePanelContainer.h"
#include <cstdint>
#include <memory>

#include "framework/injection/IDisposable.h"
#include "framework/injection/TypeInfo.h"
#include "framework/persistence/UserData.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {
class UIWarningScreen;
}
namespace LumaroSimulator::Scripts::Runtime::UI::Panel {
class ScenePanelContainer;
}
namespace LumaroSimulator::TutorialModule::Scripts {
class TutorialController;
}
namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {
class OrderBoxView;
}

namespace LumaroSimulator::Scripts::Runtime::RackModule {

// Opens the price panel by itself when the first box of a never-priced product has
// been emptied onto the shelves (once the place-product tutorial is done).
class PlaceProductFirstTimeTrigger : public KorvelInjector::IDisposable {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using TutorialController = TutorialModule::Scripts::TutorialController;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<UI::Panel::ScenePanelContainer>,
                                        std::shared_ptr<PayMentModule::View::UIWarningScreen>, std::shared_ptr<TutorialController>>::Answers<KorvelInjector::IDisposable>;

    // Subscribes at once, so events can arrive as soon as the object exists.
    PlaceProductFirstTimeTrigger(std::shared_ptr<UserData> userData, std::shared_ptr<UI::Panel::ScenePanelContainer> scenePanelContainer,
                                 std::shared_ptr<PayMentModule::View::UIWarningScreen> uiWarningScreen, std::shared_ptr<TutorialController> tutorialController);
    // Goes through Dispose, so the box event keeps no listener that points to a destroyed object.
    ~PlaceProductFirstTimeTrigger() override;

    void Dispose() override;
    // Has no effect for a null box, a box without product info, an unfinished tutorial or a
    // product that already has a price.
    void OnOrderBoxEmptied(OrderDeliveryModule::OrderBoxView* box);

private:
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<UI::Panel::ScenePanelContainer> _scenePanelContainer;
    std::shared_ptr<PayMentModule::View::UIWarningScreen> _uiWarningScreen;
    std::shared_ptr<TutorialController> _tutorialController;
    // Set by the first Dispose and not cleared again: a disposed trigger cannot be revived.
    bool _disposed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
