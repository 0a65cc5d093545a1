/*
 * Keeps the typed amount as text in a string, with a stack of strings for its history, and turns
 * that text into whole cents through a static function. Each key has its own handler, and the
 * widgets and the signal transceiver come in from outside through SetParts and Construct. The
 * handlers work on the same string and history, so a change to one of the two must keep the other
 * in step.
 */
#pragma once
#include <memory>
#include <stack>
#include <string>
#include <utility>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/ButtonWidgets.h"
#include "framework/ui/UIComponentBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"
#include "store/checkout/CheckoutSignals.h"
#include "store/checkout/PosDeviceButton.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CreditCardPaymentModule::UI {

// The card terminal's keypad: up to four digits, a point and two more digits
// (at most 9999.99), undo, delete and complete, which sends the amount in cents.
class PosPaymentPanel : public Gameplay::UI::UIComponentBase, public KorvelInjector::InjectAttribute<PosPaymentPanel> {
public:
    using BaseButtonUI = KorvelGames::BaseProject::UI::BaseButtonUI;

    // Taken by value and moved, so the panel holds a share in the transceiver; before this runs
    // the pointer is null.
    void Construct(std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver) { _signalTransceiver = std::move(signalTransceiver); }

    // Scene data.
    void SetParts(engine::ui::Text* displayText, BaseButtonUI* completeButton, BaseButtonUI* undoButton, BaseButtonUI* deleteButton,
                  BaseButtonUI* decimalButton, const std::vector<PosDeviceButton*>& numberButtons);

    void Start() override;
    void OnDestroy() override;

    void OnNumberButtonPressed(int number);
    void OnDecimalButtonClicked();
    void OnUndoButtonClicked();
    void OnDeleteButtonClicked();
    void OnCompleteButtonClicked();
    void CalculateResult();
    void UpdateDisplay();
    void OnCustomerGoAway(Signal::OnCustomerGoAway signal);

    // The typed input in cents (an empty input has none).
    static int InputToCents(const std::string& input);
    // Returns a reference to the live string, so a caller that needs the value after further key
    // presses must copy it.
    const std::string& CurrentInput() const { return _currentInput; }

private:
    engine::Handle<engine::ui::Text> _displayText;
    engine::Handle<BaseButtonUI> _completeButton;
    engine::Handle<BaseButtonUI> _undoButton;
    engine::Handle<BaseButtonUI> _deleteButton;
    engine::Handle<BaseButtonUI> _decimalButton;
    std::vector<engine::Handle<PosDeviceButton>> _numberButtons;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
    std::string _currentInput;
    // Holds whole strings, not single characters, and gives back the latest one first.
    std::stack<std::string> _inputHistory;
    // False until set, as a new panel has no subscription yet.
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CreditCardPaymentModule::UI
