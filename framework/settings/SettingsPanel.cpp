#include "framework/settings/SettingsPanel.h"

#include "platform/engine/GameObject.h"

namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI {

void SettingsPanel::Show(bool value) { gameObject()->SetActive(value); }

}  // namespace KorvelGames::GameSettingsModule::Scripts::Runtime::UI
