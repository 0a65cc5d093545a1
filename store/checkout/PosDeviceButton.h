/*
 * Declares a key that wraps a plain button and reports its digit through an event, so one handler
 * can serve all the keys of a keypad.
 */
#pragma once
#include "framework/ui/ButtonWidgets.h"
#include "framework/ui/UIComponentBase.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CreditCardPaymentModule::UI {

// One digit key of the card terminal.
class PosDeviceButton : public Gameplay::UI::UIComponentBase {
public:
    // Carries _numberValue; PosPaymentPanel subscribes here in its Start and unsubscribes in
    // OnDestroy.
    engine::Event<int> OnNumberButtonPressed;

    // Call this before Start, which writes the label and binds the click from these parts; a later
    // call changes neither the label nor the binding.
    void SetParts(int numberValue, engine::ui::Text* numberText, KorvelGames::BaseProject::UI::BaseButtonUI* baseButton) {
        _numberValue = numberValue;
        _numberText = numberText;
        _baseButton = baseButton;
    }
    int NumberValue() const { return _numberValue; }
    KorvelGames::BaseProject::UI::BaseButtonUI* BaseButton() const { return _baseButton.Get(); }

    void Start() override;
    void OnDestroy() override;

private:
    void OnClick();

    int _numberValue = 0;
    engine::Handle<engine::ui::Text> _numberText;
    engine::Handle<KorvelGames::BaseProject::UI::BaseButtonUI> _baseButton;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CreditCardPaymentModule::UI
