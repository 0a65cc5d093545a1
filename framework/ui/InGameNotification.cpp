/*
 * Shows a toast by copying a template, filling the copy and letting it animate as a detached task.
 * Construct has to run before FadeOutAsync, which uses the duration and target it stores. A toast
 * ends either when its sequence finishes or when the next Fire cancels its token, and both ways go
 * through KillSequence.
 */
#include "framework/ui/InGameNotification.h"

#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/tween/Targets.h"

namespace Meta::Scripts::InGameNotificationModule {

void NotificationTextUIItem::Construct(const NotificationTextItemInfo& info) {
    engine::ui::Text* text = _textField.Get();
    text->SetText(info.Text);
    text->SetFontSize(info.FontSize);
    text->SetFontStyle(info.FontStyle);
    if (info.FontMaterial) text->SetMaterial(info.FontMaterial);
    // Settle the layout first: a UI text's transform follows its rectangle.
    text->rectTransform()->Apply();
    if (info.InitialPosition != engine::Vector3(0)) text->transform().SetPosition(info.InitialPosition);
    _fadeOutDuration = info.FadeOutDuration;
    // The configured value is an offset from the position settled above: (400, 300, 0) with (0,
    // 150, 0) drifts to (400, 450, 0).
    _fadeToPosition = text->transform().position() + info.FadeToPosition;
}

// The steps run one after another: with a duration of 2 the pop-in takes 0.1, the drift 2 and the
// fade 0.2 * 2 = 0.4, so 2.5 in total. After the wait only the handle is used, not this, because
// the toast may be gone by then.
async::Task<> NotificationTextUIItem::FadeOutAsync(async::CancellationToken cancellationToken) {
    engine::ui::Text* text = _textField.Get();
    engine::GameObject* textObject = text->gameObject();
    const float d = _fadeOutDuration;
    textObject->transform().SetLocalScale(engine::Vector3(0));
    tween::Sequence sequence = tween::NewSequence();
    sequence.SetUpdate(true);
    sequence.Append(tween::ScaleTo(textObject, 1.0f, 0.1f));
    sequence.Append(tween::MoveTo(textObject, _fadeToPosition, d).SetEase(tween::Ease::Linear));
    engine::Handle<engine::ui::Text> handle(text);
    sequence.Append(tween::FadeTo([handle] { return handle ? handle->color().a : 0.0f; },
                                  [handle](float a) {
                                      if (handle) handle->SetAlpha(a);
                                  },
                                  0.0f, 0.2f * d)
                        .SetTarget(textObject));

    engine::Handle<NotificationTextUIItem> self(this);
    // Cancelling kills the sequence, which also ends the wait below.
    auto registration = cancellationToken.Register([self, sequence] {
        if (auto* item = self.Get()) item->KillSequence(sequence);
    });
    auto playing = async::WaitWhile([sequence] { return sequence.IsActive(); });
    co_await playing;
    registration.Dispose();
    // On cancellation the callback has already removed the toast, so only a normal end is cleaned
    // up here.
    if (!cancellationToken.IsCancellationRequested())
        if (auto* item = self.Get()) item->KillSequence(sequence);
}

void NotificationTextUIItem::KillSequence(tween::Sequence sequence) {
    sequence.Kill();
    engine::GameObject::Destroy(gameObject());
}

InGameNotificationController::InGameNotificationController() {
    _itemTemplate = engine::Resources::LoadTemplate<NotificationTextUIItem>(TEMPLATE_PATH);
}

void InGameNotificationController::Fire(const NotificationTextItemInfo& info) {
    // The old toast is cancelled before its source is replaced. If it has already finished, its
    // registration is disposed and nothing happens.
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
    _cancellationTokenSource = std::make_unique<async::CancellationTokenSource>();
    // A failed load surfaces here, at the first toast, not in the constructor.
    if (!_itemTemplate) throw std::runtime_error("InGameNotificationController: no template at \"NotificationTextUIItem\"");
    NotificationTextUIItem* item = engine::Engine::Current().Instantiate(_itemTemplate);
    item->Construct(info);
    item->FadeOutAsync(_cancellationTokenSource->Token()).Forget();
}

void InGameNotificationController::Fire(const std::string& message) {
    Fire(NotificationTextItemInfo(message, 2, 72, engine::ui::FontStyle::Normal, engine::Vector3(0, 150, 0), nullptr, engine::Vector3(0)));
}

}  // namespace Meta::Scripts::InGameNotificationModule
