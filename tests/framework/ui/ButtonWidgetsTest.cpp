/*
 * Sends pointer events straight to the button handlers on a headless engine, then reads back the x
 * scale of the target or the effect names that reached a recording audio service. Each test
 * creates its engine first, builds the objects, and fills the component's public fields by hand
 * before the first event. Scale changes take time, so the tests run the engine between an event
 * and the check, while a click is checked at once.
 */
#include <gtest/gtest.h>

#include "framework/ui/ButtonWidgets.h"
#include "platform/engine/Headless.h"

using KorvelGames::BaseProject::UI::BaseButtonUI;

namespace {

// Logs the effect names in call order and drops the other arguments; the remaining calls leave no
// trace, so the log holds effects alone.
struct FakeAudio : Gameplay::AudioModule::IAudioService {
    std::vector<std::string> played;
    void PlayEffect(const std::string& n, float, float, bool) override { played.push_back(n); }
    void PlayMusic(const std::string&, float, float) override {}
    void Stop() override {}
    void Resume() override {}
    void Dispose() override {}
};

float ScaleX(engine::GameObject* o) { return o->transform().localScale().x; }

}  // namespace

TEST(BaseButtonUI, PressShrinksToTheRecordedScaleAndReleaseRestoresIt) {
    engine::Headless h;
    auto* o = engine::GameObject::Create("button");
    auto* target = engine::GameObject::Create("target", o);
    // A start of 2 tells a relative shrink from an absolute one: 2 * 0.95 = 1.9, not 0.95.
    target->transform().SetLocalScale(engine::Vector3(2));
    auto* button = o->AddComponent<BaseButtonUI>();
    button->targetScaleTransform = target;
    engine::ui::PointerEventData e;

    button->OnPointerDown(e);
    h.RunSeconds(0.1);
    EXPECT_FLOAT_EQ(ScaleX(target), 1.9f);
    button->OnPointerUp(e);
    // Too short for the release to finish, so the scale is still between 1.9 and 2. Recording it
    // as a new base would end the next press below 1.9, for example 1.95 * 0.95 = 1.85.
    h.RunSeconds(0.05);
    button->OnPointerDown(e);  // mid-release: shrinks from here towards 0.95 of the first recorded scale
    h.RunSeconds(0.1);
    EXPECT_FLOAT_EQ(ScaleX(target), 1.9f);

    // Made non-interactable while held: the release still restores the scale.
    button->SetInteractable(false);
    button->OnPointerUp(e);
    h.RunSeconds(0.1);
    EXPECT_FLOAT_EQ(ScaleX(target), 2.0f);
}

TEST(BaseButtonUI, NothingIsRecordedWhileNotInteractable) {
    engine::Headless h;
    auto* o = engine::GameObject::Create("button");
    auto* button = o->AddComponent<BaseButtonUI>();
    button->targetScaleTransform = o;
    engine::ui::PointerEventData e;
    button->SetInteractable(false);
    button->OnPointerDown(e);
    // Enabled again before the release, so the release is not held back by the flag. Had the
    // earlier press recorded the scale of 1, this release would overwrite the 3.
    button->SetInteractable(true);
    o->transform().SetLocalScale(engine::Vector3(3));
    button->OnPointerUp(e);
    h.RunSeconds(0.1);
    EXPECT_FLOAT_EQ(ScaleX(o), 3.0f);
    // The button is interactable here, so this flag alone keeps the scale at 3; an animated press
    // would give 2.85.
    button->isAnimatedButton = false;
    button->OnPointerDown(e);
    h.RunSeconds(0.1);
    EXPECT_FLOAT_EQ(ScaleX(o), 3.0f);
}

TEST(ButtonAnimationComponent, WatchesItsSelectable) {
    engine::Headless h;
    auto* o = engine::GameObject::Create("button");
    auto* selectable = o->AddComponent<engine::ui::Button>();
    auto* anim = o->AddComponent<ButtonAnimationComponent>();
    anim->_selectable = selectable;
    anim->targetScaleTransform = o;
    engine::ui::PointerEventData e;
    anim->OnPointerDown(e);
    h.RunSeconds(0.1);
    EXPECT_FLOAT_EQ(ScaleX(o), 0.95f);
    selectable->SetInteractable(false);
    anim->OnPointerUp(e);
    h.RunSeconds(0.1);
    EXPECT_FLOAT_EQ(ScaleX(o), 1.0f);
}

TEST(ButtonSoundComponent, ClicksOfInteractableButtonsPlayTheKey) {
    engine::Headless h;
    auto* o = engine::GameObject::Create("button");
    auto* selectable = o->AddComponent<engine::ui::Button>();
    auto* sound = o->AddComponent<LumaroSimulator::Scripts::Runtime::UI::ButtonSoundComponent>();
    auto audio = std::make_shared<FakeAudio>();
    sound->Construct(audio);
    sound->_selectable = selectable;
    engine::ui::PointerEventData e;
    sound->OnPointerClick(e);
    selectable->SetInteractable(false);
    sound->OnPointerClick(e);
    // Two clicks, one entry: the second came after the selectable was disabled.
    EXPECT_EQ(audio->played, (std::vector<std::string>{"BUTTON_CLICK"}));
}
