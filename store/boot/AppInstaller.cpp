/*
 * Fills the container with the app-wide services by running one installer after another, then
 * binds the interstitial trigger directly and creates the timer runner as a scene object. The
 * order of the lines matters, because it sets the order in which the singles are created.
 */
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
#include "monetization/fronts/AdServices.h"
#include "monetization/fronts/AnalyticsServices.h"
#include "platform/engine/GameObject.h"
#include "store/rewards/RewardController.h"

namespace LumaroSimulator::Scripts::Runtime::Installer {

void AppInstaller::Install(KorvelInjector::KorvelContainer& container) {
    using KorvelInjector::StaticInstaller;
    // The bus goes first, ahead of the services that may want it in their constructors. Moving a
    // later line changes who hears a signal first: if singles from the reward and audio installers
    // both subscribed to one signal while being constructed, the audio one, listed later, would
    // get it first.
    StaticInstaller<ObserverModule::SignalTransceiverInstaller>::Install(container);
    StaticInstaller<KorvelGames::BaseProject::SerializationModule::SerializationInstaller>::Install(container);
    StaticInstaller<KorvelGames::BaseProject::DatabaseModule::DatabaseInstaller>::Install(container);
    StaticInstaller<KorvelGames::AuthModule::Scripts::Runtime::AuthInstaller>::Install(container);
    StaticInstaller<KorvelGames::UserModule::Scripts::Runtime::UserDataInstaller>::Install(container);
    StaticInstaller<Meta::Scripts::InGameNotificationModule::InGameNotificationInstaller>::Install(container);
    StaticInstaller<Gameplay::AdModule::AdInstaller>::Install(container);
    StaticInstaller<Gameplay::RewardModule::RewardModuleInstaller>::Install(container);
    StaticInstaller<Gameplay::AudioModule::AudioServiceInstaller>::Install(container);
    StaticInstaller<Gameplay::UI::GameSettingsModule::Scripts::Runtime::GameSettingsInstaller>::Install(container);
    StaticInstaller<KorvelGames::AnalyticsModule::Scripts::Runtime::AnalyticsInstaller>::Install(container);
    // Bound last and NonLazy, so it is created after the singles listed above.
    container.BindInterfacesAndSelf<KorvelGames::AdModule::Scripts::Runtime::InterstitialAdTrigger>(KorvelInjector::ScopeType::Single,
                                                                                                 KorvelInjector::LazyType::NonLazy);

    // The runner is an engine component on its own object and is not bound in the container here.
    // Each call to Install creates another such object.
    auto* runnerObject = engine::GameObject::Create("_TimerRunner");
    auto* runner = runnerObject->AddComponent<KorvelGames::TimeModule::TimerRunner>();
    runner->Initialize();
}

}  // namespace LumaroSimulator::Scripts::Runtime::Installer
