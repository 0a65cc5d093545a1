#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    try {
        options = app::ParseOptions(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumaro: %s\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    try {
        return app::Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumaro: %s\n", e.what());
        return 1;
    }
}
