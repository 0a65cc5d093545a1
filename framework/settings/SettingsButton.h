/*
 * Links a scene button to the settings panel through an injected panel container. Construct
 * subscribes to the click, OnClick looks the panel up at that moment and opens it, and OnDestroy
 * unsubscribes.
 */
#pragma once
#include <memory>

#include "framework/injection/InjectAttribute.h"
#include "framework/ui/ScenePanelContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ui/Selectable.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI {

// Opens the scene's settings panel when its button is clicked.
class SettingsButton : public engine::Component, public KorvelInjector::InjectAttribute<SettingsButton> {
public:
    using ScenePanelContainer = LumaroSimulator::Scripts::Runtime::UI::Panel::ScenePanelContainer;

    engine::Handle<engine::ui::Button> _button;

    void Construct(std::shared_ptr<ScenePanelContainer> scenePanelContainer);
    void OnClick();
    void OnDestroy() override;

private:
    std::shared_ptr<ScenePanelContainer> _scenePanelContainer;
    // True while OnClick is subscribed; it keeps a repeated Construct from adding a second
    // listener.
    bool _listening = false;
};

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI
