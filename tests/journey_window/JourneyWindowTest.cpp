// The headless journey's twin in a real window (desktop backend, OpenGL under xvfb): the
// same steps from a fresh data folder to the end of the first day, with pictures of five
// moments: the first tutorial hand, the shop, a stocked rack, the register mid-sale and
// the day's summary. Each must show something and differ from the others. They are left
// in the temporary folder as lumaro-journey-<moment>.png.
//
// Mesa's software renderer takes tens of milliseconds a frame (far more in the sanitized
// build), so the game steps without drawing between the moments; at a moment's first
// coming a few frames go through the window and the last one is pictured.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/desktop/Backend.h"
#include "tests/journey/JourneySteps.h"

namespace {

constexpr int DRAWN_PER_MOMENT = 1;

class JourneyWindow : public journey::JourneySteps {
protected:
    void TearDown() override {
        OnQuitting();
        JourneySteps::TearDown();
    }

    void OnStarted() override {
        backend = std::make_unique<desktop::Backend>(engine(), desktop::BackendOptions::Offscreen(1280, 720, fixedDelta));
        backend->SetDrawing(false);
        stepFrame = [this] {
            ++frames;
            app().RunFrames(1);
        };
    }
    void OnQuitting() override {
        stepFrame = nullptr;
        backend.reset();
    }

    void OnMoment(Moment moment) override {
        static const std::array<const char*, 5> names{"tutorial-hand", "shop", "stocked-rack", "register", "day-end"};
        const std::string name = names[static_cast<std::size_t>(moment)];
        if (pictures.count(name)) return;
        backend->SetDrawing(true);
        for (int i = 1; i < DRAWN_PER_MOMENT; ++i) {
            app().clock().AdvanceSeconds(fixedDelta);
            ASSERT_TRUE(backend->RunFrame());
        }
        backend->CaptureNextFrame();
        app().clock().AdvanceSeconds(fixedDelta);
        ASSERT_TRUE(backend->RunFrame());
        drawn += DRAWN_PER_MOMENT;
        backend->SetDrawing(false);
        ASSERT_TRUE(backend->hasCapture());
        backend->SavePng((std::filesystem::temp_directory_path() / ("lumaro-journey-" + name + ".png")).string());
        pictures.emplace(name, backend->lastCapture());
    }

    // Distinct colours in a sample of the picture: a blank or one-colour frame has few.
    static std::size_t Colours(const desktop::FrameImage& img) {
        std::set<int> colours;
        for (int y = 0; y < img.height; y += 6)
            for (int x = 0; x < img.width; x += 6) {
                const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
                colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
            }
        return colours.size();
    }
    // The share of pixels that differ clearly between two pictures of one size.
    static double Differing(const desktop::FrameImage& a, const desktop::FrameImage& b) {
        std::size_t differ = 0, all = 0;
        for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4 * 7) {
            const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
            differ += d > 30;
            ++all;
        }
        return all ? static_cast<double>(differ) / static_cast<double>(all) : 0;
    }

    std::unique_ptr<desktop::Backend> backend;
    std::map<std::string, desktop::FrameImage> pictures;
    long frames = 0;
    long drawn = 0;
};

TEST_F(JourneyWindow, TheFirstDayInAWindowPicturesItsFiveMoments) {
    if (!desktop::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(AcceptThePolicy());
    ASSERT_NO_FATAL_FAILURE(PlayWelcome());
    ASSERT_NO_FATAL_FAILURE(PlayPlaceProduct());
    ASSERT_NO_FATAL_FAILURE(PlaySetPrice());
    ASSERT_NO_FATAL_FAILURE(PlayOpenStore());
    ASSERT_NO_FATAL_FAILURE(PlayTwoCustomers());
    ASSERT_NO_FATAL_FAILURE(PlayRestock());
    ASSERT_NO_FATAL_FAILURE(PlayFiveCustomers());
    ASSERT_NO_FATAL_FAILURE(PlayLicence());
    ASSERT_NO_FATAL_FAILURE(PlayFurniture());
    ASSERT_NO_FATAL_FAILURE(ServeCashAndCard());
    ASSERT_NO_FATAL_FAILURE(CloseAndEndTheDay());
    std::printf("[journey window] %ld frames stepped, %ld drawn, %.0f s\n", frames, drawn,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

    ASSERT_EQ(pictures.size(), 5u);
    for (const auto& [name, img] : pictures) {
        EXPECT_EQ(img.width, 1280) << name;
        EXPECT_EQ(img.height, 720) << name;
        EXPECT_GT(Colours(img), 60u) << name << " looks blank";
    }
    for (auto a = pictures.begin(); a != pictures.end(); ++a)
        for (auto b = std::next(a); b != pictures.end(); ++b) EXPECT_GT(Differing(a->second, b->second), 0.1) << a->first << " and " << b->first << " look alike";
}

}  // namespace
