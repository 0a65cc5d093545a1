#include "app/SdkSetup.h"

#include <string>
#include <vector>

#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/sdk/Simulation.h"

namespace app {

void SetUpSdkLayer(engine::Engine& engine, const Options& o) {
    std::vector<std::string> args;
    if (!o.simScenario.empty()) args.insert(args.end(), {"--sim-scenario", o.simScenario});
    if (o.simOffline) args.push_back("--sim-offline");
    if (o.simRamMb) args.insert(args.end(), {"--sim-ram-mb", std::to_string(*o.simRamMb)});
    engine.Service<sdk::Simulation>().Configure(sdk::SimOptions::Parse(args));
    // The kit runs beside the game; the engine demo goes without it.
    if (!o.demo) PyxMonetization::Scripts::Runtime::PyxMonetizationEntry::RegisterWithEngine();
}

}  // namespace app
