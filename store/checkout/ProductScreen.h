#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"
#include "store/economy/FloatingValue.h"

namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View {

// The register display's running total of the scanned products.
class ProductScreen : public engine::Component {
public:
    void SetCashValueText(engine::ui::Text* text) { _cashValue = text; }
    engine::ui::Text* CashValueText() const { return _cashValue.Get(); }

    void UpdateProductScreen(FloatingValue value);
    // Shows the screen, or hides it and resets its text.
    void InitializeScreen(bool status);

private:
    engine::Handle<engine::ui::Text> _cashValue;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PayMentModule::View
