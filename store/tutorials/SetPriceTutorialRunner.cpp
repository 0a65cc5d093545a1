/*
 * Teaches the player to change a shelf price and counts the lesson as learned once the user data
 * holds a saved price. StartTutorial subscribes and calls Check, which either completes the
 * tutorial or points an arrow at a tag. Opening the price panel starts a coroutine that
 * demonstrates the slider; closing it cancels that coroutine and runs Check again. This loop
 * repeats until a price is found.
 */
#include "store/tutorials/SetPriceTutorialRunner.h"

#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "store/prices/ShelfPriceUpdateUIPanel.h"
#include "store/prices/ShelfPriceView.h"

namespace LumaroSimulator::TutorialModule::Scripts {

using LumaroSimulator::Scripts::Runtime::RackModule::ShelfPriceUpdateUIPanel;
using LumaroSimulator::Scripts::Runtime::RackModule::ShelfPriceView;

SetPriceTutorialRunner::SetPriceTutorialRunner(std::shared_ptr<TutorialController> tutorialController, std::shared_ptr<TutorialCanvas> tutorialCanvas,
                                               std::shared_ptr<KorvelGames::UI::Scripts::Runtime::Panel::ResourcePanelContainer> panelContainer,
                                               std::shared_ptr<SignalTransceiver> signalTransceiver, std::shared_ptr<UserData> userData,
                                               std::shared_ptr<ShelfPriceController> shelfPriceController,
                                               std::shared_ptr<ArrowIndicatorController> arrowIndicatorController,
                                               std::shared_ptr<UIWarningScreen> uiWarningScreen,
                                               std::shared_ptr<InteractionController> interactionController)
    : TutorialRunner(std::move(tutorialController), std::move(tutorialCanvas), std::move(panelContainer)),
      _signalTransceiver(std::move(signalTransceiver)),
      _userData(std::move(userData)),
      _shelfPriceController(std::move(shelfPriceController)),
      _arrowIndicatorController(std::move(arrowIndicatorController)),
      _uiWarningScreen(uiWarningScreen.get()),
      _interactionController(std::move(interactionController)) {
    // Only completions are listened to here; panel and focus events wait for StartTutorial.
    ListenForCompletions(_signalTransceiver);
    _tutorialController->Register(this);
}

void SetPriceTutorialRunner::Subscribe() {
    // The flag makes repeated calls harmless and also serves as the sign that a run is active.
    if (_subscribed) return;
    _subscribed = true;
    UIPanel::OnToggledEvent().Subscribe(this, &SetPriceTutorialRunner::OnPanelToggled);
    _interactionController->OnInteractableFocused.Subscribe(this, &SetPriceTutorialRunner::OnFocused);
    _interactionController->OnInteractableLoseFocused.Subscribe(this, &SetPriceTutorialRunner::OnLoseFocused);
}

void SetPriceTutorialRunner::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    UIPanel::OnToggledEvent().Unsubscribe(this, &SetPriceTutorialRunner::OnPanelToggled);
    _interactionController->OnInteractableFocused.Unsubscribe(this, &SetPriceTutorialRunner::OnFocused);
    _interactionController->OnInteractableLoseFocused.Unsubscribe(this, &SetPriceTutorialRunner::OnLoseFocused);
}

void SetPriceTutorialRunner::StartTutorial() {
    if (_subscribed || IsCompleted()) return;
    // Must precede Check: if a price is already saved, Check completes at once, and
    // CompleteTutorial refuses to act while unsubscribed.
    Subscribe();
    Check();
}

void SetPriceTutorialRunner::Check() {
    const auto& prices = _userData->userProductPriceInfo.ProductPriceInfos;
    // A missing list and an empty one both mean that no price was saved. Any entry is enough,
    // whichever product it belongs to.
    if (prices && !prices->empty()) {
        CompleteTutorial();
        return;
    }
    if (TutorialCanvas* canvas = Canvas())
        canvas->SetAssistantText("<color=#8CED30>Tap the shelf tag to change the price</color> and boost your profit!").SetAssistantPanel(true);
    // Set even when no tag is found below. Nothing in this class clears it, so it stays true after
    // completion.
    _canShelfPriceInteract = true;
    // Without a tag to point at (no stocked shelf), the text alone stays.
    if (ShelfPriceView* tag = _shelfPriceController->GetAnyPriceView())
        _arrowIndicatorController->Show(TAG_ARROW, tag->GetTutorialPoint(), tag->transform().position());
}

// Reacts to the price panel alone. Closing it without a saved price makes Check bring back the
// first text and the arrow.
void SetPriceTutorialRunner::OnPanelToggled(UIPanel* panel, bool opening) {
    if (!dynamic_cast<ShelfPriceUpdateUIPanel*>(panel)) return;
    if (opening) {
        _arrowIndicatorController->Hide(TAG_ARROW);
        if (TutorialCanvas* canvas = Canvas()) canvas->SetAssistantText("<color=#8CED30>Adjust the price with the slider and hit OK.</color>");
        // Ends an earlier guide and supplies a fresh source, so at most one guide has a live
        // token.
        CancelSliderWait();
        GuideSliderAsync(panel, _sliderWait.Token()).Forget();
        return;
    }
    // A slider wait left pending would later hide another tutorial's hand.
    CancelSliderWait();
    HideTutorialHand();
    Check();
}

// A cancelled source stays cancelled, so it is replaced; otherwise the next guide would receive a
// token that is already cancelled.
void SetPriceTutorialRunner::CancelSliderWait() {
    _sliderWait.Cancel();
    _sliderWait = async::CancellationTokenSource();
}

// Waits for the panel to settle, shows a sliding hand, then waits for the player to raise the
// value. A panel that disappears ends the first wait, and the missing slider then ends the
// routine.
async::Task<> SetPriceTutorialRunner::GuideSliderAsync(engine::Handle<UIPanel> panel, async::CancellationToken token) {
    // The slider's position is read after this wait, so the hand is placed where the panel has
    // come to rest.
    auto animated = async::WaitUntil([panel] { return !panel.Get() || panel->AnimationsCompleted(); }, token);
    co_await animated;
    auto* pricePanel = dynamic_cast<ShelfPriceUpdateUIPanel*>(panel.Get());
    engine::ui::Slider* slider = pricePanel ? pricePanel->GetSlider() : nullptr;
    if (!slider) co_return;
    if (UIWarningScreen* toast = _uiWarningScreen.Get()) toast->WarnWithMessage("Use the slider to set the price.", engine::Color::white());
    auto* rect = slider->GetComponent<engine::ui::RectTransform>();
    const float width = rect ? rect->rect().width : 0;
    const engine::Vector3 p = slider->transform().position();
    // Treats the transform position as the slider's centre and steps back half its scaled width.
    // With x 600, width 400 and scale 0.5, left is 600 - 400 * 0.5 / 2 = 500. Without a rect the
    // width is 0 and the hand starts at x itself.
    const float left = p.x - width * slider->transform().lossyScale().x / 2;
    TutorialInfoPanel()->Toggle(true, TutorialInfo().DisplayHand(PositionInfo(engine::Vector3(left, p.y, 0)),
                                                                 HandActionInfo::Slide(engine::Vector2(width, 0)), 0, 120));
    const float recorded = slider->value();
    engine::Handle<engine::ui::Slider> watched(slider);
    // Only a value above the starting one counts: from 2.0, moving to 1.5 keeps the hand and 2.1
    // removes it. A destroyed slider also ends the wait.
    auto raised = async::WaitUntil([watched, recorded] { return !watched.Get() || watched->value() > recorded; }, token);
    co_await raised;
    HideTutorialHand();
}

void SetPriceTutorialRunner::OnFocused(IInteractable* interactable) {
    // Any price tag qualifies, not just the one under the arrow.
    if (dynamic_cast<ShelfPriceView*>(interactable)) ShowHandInteractButton();
}

void SetPriceTutorialRunner::OnLoseFocused(IInteractable* interactable) {
    if (dynamic_cast<ShelfPriceView*>(interactable)) HideTutorialHand();
}

void SetPriceTutorialRunner::CompleteTutorial() {
    // Unsubscribe below clears _subscribed, so a second call stops here.
    if (!_subscribed || IsCompleted()) return;
    CancelSliderWait();
    CancelRoutines();
    if (TutorialCanvas* canvas = Canvas()) canvas->HideEverything();
    Unsubscribe();
    TutorialRunner::CompleteTutorial();
}

void SetPriceTutorialRunner::Dispose() {
    // Cancelled first so that no guide resumes after the runner is gone. Unsubscribe then does
    // nothing if the tutorial never started or has already finished.
    CancelSliderWait();
    Unsubscribe();
    TutorialRunner::Dispose();
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
