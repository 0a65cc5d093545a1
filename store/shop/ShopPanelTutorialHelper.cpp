/*
 * Guides the player through a shop purchase by moving one tutorial hand, driven by panel events
 * and coroutines. StartTutorial stores the goal and its callbacks and subscribes to events; a
 * section change then starts RunSectionCheck, which either points at the section button or hands
 * over to the products or licences routine. Each routine waits for the panel's animations, tests
 * the end condition and places the hand on the next control. The routines share the target type,
 * the callbacks and two cancellation sources, and EndTutorial resets these, so state must be read
 * again after every wait.
 */
#include "store/shop/ShopPanelTutorialHelper.h"

#include <stdexcept>

#include "platform/async/Task.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/RectTransform.h"
#include "store/licences/LicensesSectionView.h"
#include "store/shop/ProductsSectionView.h"
#include "store/shop/ShopUIPanel.h"
#include "store/tutorials/InGameTutorialInfoPanel.h"
#include "store/tutorials/TutorialInfo.h"

namespace LumaroSimulator::ShopModule::Scripts::Runtime {

using LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;
using LumaroSimulator::TutorialModule::Scripts::HandActionInfo;
using LumaroSimulator::TutorialModule::Scripts::PositionInfo;
using LumaroSimulator::TutorialModule::Scripts::TutorialInfo;
using OrderType = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType;

namespace {
// Dereferences its argument unchecked, so callers test for null first.
engine::Vector3 PositionOf(const engine::Component* c) { return c->gameObject()->transform().position(); }
// Null counts as not shown, so callers can pass a lookup result straight in.
bool IsShown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
}  // namespace

void ShopPanelTutorialHelper::Awake() {
    TakeSections();
    // The flag keeps a repeated Awake from subscribing twice, and tells OnDestroy whether there is
    // anything to remove.
    if (!_listeningToPanels) UIPanel::OnToggledEvent().Subscribe(this, &ShopPanelTutorialHelper::OnPanelToggled);
    _listeningToPanels = true;
}

void ShopPanelTutorialHelper::TakeSections() {
    // The cast yields null when the entry is another kind of section. A list that is too short
    // leaves the field as it was.
    if (_sections.size() > 0) _productsSectionView = dynamic_cast<ProductsSectionView*>(_sections[0].Get());
    if (_sections.size() > 1) _licensesSectionView = dynamic_cast<LicensesSectionView*>(_sections[1].Get());
}

void ShopPanelTutorialHelper::OnDestroy() {
    // Drops the guidance subscriptions before the panel one. The toggle event is reached through a
    // static accessor and does not belong to this component, so a handler left on it would point
    // at a destroyed object.
    EndTutorial();
    if (_listeningToPanels) UIPanel::OnToggledEvent().Unsubscribe(this, &ShopPanelTutorialHelper::OnPanelToggled);
    _listeningToPanels = false;
}

void ShopPanelTutorialHelper::OnPanelToggled(UIPanel* panel, bool opening) {
    // The event reports panels of other kinds too, so the cast below picks out the shop panel.
    // Only its closing ends the guidance; opening must not, because StartTutorial may already have
    // been called by then.
    if (_targetType == TutorialTargetType::None || opening) return;
    if (dynamic_cast<ShopUIPanel*>(panel)) EndTutorial();
}

// Product and Furniture share one section and differ only by tab. None gives null, while a value
// such as 4 matches no case and reaches the throw.
ShopPanelSectionView* ShopPanelTutorialHelper::PickSectionType(TutorialTargetType target) const {
    switch (target) {
        case TutorialTargetType::None: return nullptr;
        case TutorialTargetType::Product:
        case TutorialTargetType::Furniture: return _productsSectionView;
        case TutorialTargetType::License: return _licensesSectionView;
    }
    throw std::out_of_range("target");
}

void ShopPanelTutorialHelper::StartTutorial(TutorialTargetType target, std::function<bool()> tutorialDoneCondition,
                                            InGameTutorialInfoPanel* tutorialInfoPanel, std::function<bool()> showSectionCondition,
                                            std::function<void()> targetReachAction, bool showExitButton) {
    // Covers sections that were filled in after Awake had run.
    if (!_productsSectionView && !_licensesSectionView) TakeSections();
    // Runs before EndTutorial so that an invalid target throws while the running guidance is still
    // intact.
    ShopPanelSectionView* section = PickSectionType(target);
    // A new start replaces the running guidance: no subscription is doubled and no
    // earlier wait survives it.
    EndTutorial();
    _targetType = target;
    _targetSection = section;
    _endCondition = std::move(tutorialDoneCondition);
    _tutorialInfoPanel = tutorialInfoPanel;
    _showSectionButtonCondition = std::move(showSectionCondition);
    _targetReachAction = std::move(targetReachAction);
    _showExitButton = showExitButton;

    // These three subscriptions must mirror the ones removed in Unsubscribe. No routine is started
    // here; the first one comes from an event.
    if (auto* panel = _shopUIPanel.Get()) panel->SectionChangedEvent.Subscribe(this, &ShopPanelTutorialHelper::OnSectionChanged);
    ProductInCartView::OnItemUpdatedEvent().Subscribe(this, &ShopPanelTutorialHelper::OnCartItemUpdated);
    if (!_productTabButtons.empty() && _productTabButtons[0])
        _productTabButtons[0]->onValueChanged.AddListener(this, &ShopPanelTutorialHelper::OnProductTabToggled);
    _subscribed = true;
}

void ShopPanelTutorialHelper::EndTutorial() {
    _endCondition = {};
    _showSectionButtonCondition = {};
    _targetReachAction = {};
    // Set before the tokens are cancelled, so a routine that resumes finds None and stops. The
    // hand is not touched here.
    _targetType = TutorialTargetType::None;
    _sectionToken.Cancel();
    _cancellationTokenSource.Cancel();
    Unsubscribe();
}

void ShopPanelTutorialHelper::Unsubscribe() {
    // Makes EndTutorial harmless when nothing is running, as on the first StartTutorial or in
    // OnDestroy after the panel has closed.
    if (!_subscribed) return;
    _subscribed = false;
    if (auto* panel = _shopUIPanel.Get()) panel->SectionChangedEvent.Unsubscribe(this, &ShopPanelTutorialHelper::OnSectionChanged);
    ProductInCartView::OnItemUpdatedEvent().Unsubscribe(this, &ShopPanelTutorialHelper::OnCartItemUpdated);
    if (!_productTabButtons.empty() && _productTabButtons[0])
        _productTabButtons[0]->onValueChanged.RemoveListener(this, &ShopPanelTutorialHelper::OnProductTabToggled);
}

engine::ui::Toggle* ShopPanelTutorialHelper::GetCurrentSectionButton() const {
    // Every target other than License maps to button 0, since products and furniture sit behind
    // the same section button.
    const std::size_t i = _targetType == TutorialTargetType::License ? 1 : 0;
    return i < _sectionButtons.size() ? _sectionButtons[i].Get() : nullptr;
}

engine::ui::Toggle* ShopPanelTutorialHelper::GetCurrentProductTabButton() const {
    // Product maps to tab 0 and anything else to tab 1. With a single tab listed, Furniture gives
    // index 1, which fails the size test and returns null.
    const std::size_t i = _targetType == TutorialTargetType::Product ? 0 : 1;
    return i < _productTabButtons.size() ? _productTabButtons[i].Get() : nullptr;
}

bool ShopPanelTutorialHelper::HasAnyItemInCart() const {
    if (!_productsSectionView) return false;
    // Looks only at the order type that matches the target, so furniture in the cart does not
    // count for a Product goal.
    return _productsSectionView->HasAnyItemInCart(_targetType == TutorialTargetType::Product ? OrderType::Product : OrderType::Furniture);
}

// ---- events ----

void ShopPanelTutorialHelper::OnSectionChanged() {
    HideHand();
    // Cancels the checks begun for the previous section. A cancelled source stays cancelled, so a
    // new one is needed before its token is passed on; the cart and tab handlers use this same
    // token.
    _sectionToken.Cancel();
    _sectionToken = async::CancellationTokenSource();
    RunSectionCheck(_sectionToken.Token());
}

void ShopPanelTutorialHelper::OnCartItemUpdated(const ProductInfo&, ProductInCartView*) { RunProductsRoutine(_sectionToken.Token()); }

void ShopPanelTutorialHelper::OnProductTabToggled(bool) {
    // The toggled value is ignored because the routine reads the tab state itself. Toggles that
    // arrive while the products section is hidden, or while licences are the goal, are dropped.
    if (_targetSection && _targetSection == _productsSectionView && IsShown(_productsSectionView)) RunProductsRoutine(_sectionToken.Token());
}

// ---- routines ----
// After every wait a routine stops when the guidance has ended meanwhile.

void ShopPanelTutorialHelper::RunSectionCheck(async::CancellationToken token) {
    async::Start(gameObject(), [this, token]() -> async::Task<> {
        // Stops the wait for the end condition that an earlier licences routine may still hold.
        _cancellationTokenSource.Cancel();
        _cancellationTokenSource = async::CancellationTokenSource();
        // A missing panel counts as finished, otherwise the wait could not complete.
        auto animations = async::WaitUntil([this] { return !_shopUIPanel || _shopUIPanel->AnimationsCompleted(); }, token);
        co_await animations;
        // The end condition is tested as well because calling an empty std::function throws.
        if (_targetType == TutorialTargetType::None || !_endCondition) co_return;

        if (!_endCondition()) {
            if (IsShown(_targetSection)) {
                if (_targetSection == _productsSectionView) {
                    RunProductsRoutine(token);
                } else {
                    // For licences, showing the section already counts as reaching the target. For
                    // products the action waits until the right tab is on, in RunProductsRoutine.
                    if (_targetReachAction) _targetReachAction();
                    RunLicensesRoutine(token);
                }
            } else if (!_showSectionButtonCondition || _showSectionButtonCondition()) {
                auto again = async::WaitUntil([this] { return !_shopUIPanel || _shopUIPanel->AnimationsCompleted(); }, token);
                co_await again;
                if (_targetType == TutorialTargetType::None) co_return;
                ShowHandOnSectionButton();
            }
        } else if (_showExitButton) {
            ShowHandOnExitButton();
        }
    });
}

void ShopPanelTutorialHelper::RunProductsRoutine(async::CancellationToken token) {
    // Cart updates arrive here whatever the target is, so a licence goal is filtered out first.
    if (_targetType != TutorialTargetType::Product && _targetType != TutorialTargetType::Furniture) return;
    async::Start(gameObject(), [this, token]() -> async::Task<> {
        HideHand();
        auto animations = async::WaitUntil([this] { return !_shopUIPanel || _shopUIPanel->AnimationsCompleted(); }, token);
        co_await animations;
        if (!_endCondition || (_targetType != TutorialTargetType::Product && _targetType != TutorialTargetType::Furniture)) co_return;

        if (_endCondition()) {
            if (_showExitButton) ShowHandOnExitButton();
            co_return;
        }
        // Tested before the tab, so a filled cart sends the hand to the buy button even when the
        // other tab is open.
        if (HasAnyItemInCart()) {
            ShowHandOnBuyButton();
            auto whileInCart = async::WaitWhile([this] { return _targetType != TutorialTargetType::None && HasAnyItemInCart(); }, token);
            co_await whileInCart;
            if (_targetType == TutorialTargetType::None) co_return;
            // Starts over once the cart is empty, which rereads the end condition. For example,
            // one product in the cart puts the hand on the buy button; when it leaves the cart,
            // the next pass shows the exit button if the goal is met and one was requested, or
            // goes back to the tab and card steps.
            RunProductsRoutine(token);
            co_return;
        }
        auto* tab = GetCurrentProductTabButton();
        if (tab && tab->isOn()) {
            // Can run several times in one guidance, since each cart update or tab toggle may lead
            // back here. The callback must tolerate that.
            if (_targetReachAction) _targetReachAction();
            // A Furniture goal gets no hand on a card; it stays hidden once the tab is on.
            if (_targetType == TutorialTargetType::Product) ShowHandOnProductCard();
        } else {
            ShowHandOnTabButton();
        }
    });
}

void ShopPanelTutorialHelper::RunLicensesRoutine(async::CancellationToken token) {
    if (_targetType != TutorialTargetType::License) return;
    async::Start(gameObject(), [this, token]() -> async::Task<> {
        HideHand();
        auto animations = async::WaitUntil([this] { return !_shopUIPanel || _shopUIPanel->AnimationsCompleted(); }, token);
        co_await animations;
        if (_targetType != TutorialTargetType::License || !_endCondition) co_return;

        if (_endCondition()) {
            if (_showExitButton) ShowHandOnExitButton();
            co_return;
        }
        ShowHandOnLicenseCard();
        // This wait has its own source, separate from the section token, so RunSectionCheck and
        // EndTutorial can both stop it.
        _cancellationTokenSource.Cancel();
        _cancellationTokenSource = async::CancellationTokenSource();
        // Tests the function before calling it because EndTutorial empties it.
        auto done = async::WaitUntil([this] { return _endCondition && _endCondition(); }, _cancellationTokenSource.Token());
        co_await done;
        if (_targetType != TutorialTargetType::License) co_return;
        HideHand();
        if (_showExitButton) ShowHandOnExitButton();
    });
}

// ---- the hand ----

void ShopPanelTutorialHelper::HideHand() {
    if (_tutorialInfoPanel) _tutorialInfoPanel->Toggle(false, TutorialInfo{});
}

void ShopPanelTutorialHelper::SettleLayout() {
    // A section shown this frame has not been laid out yet: lay it out before reading positions.
    if (auto* panel = _shopUIPanel.Get())
        if (auto* rect = panel->gameObject()->GetComponent<engine::ui::RectTransform>()) engine::ui::ForceRebuildLayoutImmediate(rect);
}

void ShopPanelTutorialHelper::ShowHand(engine::Vector3 position, float rotation) {
    if (!_tutorialInfoPanel) return;
    // The hand's width is fixed; only position and rotation vary between controls.
    _tutorialInfoPanel->Toggle(true, TutorialInfo{}.DisplayHand(PositionInfo(position), HandActionInfo::Scale(), rotation, HAND_WIDTH));
}

void ShopPanelTutorialHelper::ShowHandOnSectionButton() {
    SettleLayout();
    // Shifts the hand 70 units towards negative x: a button at x 200 puts it at x 130, with y
    // unchanged.
    if (auto* b = GetCurrentSectionButton()) ShowHand(PositionOf(b) + engine::Vector3(-70, 0, 0), -30);
}

void ShopPanelTutorialHelper::ShowHandOnTabButton() {
    SettleLayout();
    if (auto* b = GetCurrentProductTabButton()) ShowHand(PositionOf(b), 0);
}

void ShopPanelTutorialHelper::ShowHandOnProductCard() {
    SettleLayout();
    if (!_productsSectionView) return;
    auto* card = _productsSectionView->GetShopProductView(1);
    // IsShown also covers a null card. When the card or its button is unavailable, the hand stays
    // as it was, which is hidden after the routine's HideHand.
    if (!IsShown(card) || !card->GetButtonForTutorial()) return;
    // A button at (300, 200) puts the hand at (345, 190), tilted the opposite way from the section
    // and buy buttons.
    ShowHand(PositionOf(card->GetButtonForTutorial()) + engine::Vector3(45, -10, 0), 30);
}

void ShopPanelTutorialHelper::ShowHandOnBuyButton() {
    SettleLayout();
    if (auto* b = _buyButton.Get()) ShowHand(PositionOf(b) + engine::Vector3(-60, 0, 0), -30);
}

void ShopPanelTutorialHelper::ShowHandOnLicenseCard() {
    SettleLayout();
    if (!_licensesSectionView) return;
    auto* card = _licensesSectionView->GetLicenseItem(1);
    // Visibility is not tested here, unlike for the product card; RunSectionCheck starts the
    // licences routine only when its section is shown.
    if (!card || !card->GetButtonForTutorial()) return;
    ShowHand(PositionOf(card->GetButtonForTutorial()) + engine::Vector3(60, -20, 0), 30);
}

void ShopPanelTutorialHelper::ShowHandOnExitButton() {
    SettleLayout();
    // Placed on the button itself, with no offset or tilt, like the tab button.
    if (auto* b = _exitButton.Get()) ShowHand(PositionOf(b), 0);
}

}  // namespace LumaroSimulator::ShopModule::Scripts::Runtime
