/*
 * Turns a JSON tree into compact text and back, leaving the parsing limits to the engine's shared
 * reader.
 */
#include "framework/persistence/JsonSerializationService.h"

#include "platform/engine/JsonFile.h"

namespace KorvelGames::BaseProject::SerializationModule {

// dump() throws when a string in the tree is not valid UTF-8.
std::string JsonSerializationService::WriteText(const JsonValue& tree) const { return tree.dump(); }

std::optional<JsonValue> JsonSerializationService::ParseText(const std::string& text) const {
    return engine::JsonFile::Parse<JsonValue>(text);
}

}  // namespace KorvelGames::BaseProject::SerializationModule
