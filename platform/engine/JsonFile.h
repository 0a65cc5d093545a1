#pragma once
// The one way JSON files are read: saves, settings, preferences, the kit's
// configuration, shipped tables and scenario files. A file must be a regular file no
// larger than MAX_FILE_BYTES; its text must hold exactly one JSON value (white space
// around it, nothing else: no NUL byte, no trailing garbage) nested at most MAX_DEPTH
// deep. Anything else is refused with a message that names the file and the rule, so
// a damaged or hostile file can neither hang the reader (a FIFO, /dev/zero) nor
// exhaust memory or the stack.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonFile {
    static constexpr std::size_t MAX_FILE_BYTES = 8u * 1024u * 1024u;
    static constexpr int MAX_DEPTH = 256;

    // The whole file, when it is a regular file within the size limit.
    static std::optional<std::string> ReadText(const std::string& path, std::string* error = nullptr,
                                               std::size_t maxBytes = MAX_FILE_BYTES);

    // Whether the text may be handed to the parser: no NUL byte, nesting within maxDepth.
    static bool Acceptable(std::string_view text, std::string* error = nullptr, int maxDepth = MAX_DEPTH);

    template <class Json = nlohmann::json>
    static std::optional<Json> Parse(const std::string& text, std::string* error = nullptr) {
        if (!Acceptable(text, error)) return std::nullopt;
        Json tree = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (tree.is_discarded()) {
            if (error) *error = "not valid JSON";
            return std::nullopt;
        }
        return tree;
    }

    template <class Json = nlohmann::json>
    static std::optional<Json> Read(const std::string& path, std::string* error = nullptr) {
        std::string why;
        auto text = ReadText(path, &why);
        if (!text) {
            if (error) *error = why;
            return std::nullopt;
        }
        auto tree = Parse<Json>(*text, &why);
        if (!tree && error) *error = path + ": " + why;
        return tree;
    }
};

}  // namespace engine
