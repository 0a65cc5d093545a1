/*
 * Drives the store in a real window and judges the panels by their pixels. The tests share one
 * pattern: capture the store, open a panel, let some frames run, capture again and compare the two
 * pictures. A panel counts as drawn when more than half of the sampled pixels changed and more
 * than twenty colours are present, so neither an unchanged store nor a flat rectangle passes.
 * Object and button checks then confirm that the right panel is the one on show.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/ui/UIBuild.h"
#include "store/badges/BadgeController.h"
#include "store/catalogue/ShopData.h"
#include "store/levels/LevelUpController.h"
#include "store/licences/LicenceContent.h"
#include "store/shop/ShopUIPanel.h"
#include "tests/store/StoreWindowFixture.h"

using LumaroSimulator::Scripts::Runtime::BadgeModule::BadgeController;
using LumaroSimulator::Scripts::Runtime::LevelUpModule::LevelUpController;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;

namespace {

// The store in a real window: panels are drawn and read back as pixels. Each
// test leaves its picture in the temporary folder as lumaro-economy-<name>.png.
class EconomyWindow : public storetest::StoreWindowFixture {
protected:
    EconomyWindow() : StoreWindowFixture("economy") {}
    bool Open() { return StoreWindowFixture::Open(3); }
    // Distinct colours, and the share of pixels that changed between two frames, in
    // the middle third of the window (where the panels open).
    static std::size_t Colours(const desktop::FrameImage& img) {
        // Sampling skips alternate rows and columns, so detail one pixel wide can be missed. A
        // flat fill gives a count of 1.
        std::set<int> seen;
        for (int y = img.height / 3; y < img.height * 2 / 3; y += 2)
            for (int x = img.width / 3; x < img.width * 2 / 3; x += 2) seen.insert(Pixel(img, x, y));
        return seen.size();
    }
    // Both frames must have the same size, because b is read at coordinates worked out from the
    // width and height of a.
    static double Changed(const desktop::FrameImage& a, const desktop::FrameImage& b) {
        int changed = 0, all = 0;
        for (int y = a.height / 3; y < a.height * 2 / 3; y += 2)
            for (int x = a.width / 3; x < a.width * 2 / 3; x += 2) {
                const int p = Pixel(a, x, y), q = Pixel(b, x, y);
                // The three channel differences are summed, from 0 to 765. A shift of 10 in each
                // channel gives 30 and is ignored; 11 in each gives 33 and counts as a change.
                const int d = std::abs((p >> 16) - (q >> 16)) + std::abs(((p >> 8) & 255) - ((q >> 8) & 255)) + std::abs((p & 255) - (q & 255));
                changed += d > 30;
                ++all;
            }
        // An image too small to yield a sample reports no change instead of dividing by zero.
        return all ? static_cast<double>(changed) / all : 0;
    }
    // Packs red, green and blue into one integer and drops alpha, so two pixels that differ just
    // in alpha are equal here. The buffer holds four bytes a pixel, row after row; x and y must
    // lie inside the image, as no bounds are checked.
    static int Pixel(const desktop::FrameImage& img, int x, int y) {
        const auto* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
        return p[0] << 16 | p[1] << 8 | p[2];
    }
};

}  // namespace

TEST_F(EconomyWindow, TheLevelUpPanelOpensOverTheStore) {
    Launch();
    REQUIRE_WINDOW();
    const desktop::FrameImage before = Capture("store");
    // The panel is opened by the experience grant itself; the test never calls the panel.
    Resolve<LevelUpController>()->AddXP(50);
    for (int i = 0; i < 40; ++i) Frames(1);
    const desktop::FrameImage after = Capture("level-up");
    EXPECT_GT(Changed(before, after), 0.5);
    EXPECT_GT(Colours(after), 20u);
    EXPECT_TRUE(Object("LevelUpUIPanel") != nullptr);
}

TEST_F(EconomyWindow, TheLicenceSectionShowsItsCards) {
    Launch(R"({"ShopLevel": 2, "XP": 60, "wallet": {"Money": 4000, "Energy": 100}})");
    REQUIRE_WINDOW();
    const desktop::FrameImage before = Capture("store-level-2");

    // Hosted as the shop panel hosts it: a window over the store.
    engine::GameObject* host = engine::ui::CreateStretched("LicenceHost", Object("Panels"));
    // The host stays inactive until the section has been given its data by Construct, so the
    // section is not on show half built.
    host->SetActive(false);
    engine::ui::AddImage(host, nullptr, engine::Color(0, 0, 0, 0.55f), true);
    engine::GameObject* window = engine::ui::CreateBox("Window", host, engine::Vector2(0.5f), engine::Vector2(0.5f), engine::Vector2(780, 640),
                                                       engine::Vector2(0));
    engine::ui::AddImage(window, nullptr, engine::Color(0.09f, 0.11f, 0.18f, 0.97f), true);
    auto* section = LumaroSimulator::Scripts::Runtime::LicenseModule::BuildLicensesSection(window);
    section->Construct(Resolve<ShopData>(), Resolve<BadgeController>());
    host->SetActive(true);
    Frames(5);
    const desktop::FrameImage after = Capture("licences");

    ASSERT_NE(section->GetLicenseItem(3), nullptr);
    EXPECT_EQ(section->GetLicenseItem(1)->_purchaseButton->gameObject()->activeSelf(), true);
    EXPECT_GT(Changed(before, after), 0.5);
    EXPECT_GT(Colours(after), 20u);
}

TEST_F(EconomyWindow, TheShopOpensOnItsLicenceSection) {
    Launch(AfterTheTutorials(R"({"ShopLevel": 2, "XP": 60, "wallet": {"Money": 4000, "Energy": 100}})"));
    REQUIRE_WINDOW();
    const desktop::FrameImage before = Capture("store-before-shop");
    auto* shop = Find<LumaroSimulator::ShopModule::Scripts::Runtime::ShopUIPanel>(true);
    ASSERT_NE(shop, nullptr);
    shop->Display(LumaroSimulator::ShopModule::Scripts::Runtime::ShopPanelTab::License);
    for (int i = 0; i < 40; ++i) Frames(1);
    const desktop::FrameImage after = Capture("shop-licences");
    auto* section = Find<LumaroSimulator::ShopModule::Scripts::Runtime::LicensesSectionView>();
    ASSERT_NE(section, nullptr);
    ASSERT_NE(section->GetLicenseItem(1), nullptr);
    // This asks that the parents of the button are active too, which its own active flag alone
    // would not prove.
    EXPECT_TRUE(section->GetLicenseItem(1)->_purchaseButton->gameObject()->activeInHierarchy());
    EXPECT_GT(Changed(before, after), 0.5);
    EXPECT_GT(Colours(after), 20u);
}
