/*
 * Splits a balance counter into shared behaviour and small variants. The base class owns the
 * start, refresh and destroy cycle and calls the pure virtual Text for the wording; the concrete
 * views supply that text and receive their services in Construct. An intermediate class adds the
 * tap action for views that lead to the shop. InjectAttribute sits on the concrete classes, each
 * with its own Construct, while the fields they fill live in the bases.
 */
#pragma once
#include <memory>
#include <string>

#include "framework/injection/InjectAttribute.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/ui/ScenePanelContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Text.h"
#include "store/economy/CurrencyController.h"

namespace LumaroSimulator::CurrencyModule {

// The HUD counters. Each shows its balance when it starts and again on every currency
// change (of either currency), reading the balance from the wallet service.
class CurrencyViewBase : public engine::Component {
public:
    using SignalTransceiver = LumaroSimulator::Scripts::Runtime::ObserverModule::SignalTransceiver;

    // Selects the balance to read; money unless changed, as EnergyCurrencyView does in its
    // constructor.
    CurrencyType _currencyType = CurrencyType::Money;
    // May be unset or no longer alive when a signal arrives; Refresh then skips the write.
    engine::Handle<engine::ui::Text> _currencyText;

    void Start() override;
    void OnDestroy() override;

protected:
    virtual std::string Text() const = 0;
    // Needs a non-null controller, because Text reads through it.
    void Refresh();
    void OnCurrencyUpdated(CurrencyUpdatedSignal);

    std::shared_ptr<CurrencyController> _currencyController;
    std::shared_ptr<SignalTransceiver> _signalTransceiver;
    // Set by Start once it has subscribed, and checked by OnDestroy before it touches the
    // transceiver.
    bool _subscribed = false;
};

// Plain counter: the balance's text ("40.00", "100").
class CurrencyView : public CurrencyViewBase, public KorvelInjector::InjectAttribute<CurrencyView> {
public:
    void Construct(std::shared_ptr<CurrencyController> currencyController, std::shared_ptr<SignalTransceiver> signalTransceiver);

protected:
    std::string Text() const override;
};

// Counters that open the shop's Store tab when tapped.
class ShopOpeningCurrencyView : public CurrencyViewBase {
public:
    using ScenePanelContainer = LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer;
    void OnClick();

protected:
    std::shared_ptr<ScenePanelContainer> _scenePanelContainer;
};

// "40.00 $".
class MoneyCurrencyView : public ShopOpeningCurrencyView, public KorvelInjector::InjectAttribute<MoneyCurrencyView> {
public:
    void Construct(std::shared_ptr<CurrencyController> currencyController, std::shared_ptr<SignalTransceiver> signalTransceiver,
                   std::shared_ptr<ScenePanelContainer> scenePanelContainer);

protected:
    std::string Text() const override;
};

// "100".
class EnergyCurrencyView : public ShopOpeningCurrencyView, public KorvelInjector::InjectAttribute<EnergyCurrencyView> {
public:
    EnergyCurrencyView() { _currencyType = CurrencyType::Energy; }
    void Construct(std::shared_ptr<CurrencyController> currencyController, std::shared_ptr<SignalTransceiver> signalTransceiver,
                   std::shared_ptr<ScenePanelContainer> scenePanelContainer);

protected:
    std::string Text() const override;
};

}  // namespace LumaroSimulator::CurrencyModule
