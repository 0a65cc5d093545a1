/*
 * Declares the panel that closes a store day, which is wired in two separate steps. The scene
 * builder adds the component, hands over its widgets through SetTexts, binds the button to EndDay
 * and leaves the object inactive. Construct supplies the day controller and the user data, and the
 * panel shares ownership of both.
 */
#pragma once
#include <memory>
#include <utility>

#include "framework/injection/InjectAttribute.h"
#include "framework/persistence/UserData.h"
#include "framework/ui/UIPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"
#include "store/day/StoreDayController.h"

namespace LumaroSimulator::Scripts::Runtime::DayModule {

// The day's summary: customers served, income, supply and other costs, profit and
// balance; its button starts the next day.
class DayEndPanel : public UI::Panel::UIPanel, public KorvelInjector::InjectAttribute<DayEndPanel> {
public:
    // Widgets are passed by field name, so seven pointers of one type cannot be swapped by
    // position. A field left unset stays null.
    struct Texts {
        engine::ui::Text* satisfiedCustomers = nullptr;
        engine::ui::Text* income = nullptr;
        engine::ui::Text* supplyCosts = nullptr;
        engine::ui::Text* otherCosts = nullptr;
        engine::ui::Text* totalProfit = nullptr;
        engine::ui::Text* balance = nullptr;
        engine::ui::Text* dayText = nullptr;
    };

    void Construct(std::shared_ptr<StoreDayController> storeDayController, std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> userData) {
        _storeDayController = std::move(storeDayController);
        _userData = std::move(userData);
    }
    void SetTexts(const Texts& texts);

    void TogglePanel(bool value) override;
    void UpdateView();
    // The summary's button.
    void EndDay();

private:
    // These refer to text widgets that belong to the panel's child objects; the panel does not own
    // them.
    engine::Handle<engine::ui::Text> _satisfiedCustomers;
    engine::Handle<engine::ui::Text> _income;
    engine::Handle<engine::ui::Text> _supplyCosts;
    engine::Handle<engine::ui::Text> _otherCosts;
    engine::Handle<engine::ui::Text> _totalProfit;
    engine::Handle<engine::ui::Text> _balance;
    engine::Handle<engine::ui::Text> _dayText;
    std::shared_ptr<StoreDayController> _storeDayController;
    std::shared_ptr<KorvelGames::UserModule::Scripts::Runtime::UserData> _userData;
};

}  // namespace LumaroSimulator::Scripts::Runtime::DayModule
