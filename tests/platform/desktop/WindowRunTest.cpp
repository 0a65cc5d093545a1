#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <stb/stb_image.h>

#include "framework/settings/SettingsPanel.h"
#include "platform/desktop/Backend.h"
#include "tests/store/StoreFixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The real program full screen on the X server's screen: the frame fills the whole
// screen (no black band, the HUD's top row there), --seconds ends the run at that much
// game time, and the screenshot is said to be written.
TEST(WindowRun, FullScreenFillsTheScreenAndSecondsAreGameTime) {
    if (!desktop::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    fs::path dir = fs::temp_directory_path() / ("lumaro-fullscreen-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "preferences.json") << "{\"PrivacyPolicy\": 1}";
    // Past the tutorials, so the welcome does not cover the store.
    std::ofstream(dir / "data" / "UserData") << R"({"tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6, 7, 8, 9]}})";
    fs::path shot = dir / "full.png";
    std::string cmd = std::string(LUMARO_EXE) + " --fullscreen --seconds 8 --data-dir '" + (dir / "data").string() + "' --screenshot '" +
                      shot.string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(dir / "log.txt");
    const std::string log = ReadAll(dir / "log.txt");
    EXPECT_NE(log.find("s of game time"), std::string::npos) << log;
    EXPECT_NE(log.find(" 8.000000 s of game time"), std::string::npos) << log;
    EXPECT_NE(log.find("lumaro: screenshot written to " + shot.string()), std::string::npos) << log;

    // The frame has the size the program drew at, which is the screen's.
    const auto at = log.find("lumaro: desktop run, ");
    ASSERT_NE(at, std::string::npos) << log;
    int drawnW = 0, drawnH = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "lumaro: desktop run, %dx%d", &drawnW, &drawnH), 2);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, drawnW);
    EXPECT_EQ(h, drawnH);
    // Black pixels in the top fifth and in the right fifth: the store's ceiling, walls
    // and HUD are never pure black.
    auto black = [&](int x0, int y0, int x1, int y1) {
        int count = 0, all = 0;
        for (int y = y0; y < y1; y += 4)
            for (int x = x0; x < x1; x += 4, ++all) {
                const unsigned char* p = px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
                if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++count;
            }
        return static_cast<double>(count) / all;
    };
    EXPECT_LT(black(0, 0, w, h / 5), 0.05);
    EXPECT_LT(black(w * 4 / 5, 0, w, h), 0.05);
    stbi_image_free(px);
    fs::remove_all(dir);
}

// In the window the Escape key closes the settings panel, as its close button does.
class WindowEscape : public storetest::StoreFixture {
protected:
    void SetUp() override {
        if (!desktop::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        StoreFixture::SetUp();
    }
};

TEST_F(WindowEscape, EscapeClosesTheSettingsPanel) {
    Launch(AfterTheTutorials());
    desktop::Backend backend(engine(), desktop::BackendOptions::Offscreen(640, 360));
    auto* settings = Find<KorvelGames::GameSettingsModule::Scripts::Runtime::UI::SettingsPanel>(true);
    ASSERT_NE(settings, nullptr);
    settings->TogglePanel(true);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(backend.RunFrame());
    ASSERT_TRUE(settings->gameObject()->activeInHierarchy());

    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        ASSERT_TRUE(backend.RunFrame());
    }
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(backend.RunFrame());
    EXPECT_FALSE(settings->gameObject()->activeInHierarchy());
}

}  // namespace
