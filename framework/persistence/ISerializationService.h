#pragma once
#include <exception>
#include <optional>
#include <string>

#include "framework/persistence/JsonRecord.h"
#include "framework/persistence/SerializationType.h"

namespace KorvelGames::BaseProject::SerializationModule {

using KorvelGames::SerializationModule::Scripts::Runtime::SerializationType;

// A text format for records. A service turns the JSON tree of a record (see
// JsonRecord.h) into its text and parses text back into a tree; the typed operations
// on top of that are the same for every format.
class ISerializationService {
public:
    virtual ~ISerializationService() = default;

    virtual SerializationType GetSerializationType() const = 0;
    virtual std::string WriteText(const JsonValue& tree) const = 0;
    // Nothing when the text cannot be parsed (an empty text included).
    virtual std::optional<JsonValue> ParseText(const std::string& text) const = 0;

    // Errors of the record's own conversion propagate.
    template <class T>
    std::string Serialize(const T& data) const {
        return WriteText(ToJson(data));
    }

    // False when the text does not parse or does not fit T; `out` is then the empty
    // value of T (an empty reference, or a record of zeros).
    template <class T>
    bool TryDeserialize(const std::string& dataAsString, T& out) const {
        out = T{};
        std::optional<JsonValue> tree = ParseText(dataAsString);
        // A file holding just null is no record at all.
        if (!tree || tree->is_null()) return false;
        try {
            T parsed{};
            FromJson(*tree, parsed);
            out = std::move(parsed);
            return true;
        } catch (const std::exception&) {
            out = T{};
            return false;
        }
    }

    // The record parsed from the text; when parsing fails for any reason, the empty
    // value of T, with no message.
    template <class T>
    T Deserialize(const std::string& dataAsString) const {
        T out{};
        TryDeserialize(dataAsString, out);
        return out;
    }
};

}  // namespace KorvelGames::BaseProject::SerializationModule
