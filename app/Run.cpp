/*
 * Runs the game once, headless or in a window, and returns the exit status. Run picks the mode,
 * and both modes follow the same order: engine, SDK layer, first scene, report, frame loop, quit,
 * final report. The order matters, because the report reads the loaded scene at the start and the
 * outcome of the final save at the end. The headless loop steps a fixed time; the window loop lets
 * the backend drive the frames.
 */
#include "app/Run.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "app/DemoScene.h"
#include "app/RunReport.h"
#include "app/SdkSetup.h"
#include "framework/persistence/SaveOutcome.h"
#include "store/boot/StoreScene.h"
#include "platform/desktop/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/SimOverlay.h"
#include "platform/sdk/Simulation.h"

namespace app {
namespace {

engine::EngineConfig ConfigFor(const Options& o) {
    engine::EngineConfig cfg;
    cfg.dataDir = o.dataDir;
    cfg.seed = o.seed;
    return cfg;
}

void LogQuit(engine::Engine& eng) {
    engine::Log::Info("lumaro: quit after " + std::to_string(eng.FrameCount()) + " frames, " + std::to_string(eng.time()) +
                      " s of game time");
}

// The exit status reports a final save that failed: the player's progress was lost.
bool FinalSaveFailed(engine::Engine& eng) {
    // A missing service means that no save failure was recorded, which counts as success.
    const auto* outcome = eng.FindService<KorvelGames::UserModule::Scripts::Runtime::SaveOutcome>();
    return outcome && !outcome->lastSucceeded;
}

void LoadFirstScene(engine::Engine& eng, const Options& o) {
    if (o.demo)
        eng.LoadScene("Demo", BuildDemoScene);
    else
        LumaroSimulator::Scripts::Runtime::StoreScene::LoadStoreScene(eng);
}

}  // namespace

int RunHeadless(const Options& o) {
    engine::Engine eng(ConfigFor(o));
    SetUpSdkLayer(eng, o);
    // Whichever of --frames and --seconds ends first, as in the window.
    const float dt = eng.fixedDeltaTime();
    // Adding 0.5 before the cast rounds to the nearest frame. With a step of 0.02 s, 2.5 s is 125
    // frames, and a quotient of 124.9999 does not drop to 124. The 10 seconds apply when --seconds
    // is not given.
    const long forSeconds = static_cast<long>(o.seconds.value_or(10.0) / dt + 0.5);
    // --frames alone is used as it is, without the 10 second default. With 100 frames and 2.5 s at
    // a 0.02 s step, the smaller of 100 and 125 wins.
    long frames = o.frames ? (o.seconds ? std::min(*o.frames, forSeconds) : *o.frames) : forSeconds;

    engine::Log::Info("lumaro: headless run, " + std::to_string(frames) + " frames, data in " + o.dataDir);
    LoadFirstScene(eng, o);
    // Declared after the engine, so it is destroyed first, while the engine it refers to still
    // exists.
    RunReport report(eng);
    report.SceneLoaded();
    for (long i = 0; i < frames && !eng.QuitRequested(); ++i) {
        eng.Step(dt);
        report.Frame();
    }
    // Quit comes before the report and the exit status because both read the result of the save
    // made at quit.
    eng.Quit();
    LogQuit(eng);
    report.Finished();
    return FinalSaveFailed(eng) ? 1 : 0;
}

int RunDesktop(const Options& o) {
    engine::Engine eng(ConfigFor(o));
    SetUpSdkLayer(eng, o);
    desktop::BackendOptions bo;
    bo.width = o.windowWidth;
    bo.height = o.windowHeight;
    bo.fullscreen = o.fullscreen;
    // An exception from here, for instance when no window can be opened, leaves RunDesktop and is
    // handled in Run.
    desktop::Backend backend(eng, bo);
    eng.Service<sdk::SimOverlay>();  // the simulated ads, banners and consent form on screen
    eng.Service<sdk::Simulation>().SetUrlLaunching(true);  // links open in the desktop's browser
    engine::Log::Info("lumaro: desktop run, " + std::to_string(backend.drawableWidth()) + "x" +
                      std::to_string(backend.drawableHeight()) + ", sound " + backend.audioDriver() + ", data in " + o.dataDir);
    LoadFirstScene(eng, o);
    RunReport report(eng);
    report.SceneLoaded();

    // --seconds counts game time, as headless: the engine's clock, which lands on S.
    const bool shot = !o.screenshot.empty();
    // The loop here counts frames and cannot tell which one will reach S, so the backend is told
    // the end time and whether a picture is wanted.
    if (o.seconds) backend.SetEndTime(*o.seconds, shot);
    long frames = 0;
    auto finished = [&] { return (o.frames && frames >= *o.frames) || backend.endReached(); };
    while (!eng.QuitRequested() && !finished()) {
        // The last frame is the one kept for the screenshot.
        if (shot && o.frames && frames + 1 >= *o.frames) backend.CaptureNextFrame();
        if (!backend.RunFrame()) break;
        report.Frame();
        ++frames;
    }
    bool captured = false;
    // If the user closed the window there is nothing left to capture. captured then stays false,
    // and the exit status reports the missing screenshot.
    if (shot && !backend.windowClosed()) {
        if (!backend.hasCapture()) {  // --frames 0 or --seconds 0 with no frame run yet
            backend.CaptureNextFrame();
            backend.RunFrame();
        }
        captured = backend.SavePng(o.screenshot);
        if (captured) engine::Log::Info("lumaro: screenshot written to " + o.screenshot);
    }
    eng.Quit();
    LogQuit(eng);
    report.Finished();
    // The condition covers the whole || expression: a requested screenshot that was not written,
    // or a failed final save, gives 1.
    return (!o.screenshot.empty() && !captured) || FinalSaveFailed(eng) ? 1 : 0;
}

// A desktop run that throws falls through to the headless run at the end, which starts over with a
// new engine.
int Run(const Options& o) {
    if (!o.headless && desktop::DisplayAvailable()) {
        try {
            return RunDesktop(o);
        } catch (const std::exception& e) {
            // A headless run could not make the picture, so with --screenshot the failure is
            // final.
            if (!o.screenshot.empty()) {
                engine::Log::Error(std::string("lumaro: no window (") + e.what() + "), so no screenshot");
                return 1;
            }
            engine::Log::Error(std::string("lumaro: no window (") + e.what() + "), running headless");
        }
    } else if (!o.screenshot.empty()) {
        // RunCommandLine refuses this combination beforehand, so the warning is for direct callers
        // of Run, or for a display lost since that check.
        engine::Log::Warning("lumaro: --screenshot needs a display; running headless without it");
    }
    return RunHeadless(o);
}

}  // namespace app
