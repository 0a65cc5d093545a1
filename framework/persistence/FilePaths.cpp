/*
 * Builds paths below the engine's content folder without touching the disk: a content path of /app
 * gives /app/Resources/BuildInfo.txt.
 */
#include "framework/persistence/FilePaths.h"

#include "platform/engine/Resources.h"

namespace KorvelGames::SerializationModule::Scripts::Runtime {

std::string FilePaths::ResourcePath() { return engine::Resources::ContentPath() + "/Resources"; }
std::string FilePaths::BuildInfoText() { return ResourcePath() + "/BuildInfo.txt"; }

}  // namespace KorvelGames::SerializationModule::Scripts::Runtime
