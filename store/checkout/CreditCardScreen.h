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

// The register display of a card payment: the amount due. It judges the keyed
// amount and books the sale when it matches.
class CreditCardScreen : public engine::Component, public KorvelInjector::InjectAttribute<CreditCardScreen> {
public:
    void Construct(std::shared_ptr<CurrencyModule::CurrencyController> currencyController) {
        _currencyController = std::move(currencyController);
    }

    void SetTextValue(engine::ui::Text* text) { _textValue = text; }
    engine::ui::Text* TextValue() const { return _textValue.Get(); }

    void UpdateScreen(FloatingValue cost);
    Model::PayBackState GetPaidBackState(FloatingValue givingAmountDouble);
    FloatingValue Cost() const { return _cost; }

private:
    engine::Handle<engine::ui::Text> _textValue;
    FloatingValue _cost;
    std::shared_ptr<CurrencyModule::CurrencyController> _currencyController;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View
