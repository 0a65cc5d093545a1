#pragma once
#include "platform/engine/GameObject.h"
#include "store/licences/LicensesSectionView.h"

namespace LumaroSimulator::Scripts::Runtime::LicenseModule {

// Registers the licence pictures ("SpriteAtlases/Licenses_SpriteAtlas": "Licence {id}"
// and "Licence {id} Grey") and the card row template "UI/LicensesRowItem" (three cards).
void RegisterLicenceContent();

// The licence section as the shop panel hosts it: a section filling `parent`, its
// rows stacked from the top. The section button, when given, selects the section.
ShopModule::Scripts::Runtime::LicensesSectionView* BuildLicensesSection(engine::GameObject* parent, engine::ui::Button* sectionButton = nullptr);

}  // namespace LumaroSimulator::Scripts::Runtime::LicenseModule
