#pragma once
#include "framework/injection/Context.h"

namespace LumaroSimulator::Scripts::Runtime::Installer {

// The project context's installer: every service that lives for the whole run, in
// the order their singles are created (constructors that subscribe to the bus run
// in this order, and the bus delivers to the newest subscriber first).
class AppInstaller : public KorvelInjector::ComponentInstaller {
public:
    void Install(KorvelInjector::KorvelContainer& container) override;
};

}  // namespace LumaroSimulator::Scripts::Runtime::Installer
