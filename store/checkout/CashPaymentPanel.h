#pragma once
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "framework/injection/InjectAttribute.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/ButtonWidgets.h"
#include "framework/ui/UIComponentBase.h"
#include "platform/engine/Handle.h"
#include "store/checkout/CashPaymentButton.h"
#include "store/checkout/CheckoutSignals.h"

namespace LumaroSimulator::Scripts::Runtime::PaymentModule::CashPaymentModule::UI {

// The cash drawer: the player counts the change out with ten coins and notes, can
// undo the last one or clear them all, and presses complete. Every change of the
// counted sum goes to the register at once.
class CashPaymentPanel : public Gameplay::UI::UIComponentBase, public KorvelInjector::InjectAttribute<CashPaymentPanel> {
public:
    using BaseButtonUI = KorvelGames::BaseProject::UI::BaseButtonUI;
    static constexpr std::array<int, 10> COST_VALUES_AS_CENTS{1, 5, 10, 25, 50, 100, 500, 1000, 2000, 5000};

    void Construct(std::shared_ptr<ObserverModule::SignalTransceiver> signalTransceiver) { _signalTransceiver = std::move(signalTransceiver); }

    // Scene data. One button per denomination, in denomination order; a drawer with
    // more buttons than denominations is refused (std::invalid_argument naming it).
    void SetCashPaymentButtons(const std::vector<CashPaymentButton*>& buttons);
    void SetButtons(BaseButtonUI* completeButton, BaseButtonUI* undoButton, BaseButtonUI* deleteButton);

    void Start() override;
    void OnDestroy() override;

    void OnCashButtonClicked(int cashValue);
    void CalculateTotalValue();
    void OnUndoButtonClicked();
    void OnDeleteButtonClicked();
    void OnCompleteButtonClicked();
    void OnCustomerGoAway(PayMentModule::Signal::OnCustomerGoAway signal);

    const std::vector<int>& InputHistory() const { return _inputHistory; }

private:
    void SetButtons();
    void InitializeCostButtonValues();
    void UpdateComputerUI(int total);

    std::vector<engine::Handle<CashPaymentButton>> _cashPaymentButtons;
    engine::Handle<BaseButtonUI> _completeButton;
    engine::Handle<BaseButtonUI> _undoButton;
    engine::Handle<BaseButtonUI> _deleteButton;
    std::shared_ptr<ObserverModule::SignalTransceiver> _signalTransceiver;
    std::array<int, 10> _costValuesAsCents = COST_VALUES_AS_CENTS;
    std::vector<int> _inputHistory;
    bool _subscribed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PaymentModule::CashPaymentModule::UI
