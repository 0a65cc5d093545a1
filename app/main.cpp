#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "app/Options.h"
#include "platform/engine/Engine.h"

namespace {

int RunHeadless(const app::Options& o) {
    engine::EngineConfig cfg;
    cfg.dataDir = o.dataDir;
    cfg.seed = o.seed;
    engine::Engine eng(cfg);
    double seconds = o.seconds.value_or(10.0);
    const float dt = eng.fixedDeltaTime();
    long frames = o.frames ? *o.frames : static_cast<long>(seconds / dt + 0.5);

    engine::Log::Info("lumaro: headless run, " + std::to_string(frames) + " frames, data in " + o.dataDir);
    eng.LoadScene("Demo", app::BuildDemoScene);
    for (long i = 0; i < frames && !eng.QuitRequested(); ++i) eng.Step(dt);
    eng.Quit();
    engine::Log::Info("lumaro: quit after " + std::to_string(eng.FrameCount()) + " frames, " +
                      std::to_string(eng.time()) + " s of game time");
    return 0;
}

}  // namespace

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
        return RunHeadless(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumaro: %s\n", e.what());
        return 1;
    }
}
