#pragma once
#include <string>

namespace KorvelGames::SerializationModule::Scripts::Runtime {

struct FilePaths {
    static constexpr const char* BUILD_INFO = "BuildInfo";
    // The application's data folder + "/Resources" and its "BuildInfo.txt"; read by nothing.
    static std::string ResourcePath();
    static std::string BuildInfoText();
};

}  // namespace KorvelGames::SerializationModule::Scripts::Runtime
