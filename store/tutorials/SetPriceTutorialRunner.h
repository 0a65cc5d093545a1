#pragma once

namespace LumaroSimulator::TutorialModule::Scripts {

class SetPriceTutorialRunner {
public:
    bool CanShelfPriceInteract() const { return false; }
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
