/*
 * Declares the HUD component that shows the day number and the clock. Its widgets come from the
 * scene builder through SetTexts and its data through Construct. Both belong before Start: without
 * a controller at that point it does not subscribe, and it does not try again later.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "framework/injection/InjectAttribute.h"
#include "framework/persistence/UserData.h"
#include "framework/ui/UIComponentBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"
#include "store/day/StoreDayController.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

// The HUD's day number and store clock.
class DayUI : public Gameplay::UI::UIComponentBase, public KorvelInjector::InjectAttribute<DayUI> {
public:
    void Construct(std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData, std::shared_ptr<StoreDayController> storeDayController) {
        _userData = std::move(userData);
        _storeDayController = std::move(storeDayController);
    }
    void SetTexts(engine::ui::Text* dayText, engine::ui::Text* timeText) {
        _dayText = dayText;
        _timeText = timeText;
    }

    // " 09:00 AM" for 0 elapsed steps, " 12:00 PM" for 180, " 09:00 PM" for 720.
    static std::string GetTimeText(std::int32_t elapsed);

    // Redraws from the user data and skips whatever is not set, so it can be called at any stage
    // of the wiring.
    void UpdateView();
    void OnTimeUpdated();
    void Start() override;
    void OnDestroy() override;

private:
    engine::Handle<engine::ui::Text> _dayText;
    engine::Handle<engine::ui::Text> _timeText;
    std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> _userData;
    std::shared_ptr<StoreDayController> _storeDayController;
    // Set only after Start has really subscribed, so OnDestroy has nothing to undo on a component
    // that got no controller.
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
