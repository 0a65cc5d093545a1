#pragma once
#include "platform/engine/Engine.h"

namespace app {

// A small scene used until the store scene exists: a floor, a few shapes and a
// spinning box, enough to see the engine run.
void BuildDemoScene(engine::Scene& scene);

}  // namespace app
