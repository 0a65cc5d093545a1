/*
 * Keeps HUD labels in step with the player's balances. Construct stores the services, Start draws
 * the first text and subscribes, and each later currency signal runs Refresh, which writes
 * whatever the concrete view's Text returns. Construct has to run before Start, since Start gives
 * up without its services. OnDestroy ends the subscription.
 */
#include "store/economy/CurrencyView.h"

#include "store/shop/ShopUIPanel.h"

namespace LumaroSimulator::CurrencyModule {

void CurrencyViewBase::Start() {
    // Text dereferences the controller unchecked, so this test also covers later updates: without
    // a subscription no signal leads to Refresh.
    if (!_currencyController || !_signalTransceiver) return;
    Refresh();
    _signalTransceiver->Subscribe<CurrencyUpdatedSignal>(this, &CurrencyViewBase::OnCurrencyUpdated);
    _subscribed = true;
}

void CurrencyViewBase::OnDestroy() {
    // A view whose Start gave up has no subscription and possibly a null transceiver.
    if (!_subscribed) return;
    _signalTransceiver->Unsubscribe<CurrencyUpdatedSignal>(this, &CurrencyViewBase::OnCurrencyUpdated);
    _subscribed = false;
}

void CurrencyViewBase::Refresh() {
    if (auto* text = _currencyText.Get()) text->SetText(Text());
}

// The signal's type and amounts are ignored and the balance is read afresh, so an energy change
// also rewrites the money label.
void CurrencyViewBase::OnCurrencyUpdated(CurrencyUpdatedSignal) { Refresh(); }

void CurrencyView::Construct(std::shared_ptr<CurrencyController> currencyController, std::shared_ptr<SignalTransceiver> signalTransceiver) {
    _currencyController = std::move(currencyController);
    _signalTransceiver = std::move(signalTransceiver);
}

std::string CurrencyView::Text() const { return _currencyController->GetCurrencyString(_currencyType); }

void ShopOpeningCurrencyView::OnClick() {
    using ShopModule::Scripts::Runtime::ShopPanelTab;
    using ShopModule::Scripts::Runtime::ShopUIPanel;
    if (_scenePanelContainer) _scenePanelContainer->GetPanel<ShopUIPanel>()->Display(ShopPanelTab::Store);
}

void MoneyCurrencyView::Construct(std::shared_ptr<CurrencyController> currencyController, std::shared_ptr<SignalTransceiver> signalTransceiver,
                                  std::shared_ptr<ScenePanelContainer> scenePanelContainer) {
    _currencyController = std::move(currencyController);
    _signalTransceiver = std::move(signalTransceiver);
    _scenePanelContainer = std::move(scenePanelContainer);
}

std::string MoneyCurrencyView::Text() const { return _currencyController->GetCurrencyString(_currencyType) + " $"; }

void EnergyCurrencyView::Construct(std::shared_ptr<CurrencyController> currencyController, std::shared_ptr<SignalTransceiver> signalTransceiver,
                                   std::shared_ptr<ScenePanelContainer> scenePanelContainer) {
    _currencyController = std::move(currencyController);
    _signalTransceiver = std::move(signalTransceiver);
    _scenePanelContainer = std::move(scenePanelContainer);
}

// Prints the raw amount, bypassing GetCurrencyString, so 100 is shown as "100".
std::string EnergyCurrencyView::Text() const { return std::to_string(_currencyController->GetCurrencyAmount(_currencyType)); }

}  // namespace LumaroSimulator::CurrencyModule
