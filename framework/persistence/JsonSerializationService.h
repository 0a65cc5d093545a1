#pragma once
#include "platform/engine/JsonFile.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/ISerializationService.h"

namespace KorvelGames::BaseProject::SerializationModule {

// One-line JSON without indentation. Text is parsed by the shared JSON reader: nesting
// deeper than MAX_DEPTH, a NUL byte or anything after the value is unparseable.
class JsonSerializationService : public ISerializationService {
public:
    using Inject = KorvelInjector::Ctor<>::Answers<ISerializationService>;

    static constexpr int MAX_DEPTH = engine::JsonFile::MAX_DEPTH;

    SerializationType GetSerializationType() const override { return SerializationType::JSON; }
    std::string WriteText(const JsonValue& tree) const override;
    std::optional<JsonValue> ParseText(const std::string& text) const override;
};

}  // namespace KorvelGames::BaseProject::SerializationModule
