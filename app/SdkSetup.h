#pragma once
#include "app/Options.h"
#include "platform/engine/Engine.h"

namespace app {

// Hands the --sim-* options to the simulated SDK layer and registers the
// monetization kit's entry with the engine. Throws std::invalid_argument.
void SetUpSdkLayer(engine::Engine& engine, const Options& options);

}  // namespace app
