#pragma once
#include "framework/injection/Context.h"
#include "platform/engine/Handle.h"
#include "store/boot/UIWarningScreen.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

// The scene context's second installer: the customer scene objects and services. It
// stands after SceneInstaller on the scene context, so customer services tick after
// the scene's own.
class NpcCustomerSceneInstaller : public KorvelInjector::ComponentInstaller {
public:
    void Install(KorvelInjector::KorvelContainer& container) override;

    void SetUIWarningScreen(PayMentModule::View::UIWarningScreen* screen) { _uiWarningScreen = screen; }

private:
    engine::Handle<PayMentModule::View::UIWarningScreen> _uiWarningScreen;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
