#pragma once
#include <memory>
#include <utility>

#include "framework/injection/InjectAttribute.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"
#include "store/checkout/ScreenState.h"
#include "store/economy/CurrencyController.h"
#include "store/economy/FloatingValue.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {

// The register display of a cash payment: total, cash received, change due and the
// change being counted out (green when it is exactly the change due). It also judges
// the counted change and books the sale.
class CashScreen : public engine::Component, public KorvelInjector::InjectAttribute<CashScreen> {
public:
    void Construct(std::shared_ptr<CurrencyModule::CurrencyController> currencyController) {
        _currencyController = std::move(currencyController);
    }

    void SetTexts(engine::ui::Text* total, engine::ui::Text* received, engine::ui::Text* difference, engine::ui::Text* giving) {
        _cashTotalAmount = total;
        _cashReceivedAmount = received;
        _cashDiffrenceAmount = difference;
        _givingAmount = giving;
    }
    engine::ui::Text* TotalText() const { return _cashTotalAmount.Get(); }
    engine::ui::Text* ReceivedText() const { return _cashReceivedAmount.Get(); }
    engine::ui::Text* DifferenceText() const { return _cashDiffrenceAmount.Get(); }
    engine::ui::Text* GivingText() const { return _givingAmount.Get(); }

    void UpdateCashScreen(FloatingValue cashTotalAmount, FloatingValue receivedAmount);
    void OnUpdateGivingAmount(FloatingValue givingAmount);
    static bool CheckIfRightAmount(FloatingValue giveAmount, FloatingValue changeAmount);
    // The verdict on the change counted out, with the extra change given; books the sale.
    std::pair<Model::PayBackState, FloatingValue> GetPaidBackState();
    void ToggleScreen(bool value);
    void ResetScreen();

private:
    static void SetText(const engine::Handle<engine::ui::Text>& text, const std::string& value);

    engine::Handle<engine::ui::Text> _cashTotalAmount;
    engine::Handle<engine::ui::Text> _cashReceivedAmount;
    engine::Handle<engine::ui::Text> _cashDiffrenceAmount;
    engine::Handle<engine::ui::Text> _givingAmount;
    FloatingValue _totalProductAmount;
    FloatingValue _cashReceivedAmountDouble;
    FloatingValue _cashChangeAmountDouble;
    FloatingValue _givingValue;
    std::shared_ptr<CurrencyModule::CurrencyController> _currencyController;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View
