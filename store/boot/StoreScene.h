#pragma once
#include <string>

#include "platform/engine/Engine.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {

inline constexpr const char* STORE_SCENE_NAME = "Store";
inline constexpr const char* PROJECT_CONTEXT_PATH = "ProjectContext";

// Registers the project context's template: a project Context with AppInstaller.
void RegisterProjectContext();

// Builds the store scene: the injection initializer, the scene context with its
// installers, the street and store room with everything in them, the player and the HUD.
void BuildStoreScene(engine::Scene& scene);

// Registers the templates and loads the store scene as the first scene.
engine::Scene& LoadStoreScene(engine::Engine& engine);

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
