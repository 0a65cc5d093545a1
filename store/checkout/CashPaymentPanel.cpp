/*
 * Keeps the change being counted out as a list of the coins and notes pressed, and sends the sum
 * to the register display after a press, an undo or a clear. Scene setup hands over the buttons
 * before Start, which wires the clicks and gives out the denominations by index. Complete only
 * fires a signal and leaves the list as it is; a departing customer empties the list and hides the
 * drawer.
 */
#include "store/checkout/CashPaymentPanel.h"

#include <numeric>
#include <stdexcept>
#include <string>

#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::PaymentModule::CashPaymentModule::UI {

namespace Signal = PayMentModule::Signal;

void CashPaymentPanel::SetCashPaymentButtons(const std::vector<CashPaymentButton*>& buttons) {
    // InitializeCostButtonValues indexes the denominations by button position, so a longer list
    // would read past their end. The check comes before the clear, so a refused call keeps the old
    // buttons.
    if (buttons.size() > _costValuesAsCents.size())
        throw std::invalid_argument("CashPaymentPanel \"" + gameObject()->name() + "\": " + std::to_string(buttons.size()) +
                                    " buttons, but the drawer has only " + std::to_string(_costValuesAsCents.size()) + " denominations");
    _cashPaymentButtons.clear();
    for (auto* b : buttons) _cashPaymentButtons.emplace_back(b);
}

void CashPaymentPanel::SetButtons(BaseButtonUI* completeButton, BaseButtonUI* undoButton, BaseButtonUI* deleteButton) {
    _completeButton = completeButton;
    _undoButton = undoButton;
    _deleteButton = deleteButton;
}

void CashPaymentPanel::Start() {
    SetButtons();
    InitializeCostButtonValues();
    if (_signalTransceiver) {
        _signalTransceiver->Subscribe<Signal::OnCustomerGoAway>(this, &CashPaymentPanel::OnCustomerGoAway);
        // Remembered so that OnDestroy unsubscribes only if Start got this far.
        _subscribed = true;
    }
}

void CashPaymentPanel::SetButtons() {
    if (_completeButton) _completeButton->onClick.AddListener(this, &CashPaymentPanel::OnCompleteButtonClicked);
    if (_deleteButton) _deleteButton->onClick.AddListener(this, &CashPaymentPanel::OnDeleteButtonClicked);
    if (_undoButton) _undoButton->onClick.AddListener(this, &CashPaymentPanel::OnUndoButtonClicked);
}

void CashPaymentPanel::InitializeCostButtonValues() {
    for (std::size_t i = 0; i < _cashPaymentButtons.size(); ++i) {
        CashPaymentButton* button = _cashPaymentButtons[i].Get();
        // A missing button is skipped but keeps its slot: with the third one gone, the fourth
        // still gets 25.
        if (!button) continue;
        button->Initialize(_costValuesAsCents[i]);
        button->OnPaymentButtonClicked.Subscribe(this, &CashPaymentPanel::OnCashButtonClicked);
    }
}

void CashPaymentPanel::OnDestroy() {
    if (_subscribed) _signalTransceiver->Unsubscribe<Signal::OnCustomerGoAway>(this, &CashPaymentPanel::OnCustomerGoAway);
    _subscribed = false;
    for (const auto& handle : _cashPaymentButtons)
        if (handle) handle->OnPaymentButtonClicked.Unsubscribe(this, &CashPaymentPanel::OnCashButtonClicked);
    for (auto* button : {&_completeButton, &_deleteButton, &_undoButton})
        if (*button) (*button)->onClick.RemoveAllListeners();
}

void CashPaymentPanel::OnCashButtonClicked(int cashValue) {
    _inputHistory.push_back(cashValue);
    CalculateTotalValue();
}

// Adding up the whole list again means undo needs no subtraction: 100, 25, 25 gives 150, and 125
// after one undo.
void CashPaymentPanel::CalculateTotalValue() { UpdateComputerUI(std::accumulate(_inputHistory.begin(), _inputHistory.end(), 0)); }

void CashPaymentPanel::UpdateComputerUI(int total) {
    if (_signalTransceiver) _signalTransceiver->Fire(Signal::OnComputerDisplayUpdateSignal{total});
}

void CashPaymentPanel::OnUndoButtonClicked() {
    if (_inputHistory.empty()) return;
    _inputHistory.pop_back();
    CalculateTotalValue();
}

void CashPaymentPanel::OnDeleteButtonClicked() {
    // With nothing counted the sum cannot change, so no display signal is fired.
    if (_inputHistory.empty()) return;
    _inputHistory.clear();
    CalculateTotalValue();
}

void CashPaymentPanel::OnCompleteButtonClicked() {
    if (_signalTransceiver) _signalTransceiver->Fire(Signal::OnCompleteButtonClickedSignal{PayMentModule::Model::ScreenState::Cash, 0});
}

void CashPaymentPanel::OnCustomerGoAway(Signal::OnCustomerGoAway) {
    // Going through the delete handler also sends the display a sum of 0 if something had been
    // counted.
    OnDeleteButtonClicked();
    gameObject()->SetActive(false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PaymentModule::CashPaymentModule::UI
