#pragma once
// One fixture for the store's scenario tests: the real store scene on the headless
// backend, started from a save written as JSON in the test (or a new game), with the
// privacy policy accepted and the splash passed. Tests then drive only the engine's
// input simulator and assert on what a player or the save would show.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "framework/injection/Context.h"
#include "monetization/kit/PyxMonetizationEntry.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Log.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/sdk/Simulation.h"
#include "store/boot/SplashCanvas.h"
#include "store/boot/StoreScene.h"
#include "store/player/PlayerMovementController.h"

namespace storetest {

// Pieces of a hand-written save (the JSON of the "UserData" file).
namespace save {
inline nlohmann::json Pose(const engine::Vector3& p, float yaw) {
    return {{"position", {{"x", p.x}, {"y", p.y}, {"z", p.z}}}, {"eulerAngles", {{"x", 0}, {"y", yaw}, {"z", 0}}}};
}
inline nlohmann::json Shelf(int count, int productId) { return {{"ProductCount", count}, {"ProductId", productId}}; }
inline nlohmann::json EmptyShelves() { return nlohmann::json::array({Shelf(0, -1), Shelf(0, -1), Shelf(0, -1), Shelf(0, -1)}); }
inline nlohmann::json Rack(int id, const engine::Vector3& p, float yaw, nlohmann::json shelves) {
    return {{"id", id}, {"Shelves", std::move(shelves)}, {"userTransformInfo", Pose(p, yaw)}};
}
inline nlohmann::json Box(bool open, int boxId, int count, int productId, const engine::Vector3& p, float yaw = 0) {
    return {{"IsBoxOpen", open}, {"BoxId", boxId}, {"ProductCount", count}, {"ProductId", productId}, {"userTransformInfo", Pose(p, yaw)}};
}
}  // namespace save

class StoreFixture : public ::testing::Test {
protected:
    struct LaunchOptions {
        std::string saveJson;       // written as the save file "UserData"; empty: a new game
        std::uint64_t seed = 1;
        bool passSplash = true;     // step until the splash has finished
        std::string simScenario;    // JSON of the simulated networks' scenario; empty: defaults
        float fixedDelta = 1.0f / 60.0f;  // game seconds a frame; longer frames run long scenarios faster
    };

    void SetUp() override {
        engine::Log::SetEcho(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        dataDir = (std::filesystem::temp_directory_path() / ("lumaro-store-" + name + "-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }

    void TearDown() override {
        _app.reset();
        engine::Log::SetEcho(true);
        std::filesystem::remove_all(dataDir);
    }

    // Starts the store. A save given here replaces any save in the folder.
    engine::Headless& Launch(const LaunchOptions& options) {
        _lastOptions = options;
        _app.reset();
        WriteFile("preferences.json", R"({"PrivacyPolicy": 1})", /*onlyIfMissing=*/true);
        if (!options.saveJson.empty()) WriteFile("UserData", options.saveJson);
        engine::Headless::Options o;
        o.dataDir = dataDir;
        o.seed = options.seed;
        o.fixedDelta = options.fixedDelta;
        _app = std::make_unique<engine::Headless>(o);
        {
            std::vector<std::string> args;
            if (!options.simScenario.empty()) {
                WriteFile("sim-scenario.json", options.simScenario);
                args = {"--sim-scenario", PathOf("sim-scenario.json")};
            }
            args.insert(args.end(), {"--sim-ram-mb", "4096"});
            _app->engine().Service<sdk::Simulation>().Configure(sdk::SimOptions::Parse(args));
        }
        PyxMonetization::Scripts::Runtime::PyxMonetizationEntry::RegisterWithEngine();
        LumaroSimulator::Scripts::Runtime::StoreScene::LoadStoreScene(_app->engine());
        if (options.passSplash) PassSplash();
        return *_app;
    }
    engine::Headless& Launch(const std::string& saveJson = "") {
        LaunchOptions o;
        o.saveJson = saveJson;
        return Launch(o);
    }

    // The save with the nine tutorials done (an empty text is a new game's save), for
    // tests of the store itself: the welcome would otherwise cover the screen and the
    // early tutorials hold back the bin, the price tags and the shop.
    // With lastDone below 9, only the tutorials 1 to lastDone are done.
    static std::string AfterTheTutorials(const std::string& saveJson = "", int lastDone = 9) {
        nlohmann::json save = saveJson.empty() ? nlohmann::json::object() : nlohmann::json::parse(saveJson);
        nlohmann::json done = nlohmann::json::array();
        for (int id = 1; id <= lastDone; ++id) done.push_back(id);
        save["tutorialUserInfo"]["CompletedTutorials"] = done;
        return save.dump();
    }

    // Quits in the engine's order (focus lost writes the save), then starts again from
    // the same folder with the same options but the save left as the game wrote it.
    engine::Headless& Relaunch() {
        Quit();
        LaunchOptions o = _lastOptions;
        o.saveJson.clear();
        return Launch(o);
    }

    void Quit() {
        if (!_app) return;
        _app->Quit();
        _app.reset();
    }

    void PassSplash() {
        auto* splash = engine().FindFirst<LumaroSimulator::Scripts::Runtime::SplashModule::SplashCanvas>(true);
        ASSERT_NE(splash, nullptr);
        bool passed = RunUntil([&] { return !splash->gameObject()->activeInHierarchy(); }, 60 * 10);
        ASSERT_TRUE(passed) << "the splash did not finish";
        RunFrames(2);
    }

    engine::Headless& app() { return *_app; }
    engine::Engine& engine() { return _app->engine(); }

    // Every helper steps frames through these. With stepFrame set (a window test that
    // draws), each frame is its call instead of a headless step; it must step the game
    // by the fixed step and move the wall clock with it.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            RunFrames(1);
        }
        return pred();
    }
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds / _app->fixedDelta() + 0.5)); }
    void RunFrames(int n) {
        if (!stepFrame) return _app->RunFrames(n);
        for (int i = 0; i < n && !engine().HasQuit(); ++i) stepFrame();
    }
    std::function<void()> stepFrame;

    // ---- services ----
    KorvelInjector::KorvelContainer* Container(KorvelInjector::ContextType type) {
        for (auto* c : engine().FindAll<KorvelInjector::Context>(true))
            if (c->ContextType() == type && c->KorvelContainer()) return c->KorvelContainer().get();
        return nullptr;
    }
    // A service of the scene container (or its project parent).
    template <class T>
    auto Resolve() {
        auto* scene = Container(KorvelInjector::ContextType::Scene);
        EXPECT_NE(scene, nullptr);
        return scene->Resolve<T>();
    }

    // ---- objects ----
    template <class T>
    T* Find(bool includeInactive = false) { return engine().FindFirst<T>(includeInactive); }
    engine::GameObject* Object(const std::string& name) { return engine().FindObject(name); }

    // ---- screen points ----
    static engine::Vector2 CentreOf(engine::GameObject* uiObject) {
        auto* rect = uiObject->GetComponent<engine::ui::RectTransform>();
        EXPECT_NE(rect, nullptr) << uiObject->name() << " has no rect transform";
        if (!rect) return {};
        engine::Rect r = rect->WorldRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Where a world point appears on the screen of the main camera (pixels, origin
    // bottom-left). The point must be in front of the camera.
    static engine::Vector2 ScreenPointOf(const engine::Vector3& world) {
        auto* camera = engine::Camera::main();
        EXPECT_NE(camera, nullptr);
        if (!camera) return {};
        engine::Vector3 p = camera->WorldToScreenPoint(world);
        EXPECT_GT(p.z, 0.0f) << "the point is behind the camera";
        return {p.x, p.y};
    }
    static engine::Vector2 ScreenPointOf(engine::GameObject* worldObject) {
        return ScreenPointOf(worldObject->transform().position());
    }
    static engine::Vector2 ScreenCentre() {
        auto* camera = engine::Camera::main();
        if (!camera) return {};
        return {camera->pixelWidth() / 2.0f, camera->pixelHeight() / 2.0f};
    }

    // ---- the player ----
    // Stands the player `distance` m from `point`, on the side of `from`, and turns the
    // view to it (the forced look takes about half a second).
    void StandAndLookAt(const engine::Vector3& point, const engine::Vector3& from, float distance = 1.6f) {
        auto* movement = Find<LumaroSimulator::Scripts::Runtime::PlayerModule::PlayerMovementController>();
        ASSERT_NE(movement, nullptr);
        engine::Vector3 away = from - point;
        away.y = 0;
        away = engine::math::Normalized(away) * distance;
        movement->gameObject()->transform().SetPosition(engine::Vector3(point.x + away.x, 1.05f, point.z + away.z));
        RunFrames(2);
        movement->ForceLook(point, 0);
        RunSeconds(0.7);
    }

    // ---- input ----
    void TapAt(engine::Vector2 pixel, int framesDown = 2) {
        engine::InputSimulator input(engine());
        input.PressFinger(0, pixel);
        RunFrames(framesDown);
        input.ReleaseFinger(0);
        RunFrames(2);
    }
    void Tap(engine::GameObject* uiObject) {
        ASSERT_NE(uiObject, nullptr);
        TapAt(CentreOf(uiObject));
    }
    // Taps the active UI object of that name; fails the test when there is none.
    void TapUi(const std::string& name) {
        auto* o = Object(name);
        ASSERT_NE(o, nullptr) << "no active object named " << name;
        Tap(o);
    }
    void TapWorld(engine::GameObject* worldObject) { TapAt(ScreenPointOf(worldObject)); }
    void HoldAt(engine::Vector2 pixel, double seconds) {
        engine::InputSimulator input(engine());
        input.PressFinger(0, pixel);
        RunSeconds(seconds);
        input.ReleaseFinger(0);
        RunFrames(2);
    }
    void Drag(engine::Vector2 from, engine::Vector2 to, int frames = 20, int finger = 0) {
        engine::InputSimulator input(engine());
        input.PressFinger(finger, from);
        RunFrames(1);
        for (int i = 1; i <= frames; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(frames);
            input.MoveFinger(finger, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            RunFrames(1);
        }
        input.ReleaseFinger(finger);
        RunFrames(2);
    }
    void HoldKey(engine::KeyCode key, double seconds) {
        engine::InputSimulator input(engine());
        input.KeyDown(key);
        RunSeconds(seconds);
        input.KeyUp(key);
        RunFrames(1);
    }

    // ---- files ----
    std::string PathOf(const std::string& file) const { return (std::filesystem::path(dataDir) / file).string(); }
    void WriteFile(const std::string& file, const std::string& text, bool onlyIfMissing = false) {
        if (onlyIfMissing && std::filesystem::exists(PathOf(file))) return;
        std::ofstream out(PathOf(file), std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string ReadFile(const std::string& file) const {
        std::ifstream in(PathOf(file), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The save as the game last wrote it (written on focus loss: call SaveNow or Quit first).
    nlohmann::json SavedGame() const {
        std::string text = ReadFile("UserData");
        if (text.empty()) return nlohmann::json();
        return nlohmann::json::parse(text);
    }
    // A focus loss and regain: the game writes its save, as when the player switches away.
    void SaveNow() { _app->Background(0.0); }

    std::string dataDir;
    engine::LogCapture log;

private:
    std::unique_ptr<engine::Headless> _app;
    LaunchOptions _lastOptions;
};

// A store ready to open: the new game's two racks, every shelf stocked and priced at
// the market price, the given tutorials complete, and money in the wallet. Tests change
// the returned JSON before launching with it (json.dump()).
inline nlohmann::json PreparedStoreSave(const std::vector<int>& completedTutorials = {1, 2, 3}, int shelfCount = 8) {
    auto rack = [&](int id, double x, double z, double yaw, std::vector<int> products) {
        nlohmann::json shelves = nlohmann::json::array();
        for (int product : products) shelves.push_back({{"ProductCount", shelfCount}, {"ProductId", product}});
        return nlohmann::json{{"id", id},
                              {"userTransformInfo", {{"position", {{"x", x}, {"y", 0.128}, {"z", z}}}, {"eulerAngles", {{"x", 0}, {"y", yaw}, {"z", 0}}}}},
                              {"Shelves", shelves}};
    };
    nlohmann::json save;
    save["wallet"] = {{"Money", 10000}, {"Energy", 100}};
    save["userRackInfo"]["RegisteredRacks"] = {rack(23, 91.467, 41.928, 180, {1, 2, 4, 1}), rack(24, 94.165, 45.434, 90, {3, 5, 3, 5})};
    save["userBoxInfo"]["RegisteredBoxes"] = nlohmann::json::array();
    nlohmann::json prices = nlohmann::json::array();
    for (auto [id, cents] : {std::pair{1, 260}, {2, 110}, {3, 220}, {4, 160}, {5, 200}}) prices.push_back({{"ProductId", id}, {"ProductPrice", {{"CentValue", cents}}}});
    save["userProductPriceInfo"]["ProductPriceInfos"] = prices;
    save["tutorialUserInfo"]["CompletedTutorials"] = completedTutorials;
    return save;
}

}  // namespace storetest
