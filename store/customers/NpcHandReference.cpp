/*
 * Runs the payment hand of a customer. ToggleMoneyReference draws cash or card and shows the
 * matching object, and Select later reports that same draw to the customer and asks for an
 * interstitial ad. The two methods are linked by _isCash, so the hand has to be shown before a tap
 * can carry a meaningful payment kind.
 */
#include "store/customers/NpcHandReference.h"

#include "monetization/fronts/AdServices.h"
#include "platform/engine/Random.h"
#include "store/customers/NpcCustomerView.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

void NpcHandReference::InjectConstruct(KorvelInjector::KorvelContainer& container) {
    KorvelInjector::detail::InvokeConstruct<NpcHandReference>(*this, container, &NpcHandReference::Construct);
}

void NpcHandReference::Construct(std::shared_ptr<KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger> interstitialAdTrigger) {
    _interstitialAdTrigger = std::move(interstitialAdTrigger);
}

void NpcHandReference::SetParts(engine::GameObject* handTransform, engine::GameObject* money, engine::GameObject* card, NpcCustomerView* customer) {
    _handTransform = handTransform;
    _moneyReference = money;
    _cardReference = card;
    _npcCustomerView = customer;
}

// Showing makes a new random draw on each call, so a repeated call with true may switch the
// payment kind. Hiding leaves _isCash alone, and the last draw can still be read afterwards.
void NpcHandReference::ToggleMoneyReference(bool isActive) {
    if (isActive) {
        _isCash = engine::Random::Range(0, 2) == 1;
        if (_moneyReference) _moneyReference->SetActive(_isCash);
        if (_cardReference) _cardReference->SetActive(!_isCash);
    } else {
        if (_moneyReference) _moneyReference->SetActive(false);
        if (_cardReference) _cardReference->SetActive(false);
    }
}

// Selectability is cleared first, so the hand already reports itself as not selectable while the
// customer handles the payment. The ad request comes last, after the payment has been passed on.
void NpcHandReference::Select() {
    _isSelectable = false;
    if (auto* customer = _npcCustomerView.Get()) customer->OnMoneyTaken(_isCash);
    if (_interstitialAdTrigger) _interstitialAdTrigger->ShowInterstitial(nullptr);
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
