#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

// The real program on a window: with the privacy policy accepted earlier, the splash
// plays and then the store shows from the player's eyes with the HUD over it.
TEST(StoreWindow, AfterTheSplashTheStoreShows) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    fs::path dir = fs::temp_directory_path() / ("lumaro-store-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "preferences.json") << "{\"PrivacyPolicy\": 1}";
    fs::path shot = dir / "store.png";
    std::string cmd = std::string(LUMARO_EXE) + " --window 640x360 --seconds 8.5 --data-dir '" + (dir / "data").string() + "' --screenshot '" +
                      shot.string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::ifstream log(dir / "log.txt");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("splash finished"), std::string::npos) << text;

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    auto rgb = [&](int x, int y) {
        const unsigned char* p = px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return p[0] << 16 | p[1] << 8 | p[2];
    };
    // The splash is one flat colour with a title; the store has walls, floor, shading and the HUD.
    std::set<int> colours;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) colours.insert(rgb(x, y));
    EXPECT_GT(colours.size(), 200u);
    // The floor fills the lower middle of the view and is brighter than the splash's backdrop.
    int floor = rgb(w / 2, h * 3 / 4);
    int brightness = ((floor >> 16) & 255) + ((floor >> 8) & 255) + (floor & 255);
    EXPECT_GT(brightness, 3 * 90);
    stbi_image_free(px);
    fs::remove_all(dir);
}

}  // namespace
