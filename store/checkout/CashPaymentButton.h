/*
 * Declares the button of one denomination: SetParts supplies the label and the clickable widget,
 * Initialize gives it a value, and from then on a click raises OnPaymentButtonClicked for the
 * drawer panel to add up.
 */
#pragma once
#include "framework/ui/ButtonWidgets.h"
#include "framework/ui/UIComponentBase.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"

namespace LumaroSimulator::Scripts::Runtime::PaymentModule::CashPaymentModule::UI {

// One coin or note of the cash drawer.
class CashPaymentButton : public Gameplay::UI::UIComponentBase {
public:
    // Carries the denomination in cents, so one handler can serve several buttons.
    engine::Event<int> OnPaymentButtonClicked;

    // Call before Initialize, which skips a part that is still null.
    void SetParts(engine::ui::Text* cashValueText, KorvelGames::BaseProject::UI::BaseButtonUI* baseButton) {
        _cashValueText = cashValueText;
        _baseButton = baseButton;
    }
    KorvelGames::BaseProject::UI::BaseButtonUI* BaseButton() const { return _baseButton.Get(); }
    engine::ui::Text* CashValueText() const { return _cashValueText.Get(); }
    int CashValue() const { return _cashValue; }

    // Takes its denomination, labels itself and starts listening to its button.
    void Initialize(int moneyValue);
    void OnDestroy() override;

private:
    void OnClick();

    engine::Handle<engine::ui::Text> _cashValueText;
    engine::Handle<KorvelGames::BaseProject::UI::BaseButtonUI> _baseButton;
    int _cashValue = 0;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PaymentModule::CashPaymentModule::UI
