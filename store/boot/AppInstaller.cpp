#include "store/boot/AppInstaller.h"

#include "framework/audio/AudioServiceInstaller.h"
#include "framework/injection/IInstaller.h"
#include "framework/persistence/AuthInstaller.h"
#include "framework/persistence/DatabaseInstaller.h"
#include "framework/persistence/SerializationInstaller.h"
#include "framework/persistence/UserDataInstaller.h"
#include "framework/settings/GameSettingsInstaller.h"
#include "framework/signals/SignalTransceiver.h"
#include "framework/time/TimerRunner.h"
#include "framework/ui/InGameNotification.h"
#include "platform/engine/GameObject.h"

namespace LumaroSimulator::Scripts::Runtime::Installer {

void AppInstaller::Install(KorvelInjector::KorvelContainer& container) {
    using KorvelInjector::StaticInstaller;
    StaticInstaller<ObserverModule::SignalTransceiverInstaller>::Install(container);
    StaticInstaller<KorvelGames::BaseProject::SerializationModule::SerializationInstaller>::Install(container);
    StaticInstaller<KorvelGames::BaseProject::DatabaseModule::DatabaseInstaller>::Install(container);
    StaticInstaller<KorvelGames::AuthModule::Scripts::Runtime::AuthInstaller>::Install(container);
    StaticInstaller<KorvelGames::UserModule::Scripts::Runtime::UserDataInstaller>::Install(container);
    StaticInstaller<Meta::Scripts::InGameNotificationModule::InGameNotificationInstaller>::Install(container);
    // Ads (step 7) and rewards (step 8) are installed here by their modules.
    StaticInstaller<Gameplay::AudioModule::AudioServiceInstaller>::Install(container);
    StaticInstaller<Gameplay::UI::GameSettingsModule::Scripts::Runtime::GameSettingsInstaller>::Install(container);
    // Analytics (step 11) and the interstitial trigger (step 12) follow here.

    auto* runnerObject = engine::GameObject::Create("_TimerRunner");
    auto* runner = runnerObject->AddComponent<KorvelGames::TimeModule::TimerRunner>();
    runner->Initialize();
}

}  // namespace LumaroSimulator::Scripts::Runtime::Installer
