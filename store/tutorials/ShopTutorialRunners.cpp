/*
 * Runs two guided shop tutorials on one shared flow. Starting subscribes to the panel-toggle event
 * and any extra event, completes at once if the goal is already met, and otherwise shows the
 * assistant text and may launch a per-frame coroutine that keeps a hand over the shop button.
 * Opening the shop hands control to the shop panel's guide, and closing it lets the concrete
 * runner check its goal. The furniture runner can also finish on a delivery, checked one frame
 * later. The _running flag gates these paths and limits completion to once per run, while progress
 * flags live in user data.
 */
#include "store/tutorials/ShopTutorialRunners.h"

#include "framework/util/RectTransformHelper.h"
#include "platform/engine/ui/RectTransform.h"
#include "store/catalogue/OrderType.h"
#include "store/shop/ShopUIPanel.h"

namespace LumaroSimulator::TutorialModule::Scripts {

using LumaroSimulator::ShopModule::Scripts::Runtime::ShopPanelTutorialHelper;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopUIPanel;

// ---- shared shape ----

ShopButtonTutorialRunner::ShopButtonTutorialRunner(std::shared_ptr<TutorialController> tutorialController,
                                                   std::shared_ptr<TutorialCanvas> tutorialCanvas,
                                                   std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                                                   std::shared_ptr<UserData> userData, std::shared_ptr<ShopButton> shopButton,
                                                   std::shared_ptr<SignalTransceiver> signalTransceiver)
    : TutorialRunner(std::move(tutorialController), std::move(tutorialCanvas), std::move(panelContainer)),
      _userData(std::move(userData)),
      _shopButton(shopButton.get()) {
    ListenForCompletions(std::move(signalTransceiver));
}

void ShopButtonTutorialRunner::StartTutorial() {
    if (_running || IsCompleted()) return;
    // Must be set before the goal check below, because CompleteTutorial returns at once while it
    // is false. The subscriptions also come first, so that an early completion removes exactly
    // what was added.
    _running = true;
    UIPanel::OnToggledEvent().Subscribe(this, &ShopButtonTutorialRunner::OnPanelToggled);
    SubscribeMore();
    if (IsDone()) {
        CompleteTutorial();
        return;
    }
    if (TutorialCanvas* canvas = Canvas()) canvas->SetAssistantText(AssistantText()).SetAssistantPanel(true);
    // A runner whose flag is already set in user data still gets the assistant text, but no hand
    // on the shop button.
    if (!ShopButtonShowed()) ShopButtonRoutineAsync(RoutineToken()).Forget();
}

bool ShopButtonTutorialRunner::ShopButtonShown() const {
    ShopButton* button = _shopButton.Get();
    return button && button->isActiveAndEnabled();
}

// Waits for the button to become active, then polls once a frame until the shop is toggled. The
// info panel is called only when the button's visibility changes, since _handShown remembers what
// the last pass did.
async::Task<> ShopButtonTutorialRunner::ShopButtonRoutineAsync(async::CancellationToken token) {
    auto shown = async::WaitUntil([this] { return ShopButtonShown(); }, token);
    co_await shown;
    // Set as soon as the button appears, before the hand is drawn, so a later run on the same user
    // data skips this routine even if the shop was never opened.
    ShopButtonShowed() = true;
    while (!_popupOpenedOnce) {
        const bool buttonShown = ShopButtonShown();
        if (!buttonShown && _handShown) {
            HideTutorialHand();
            _handShown = false;
        } else if (buttonShown && !_handShown) {
            // Built on the first showing and reused afterwards, so the button's position is
            // measured once. A centre at (500, 200) puts the hand at (470, 170).
            if (!_showShopButtonInfo) {
                engine::Vector3 centre = Gameplay::Utility::RectTransformHelper::GetCenterPositionWithCustomPivot(
                    _shopButton->GetComponent<engine::ui::RectTransform>());
                _showShopButtonInfo =
                    TutorialInfo().DisplayHand(PositionInfo(engine::Vector3(centre.x - 30, centre.y - 30, 0)), HandActionInfo::Scale(), -30, 120);
            }
            TutorialInfoPanel()->Toggle(true, *_showShopButtonInfo);
            _handShown = true;
        }
        auto frame = async::NextFrame(token);
        co_await frame;
    }
}

// The event reports other panels too, and the cast drops them along with a null panel. A toggle in
// either direction ends the button routine's loop at its next check. A shop without a helper still
// counts as opened; only the guide is skipped.
void ShopButtonTutorialRunner::OnPanelToggled(UIPanel* panel, bool opening) {
    auto* shop = dynamic_cast<ShopUIPanel*>(panel);
    if (!shop || !_running) return;
    _popupOpenedOnce = true;
    _handShown = false;
    if (opening) {
        if (ShopPanelTutorialHelper* helper = shop->GetTutorialHelper()) StartGuide(helper);
        return;
    }
    OnShopClosed();
}

// Can run inside OnToggledEvent's own dispatch, by way of OnPanelToggled and OnShopClosed, so the
// handler may be removed while it is executing. Clearing _running first turns a repeated call into
// a no-op.
void ShopButtonTutorialRunner::CompleteTutorial() {
    if (!_running) return;
    _running = false;
    CancelRoutines();  // the shop-button routine ends with the tutorial
    UIPanel::OnToggledEvent().Unsubscribe(this, &ShopButtonTutorialRunner::OnPanelToggled);
    UnsubscribeMore();
    if (TutorialCanvas* canvas = Canvas()) canvas->HideEverything();
    TutorialRunner::CompleteTutorial();
}

// Removes the subscriptions, which were made with a raw this, without going through
// CompleteTutorial. After a completion _running is already false, so only the base part is left to
// do.
void ShopButtonTutorialRunner::Dispose() {
    if (_running) {
        _running = false;
        UIPanel::OnToggledEvent().Unsubscribe(this, &ShopButtonTutorialRunner::OnPanelToggled);
        UnsubscribeMore();
    }
    TutorialRunner::Dispose();
}

// ---- tutorial 8 ----

LicenseTutorialRunner::LicenseTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                                             std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                                             std::shared_ptr<UserData> userData, std::shared_ptr<ShopButton> shopButton,
                                             std::shared_ptr<SignalTransceiver> signalTransceiver)
    : ShopButtonTutorialRunner(std::move(tutorialController), std::move(tutorialCanvas), std::move(panelContainer), std::move(userData),
                               std::move(shopButton), std::move(signalTransceiver)) {
    // Registered here rather than in the shared base constructor: virtual calls made during that
    // constructor would not reach this class's TutorialId or AreRequirementsMet.
    _tutorialController->Register(this);
}

bool LicenseTutorialRunner::AreRequirementsMet() {
    return _userData->ShopLevel > 1 && _tutorialController->IsTutorialCompleted(Tutorials::FIVE_CUSTOMERS_TUTORIAL);
}

// One licence is not enough: a size of 1 gives false, 2 gives true. A null list counts as not
// done.
bool LicenseTutorialRunner::IsDone() const {
    const auto& owned = _userData->licenceData.PurchasedLicenseIds;
    return owned && owned->size() > 1;
}

const char* LicenseTutorialRunner::AssistantText() const {
    return "<color=#8CED30>Buy a new Product License</color> to bring in more customers";
}

// The goal lambda captures this and the other two a raw user data pointer, so none of them may be
// called once those objects are gone. The flag lambdas form a pair: the first returns true until
// the second has recorded the section as opened.
void LicenseTutorialRunner::StartGuide(ShopPanelTutorialHelper* helper) {
    auto* userData = _userData.get();
    helper->StartTutorial(
        TutorialTargetType::License, [this] { return IsDone(); }, TutorialInfoPanel(),
        [userData] { return !userData->tutorialUserInfo.LicenseTutorialInfo.LicenseSectionOpened; },
        [userData] { userData->tutorialUserInfo.LicenseTutorialInfo.LicenseSectionOpened = true; }, true);
}

// Closing without a purchase leaves the tutorial running, so the next opening starts the guide
// again.
void LicenseTutorialRunner::OnShopClosed() {
    HideTutorialHand();
    if (IsDone()) CompleteTutorial();
}

// ---- tutorial 9 ----

FurnitureTutorialRunner::FurnitureTutorialRunner(std::shared_ptr<TutorialController> tutorialController,
                                                 std::shared_ptr<TutorialCanvas> tutorialCanvas,
                                                 std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                                                 std::shared_ptr<UserData> userData, std::shared_ptr<ShopButton> shopButton,
                                                 std::shared_ptr<SignalTransceiver> signalTransceiver,
                                                 std::shared_ptr<OrderBoxController> orderBoxController,
                                                 std::shared_ptr<OrderDeliveryController> orderDeliveryController)
    : ShopButtonTutorialRunner(std::move(tutorialController), std::move(tutorialCanvas), std::move(panelContainer), std::move(userData),
                               std::move(shopButton), std::move(signalTransceiver)),
      _orderBoxController(std::move(orderBoxController)),
      _orderDeliveryController(std::move(orderDeliveryController)) {
    _tutorialController->Register(this);
}

bool FurnitureTutorialRunner::AreRequirementsMet() {
    return _userData->ShopLevel > 1 && _tutorialController->IsTutorialCompleted(Tutorials::BUY_LICENSE_TUTORIAL);
}

// Either route is enough: a box holding a furniture order counts before its rack is registered,
// and otherwise the third registered rack does. Two racks give false, three give true.
bool FurnitureTutorialRunner::IsDone() const {
    if (_orderBoxController->HasBoxWithOrderType(LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::OrderType::Furniture)) return true;
    const auto& racks = _userData->userRackInfo.RegisteredRacks;
    return racks && racks->size() > 2;
}

const char* FurnitureTutorialRunner::AssistantText() const {
    return "Let\u2019s <color=#8CED30>add a new shelf</color> to the store to display the new products!\n";
}

// Unlike the licence guide, the goal passed here is the section-opened flag and not IsDone. The
// guide's goal is therefore met by opening the section, while the tutorial itself goes on until
// there is a box or a third rack.
void FurnitureTutorialRunner::StartGuide(ShopPanelTutorialHelper* helper) {
    auto* userData = _userData.get();
    helper->StartTutorial(
        TutorialTargetType::Furniture, [userData] { return userData->tutorialUserInfo.FurnitureTutorialInfo.FurnitureSectionOpened; },
        TutorialInfoPanel(), [userData] { return !userData->tutorialUserInfo.FurnitureTutorialInfo.FurnitureSectionOpened; },
        [userData] { userData->tutorialUserInfo.FurnitureTutorialInfo.FurnitureSectionOpened = true; }, false);
}

void FurnitureTutorialRunner::OnShopClosed() {
    if (IsDone()) CompleteTutorial();
    HideTutorialHand();
}

void FurnitureTutorialRunner::SubscribeMore() {
    _orderDeliveryController->OnOrderDeliveredEvent.Subscribe(this, &FurnitureTutorialRunner::OnOrderDelivered);
}

void FurnitureTutorialRunner::UnsubscribeMore() {
    _orderDeliveryController->OnOrderDeliveredEvent.Unsubscribe(this, &FurnitureTutorialRunner::OnOrderDelivered);
}

// The order's type is not read, since IsDone looks for the furniture box itself. Some other
// delivery just leads to a check that fails.
void FurnitureTutorialRunner::OnOrderDelivered(const LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::UserOrderData::OrderData&) {
    if (IsRunning()) CheckNextFrameAsync(RoutineToken()).Forget();
}

async::Task<> FurnitureTutorialRunner::CheckNextFrameAsync(async::CancellationToken token) {
    // The delivered box starts, and registers, before the next frame.
    auto frame = async::NextFrame(token);
    co_await frame;
    // Both conditions are tested after the wait because the tutorial may have ended meanwhile: two
    // deliveries in one frame start two checks, and the first can complete it.
    if (IsRunning() && IsDone()) CompleteTutorial();
}

// The base has the same guard, but it is needed here too, or a call on a stopped runner would
// still hide the hand.
void FurnitureTutorialRunner::CompleteTutorial() {
    if (!IsRunning()) return;
    HideTutorialHand();
    ShopButtonTutorialRunner::CompleteTutorial();
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
