/*
 * Starts the store in a hidden window on a temporary save, opens the shop, fills the cart and
 * judges the captured frames by pixel statistics instead of a reference picture. The save files
 * must be written before the engine starts, and the splash must be gone before the panel is used.
 * A capture is requested first and taken by the next frame, after some frames have let the view
 * settle.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/desktop/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Simulation.h"
#include "store/boot/SplashCanvas.h"
#include "store/boot/StoreScene.h"
#include "store/shop/ProductsSectionView.h"
#include "store/shop/ShopUIPanel.h"

namespace {

namespace fs = std::filesystem;
using namespace LumaroSimulator::ShopModule::Scripts::Runtime;

// The store in a real window with the shop open on its goods and three lines in the
// cart: the picture shows the light shop window with cards, pictures and the cart.
TEST(ShopWindow, TheOpenShopShowsItsSectionsCardsAndAFilledCart) {
    if (!desktop::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    // The process id keeps simultaneous runs from sharing a save directory.
    fs::path dir = fs::temp_directory_path() / ("lumaro-shop-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Both streams are temporaries, so each file is flushed and closed at the end of its
    // statement, before the engine is given the directory.
    std::ofstream(dir / "preferences.json") << R"({"PrivacyPolicy": 1})";
    std::ofstream(dir / "UserData") << R"({"ShopLevel": 2, "wallet": {"Money": 20000, "Energy": 5}, "licenceData": {"PurchasedLicenseIds": [1, 2]},
        "tutorialUserInfo": {"CompletedTutorials": [1, 2, 3, 4, 5, 6, 7, 8, 9]}})";

    engine::Log::SetEcho(false);
    engine::EngineConfig cfg;
    cfg.dataDir = dir.string();
    engine::Engine eng(cfg);
    eng.Service<sdk::Simulation>().Configure(sdk::SimOptions::Parse({"--sim-ram-mb", "4096"}));
    PyxMonetization::Scripts::Runtime::PyxMonetizationEntry::RegisterWithEngine();
    desktop::BackendOptions bo;
    bo.width = 1280;
    bo.height = 720;
    bo.hidden = true;
    // Each frame advances the game by 1/30 s whatever the real time, so the frame counts below are
    // game time: 30 frames make one second.
    bo.fixedDelta = 1.0f / 30.0f;
    bo.unpaced = true;
    bo.audio = false;
    desktop::Backend backend(eng, bo);
    LumaroSimulator::Scripts::Runtime::StoreScene::LoadStoreScene(eng);

    auto* splash = eng.FindFirst<LumaroSimulator::Scripts::Runtime::SplashModule::SplashCanvas>(true);
    ASSERT_NE(splash, nullptr);
    // Waits at most 360 frames, 12 s of game time, and stops as soon as the splash is hidden.
    for (int i = 0; i < 30 * 12 && splash->gameObject()->activeInHierarchy(); ++i) backend.RunFrame();
    ASSERT_FALSE(splash->gameObject()->activeInHierarchy());

    auto* panel = eng.FindFirst<ShopUIPanel>(true);
    auto* products = eng.FindFirst<ProductsSectionView>(true);
    ASSERT_TRUE(panel && products);
    panel->Display(ShopPanelTab::Product);
    for (int i = 0; i < 3; ++i) {
        auto* card = products->GetShopProductView(i);
        // Card i is raised i times from its starting count of one, so the three lines hold 1, 2
        // and 3 boxes.
        for (int k = 0; k < i; ++k) card->IncreaseCount();
        card->AddProduct();
    }
    for (int i = 0; i < 30; ++i) backend.RunFrame();
    backend.CaptureNextFrame();
    backend.RunFrame();
    const fs::path shot = fs::temp_directory_path() / "lumaro-shop-window.png";
    ASSERT_TRUE(backend.SavePng(shot.string()));

    const auto& img = backend.lastCapture();
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    auto rgb = [&](int x, int y) {
        // Pixels lie row by row with four bytes each. The sum is done in size_t, and the result
        // packs red, green and blue into one integer without alpha.
        const std::uint8_t* p = img.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4;
        return p[0] << 16 | p[1] << 8 | p[2];
    };
    std::set<int> colours;
    int light = 0, samples = 0;
    // Sampling every fourth pixel inside the margins gives 150 rows of 300, or 45000 samples, so
    // more than 15000 must be light.
    for (int y = 60; y < img.height - 60; y += 4)
        for (int x = 40; x < img.width - 40; x += 4) {
            const int c = rgb(x, y);
            colours.insert(c);
            ++samples;
            if (((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 190 && (c & 255) > 190) ++light;
        }
    // Text, pictures and buttons on a mostly light window.
    EXPECT_GT(colours.size(), 150u);
    EXPECT_GT(light, samples / 3);
    EXPECT_EQ(products->Cart().Count(), 3);
    EXPECT_EQ(products->_totalPriceText->text(), "94.80 $");

    // The licences and the rewards each draw a picture of their own.
    const auto goods = img.rgba;
    // The goods pixels are a copy, so they keep the first picture while these captures are taken.
    for (int section : {1, 2}) {
        panel->_sectionButtons[static_cast<std::size_t>(section)]->SetIsOn(true);
        for (int i = 0; i < 10; ++i) backend.RunFrame();
        backend.CaptureNextFrame();
        backend.RunFrame();
        ASSERT_TRUE(backend.SavePng((fs::temp_directory_path() / ("lumaro-shop-window-" + std::to_string(section) + ".png")).string()));
        const auto& other = backend.lastCapture().rgba;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < other.size() && i < goods.size(); i += 4)
            if (other[i] != goods[i] || other[i + 1] != goods[i + 1] || other[i + 2] != goods[i + 2]) ++differing;
        // A 1280 by 720 frame has 921600 pixels, so more than 92160 must differ in colour from the
        // goods picture.
        EXPECT_GT(differing, other.size() / 4 / 10) << "section " << section;
    }
    engine::Log::SetEcho(true);
    // The pictures were saved beside this directory, not in it, so they remain.
    fs::remove_all(dir);
}

}  // namespace
