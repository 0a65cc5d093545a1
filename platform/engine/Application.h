#pragma once
#include <string>

#include "platform/engine/Engine.h"

namespace engine {

// Engine service: facts about the running application.
class Application {
public:
    static constexpr const char* DEFAULT_VERSION = "1.0.0";

    explicit Application(Engine&) {}
    static Application& Current();

    // The application's version string ("1.0.0").
    const std::string& version() const { return _version; }
    void SetVersion(std::string v) { _version = std::move(v); }

    static std::string Version() { return Current().version(); }

private:
    std::string _version = DEFAULT_VERSION;
};

}  // namespace engine
