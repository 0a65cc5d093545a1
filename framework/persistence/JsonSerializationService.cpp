#include "framework/persistence/JsonSerializationService.h"

namespace KorvelGames::BaseProject::SerializationModule {

namespace {

bool NestingWithin(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > maxDepth) return false;
                break;
            case ']':
            case '}': --depth; break;
            default: break;
        }
    }
    return true;
}

}  // namespace

std::string JsonSerializationService::WriteText(const JsonValue& tree) const { return tree.dump(); }

std::optional<JsonValue> JsonSerializationService::ParseText(const std::string& text) const {
    if (!NestingWithin(text, MAX_DEPTH)) return std::nullopt;
    JsonValue tree = JsonValue::parse(text, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded()) return std::nullopt;
    return tree;
}

}  // namespace KorvelGames::BaseProject::SerializationModule
