#pragma once
#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/ISerializationService.h"

namespace KorvelGames::BaseProject::SerializationModule {

// One-line JSON without indentation; nesting deeper than MAX_DEPTH is treated as
// unparseable, so a damaged or hostile file cannot exhaust memory or the stack.
class JsonSerializationService : public ISerializationService {
public:
    using Inject = KorvelInjector::Ctor<>::Answers<ISerializationService>;

    static constexpr int MAX_DEPTH = 256;

    SerializationType GetSerializationType() const override { return SerializationType::JSON; }
    std::string WriteText(const JsonValue& tree) const override;
    std::optional<JsonValue> ParseText(const std::string& text) const override;
};

}  // namespace KorvelGames::BaseProject::SerializationModule
