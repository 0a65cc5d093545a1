#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/input/Selection.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace KorvelGames::AdModule::Scripts::Runtime {
class InterstitialAdTrigger;
}

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

class NpcCustomerView;

// The customer's hand: holds out cash or a card at the counter; the player's tap on
// it hands the payment over.
class NpcHandReference : public engine::Component,
                         public Gameplay::UI::SelectionModule::Scripts::Runtime::ISelectable,
                         public KorvelInjector::IConstructInjectable {
public:
    void InjectConstruct(KorvelInjector::KorvelContainer& container) override;
    void Construct(std::shared_ptr<KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger> interstitialAdTrigger);

    void SetParts(engine::GameObject* handTransform, engine::GameObject* money, engine::GameObject* card, NpcCustomerView* customer);

    engine::GameObject* HandTransform() const { return _handTransform.Get(); }
    bool IsSelectable() const override { return _isSelectable; }
    void SetIsSelectable(bool value) { _isSelectable = value; }
    void SetSelectable(bool value) { _isSelectable = value; }
    bool IsCash() const { return _isCash; }

    // true: cash or card at an even chance (cash on a draw of 1 in [0, 2)); false: hides both.
    void ToggleMoneyReference(bool isActive);
    void Select() override;

private:
    engine::Handle<engine::GameObject> _handTransform;
    engine::Handle<engine::GameObject> _moneyReference;
    engine::Handle<engine::GameObject> _cardReference;
    engine::Handle<NpcCustomerView> _npcCustomerView;
    bool _isSelectable = false;
    bool _isCash = false;
    std::shared_ptr<KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger> _interstitialAdTrigger;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
