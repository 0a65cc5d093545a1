/*
 * Builds the card amount as text, one key at a time, and sends it as cents when complete is
 * pressed. Each accepted digit or point first pushes the old text onto _inputHistory, so undo only
 * has to pop it. The length limits are kept at input time, and the conversion to cents relies on
 * them. When the customer goes away the panel clears its input and hides itself.
 */
#include "store/checkout/PosPaymentPanel.h"

#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CreditCardPaymentModule::UI {

namespace {
constexpr std::size_t MAX_WHOLE_DIGITS = 4;
constexpr std::size_t MAX_DECIMAL_DIGITS = 2;

// Digits only, at most four before the point and two after it: never overflows.
int DigitsValue(const std::string& digits) {
    int value = 0;
    // Shifts the value one decimal place per digit: "125" runs 1, 12, 125. An empty string gives
    // 0.
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}
}  // namespace

void PosPaymentPanel::SetParts(engine::ui::Text* displayText, BaseButtonUI* completeButton, BaseButtonUI* undoButton, BaseButtonUI* deleteButton,
                               BaseButtonUI* decimalButton, const std::vector<PosDeviceButton*>& numberButtons) {
    _displayText = displayText;
    _completeButton = completeButton;
    _undoButton = undoButton;
    _deleteButton = deleteButton;
    _decimalButton = decimalButton;
    // Drops the keys of an earlier call. Start binds whatever is set at that moment, so the parts
    // must be given before it.
    _numberButtons.clear();
    for (auto* b : numberButtons) _numberButtons.emplace_back(b);
}

void PosPaymentPanel::Start() {
    if (_decimalButton) _decimalButton->onClick.AddListener(this, &PosPaymentPanel::OnDecimalButtonClicked);
    if (_deleteButton) _deleteButton->onClick.AddListener(this, &PosPaymentPanel::OnDeleteButtonClicked);
    if (_undoButton) _undoButton->onClick.AddListener(this, &PosPaymentPanel::OnUndoButtonClicked);
    if (_completeButton) _completeButton->onClick.AddListener(this, &PosPaymentPanel::OnCompleteButtonClicked);
    for (const auto& b : _numberButtons)
        if (b) b->OnNumberButtonPressed.Subscribe(this, &PosPaymentPanel::OnNumberButtonPressed);
    if (_signalTransceiver) {
        _signalTransceiver->Subscribe<Signal::OnCustomerGoAway>(this, &PosPaymentPanel::OnCustomerGoAway);
        // Remembered so that OnDestroy unsubscribes only what Start subscribed; a panel destroyed
        // before Start leaves the transceiver alone.
        _subscribed = true;
    }
}

void PosPaymentPanel::OnDestroy() {
    for (const auto& b : _numberButtons)
        if (b) b->OnNumberButtonPressed.Unsubscribe(this, &PosPaymentPanel::OnNumberButtonPressed);
    for (auto* button : {&_decimalButton, &_deleteButton, &_undoButton, &_completeButton})
        if (*button) (*button)->onClick.RemoveAllListeners();
    if (_subscribed) _signalTransceiver->Unsubscribe<Signal::OnCustomerGoAway>(this, &PosPaymentPanel::OnCustomerGoAway);
    _subscribed = false;
}

void PosPaymentPanel::OnNumberButtonPressed(int number) {
    // One press must add exactly one character, or the length limits below would not hold.
    if (number < 0 || number > 9) return;
    const auto point = _currentInput.find('.');
    if (point != std::string::npos) {
        // The difference counts the point itself, hence the + 1: "12.3" gives 4 - 2 = 2 and takes
        // another digit, "12.34" gives 3 and is full.
        if (_currentInput.size() - point >= MAX_DECIMAL_DIGITS + 1) return;
    } else if (_currentInput.size() >= MAX_WHOLE_DIGITS) {
        return;
    }
    _inputHistory.push(_currentInput);
    _currentInput += std::to_string(number);
    UpdateDisplay();
}

void PosPaymentPanel::OnDecimalButtonClicked() {
    if (_currentInput.find('.') != std::string::npos) return;
    // Saved before the "0" is put in front, so one undo takes "0." back to empty.
    _inputHistory.push(_currentInput);
    if (_currentInput.empty()) _currentInput = "0";
    _currentInput += ".";
    UpdateDisplay();
}

void PosPaymentPanel::OnUndoButtonClicked() {
    if (_inputHistory.empty()) return;
    _currentInput = _inputHistory.top();
    _inputHistory.pop();
    UpdateDisplay();
}

void PosPaymentPanel::OnDeleteButtonClicked() {
    if (_currentInput.empty()) return;
    // Dropping the history makes a delete final: undo cannot bring the old amount back. The early
    // return above leaves nothing behind, since empty input means the history is empty too.
    _inputHistory = {};
    _currentInput.clear();
    UpdateDisplay();
}

void PosPaymentPanel::OnCompleteButtonClicked() { CalculateResult(); }

int PosPaymentPanel::InputToCents(const std::string& input) {
    const auto point = input.find('.');
    // Without a point, find returns npos and substr takes the whole text.
    const std::string whole = input.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : input.substr(point + 1);
    int cents = 0;
    // A single decimal digit stands for tens of cents: "12.5" gives 1200 + 50 = 1250, while
    // "12.05" gives 1205. A bare "12." counts as 1200.
    if (!fraction.empty()) cents = DigitsValue(fraction) * (fraction.size() == 1 ? 10 : 1);
    return DigitsValue(whole) * 100 + cents;
}

void PosPaymentPanel::CalculateResult() {
    // Nothing keyed sends no signal, although the display shows "0"; a keyed "0" is sent as 0
    // cents.
    if (_currentInput.empty()) return;
    if (_signalTransceiver)
        _signalTransceiver->Fire(Signal::OnCompleteButtonClickedSignal{Model::ScreenState::CreditCard, InputToCents(_currentInput)});
}

void PosPaymentPanel::UpdateDisplay() {
    if (_displayText) _displayText->SetText(_currentInput.empty() ? "0" : _currentInput);
}

void PosPaymentPanel::OnCustomerGoAway(Signal::OnCustomerGoAway) {
    // Clears the input and its history before hiding, so the next customer's payment starts from
    // an empty amount.
    OnDeleteButtonClicked();
    gameObject()->SetActive(false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::CreditCardPaymentModule::UI
