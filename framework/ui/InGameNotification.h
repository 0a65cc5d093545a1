/*
 * Declares the data of a toast, the toast itself and the controller that shows it. A caller passes
 * the controller a NotificationTextItemInfo or a plain message; the controller copies its
 * template, and the copy takes what it needs from the info in Construct before it animates. The
 * controller keeps the token source of the latest toast, the only link it needs to take that toast
 * down.
 */
#pragma once
#include <memory>
#include <string>

#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/ui/UIComponentBase.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/Tween.h"

namespace Meta::Scripts::InGameNotificationModule {

struct NotificationTextItemInfo {
    std::string Text;
    // Length of the drift alone; the fade adds a fifth of it afterwards.
    float FadeOutDuration = 2;
    float FontSize = 72;
    engine::ui::FontStyle FontStyle = engine::ui::FontStyle::Normal;
    // An offset from the starting position, not a point on the screen.
    engine::Vector3 FadeToPosition{0, 150, 0};
    // (0, 0, 0) keeps the template's position.
    engine::Vector3 InitialPosition{0};
    // Null keeps the material of the template.
    std::shared_ptr<engine::Material> FontMaterial;

    // The initial position comes last in the arguments, after the material, although its field is
    // declared before it.
    NotificationTextItemInfo(std::string text, float fadeOutDuration, float fontSize, engine::ui::FontStyle fontStyle,
                             engine::Vector3 fadeToPosition, std::shared_ptr<engine::Material> fontMaterial, engine::Vector3 initialPosition)
        : Text(std::move(text)),
          FadeOutDuration(fadeOutDuration),
          FontSize(fontSize),
          FontStyle(fontStyle),
          FadeToPosition(fadeToPosition),
          InitialPosition(initialPosition),
          FontMaterial(std::move(fontMaterial)) {}
};

// The toast's root: pops in, drifts, fades and removes itself.
class NotificationTextUIItem : public Gameplay::UI::UIComponentBase {
public:
    void SetTextField(engine::ui::Text* text) { _textField = text; }
    engine::ui::Text* TextField() const { return _textField.Get(); }

    void Construct(const NotificationTextItemInfo& fadeOutItemInfo);
    async::Task<> FadeOutAsync(async::CancellationToken cancellationToken);
    // Stops the sequence where it is and destroys the toast.
    void KillSequence(tween::Sequence sequence);

private:
    // Has to be set before Construct, which uses it without a null check.
    engine::Handle<engine::ui::Text> _textField;
    float _fadeOutDuration = 0;
    // The absolute end point of the drift, worked out by Construct from the offset.
    engine::Vector3 _fadeToPosition{0};
};

// Shows one floating text at a time; a new one replaces the one on screen at once.
class InGameNotificationController {
public:
    using Inject = KorvelInjector::Ctor<>;
    static constexpr const char* TEMPLATE_PATH = "NotificationTextUIItem";

    InGameNotificationController();

    void Fire(const NotificationTextItemInfo& fadeOutItemInfo);
    void Fire(const std::string& message);
    // Passes the message on unchanged; no translation is looked up here.
    void DisplayLocalizeOrDefaultWarningPopup(const std::string& message) { Fire(message); }

private:
    NotificationTextUIItem* _itemTemplate = nullptr;
    // Replaced at every Fire, so a token belongs to one toast and cancelling it cannot touch a
    // later one.
    std::unique_ptr<async::CancellationTokenSource> _cancellationTokenSource;
};

// Replacing the previous toast works per controller, so users have to share a single one; two
// controllers would each cancel only their own.
class InGameNotificationInstaller : public KorvelInjector::IInstaller {
public:
    void Install(KorvelInjector::KorvelContainer& container) override {
        container.BindInterfacesAndSelf<InGameNotificationController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    }
};

}  // namespace Meta::Scripts::InGameNotificationModule
