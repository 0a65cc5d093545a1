#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "app/DemoScene.h"
#include "platform/desktop/Backend.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/camera/Camera.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/rendering/Lighting.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UIBuild.h"

using namespace engine;

namespace {

bool HaveDisplay() {
    static const bool ok = desktop::DisplayAvailable();
    return ok;
}

#define REQUIRE_DISPLAY() \
    if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)"

struct Rgb {
    int r, g, b;
};

Rgb At(const desktop::FrameImage& img, int x, int y) {
    const auto* p = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

// The colour drawn where a world point shows (it must be in view).
Rgb PixelOf(const desktop::FrameImage& img, const Camera& cam, Vector3 world) {
    Vector3 s = cam.WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
    EXPECT_TRUE(s.z > 0 && x >= 0 && x < img.width && y >= 0 && y < img.height) << "not in view";
    return At(img, std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
}

// A sun shining from `euler`.
void AddSun(Vector3 euler) {
    auto* light = GameObject::Create("Light");
    light->transform().SetEulerAngles(euler);
    light->AddComponent<Light>();
}

// The main camera at eye height, 3 m behind the origin, looking along +z.
void AddEyeCamera() {
    auto* cam = GameObject::Create("Camera");
    cam->transform().SetPosition({0, 1.6f, -3});
    cam->AddComponent<Camera>()->SetMain(true);
}

// Share of pixels in a region that differ from a colour by more than a little.
double DifferentShare(const desktop::FrameImage& img, int x0, int y0, int x1, int y1, Rgb c) {
    int diff = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb p = At(img, x, y);
            ++all;
            if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) > 24) ++diff;
        }
    return all ? static_cast<double>(diff) / all : 0;
}

std::size_t DistinctColours(const desktop::FrameImage& img) {
    std::set<int> seen;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4 * 7) seen.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
    return seen.size();
}

// Records the engine callbacks in the order they arrive.
class Recorder : public Component {
public:
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    void OnApplicationFocus(bool f) override { Log().push_back(f ? "focus" : "unfocus"); }
    void OnApplicationPause(bool p) override {
        Log().push_back(p ? "pause" : "resume");
        if (p) Preferences::SetString("quit.check", "written before teardown");
    }
    void OnDestroy() override { Log().push_back("destroy"); }
};

class DesktopTest : public ::testing::Test {
protected:
    Headless app;
    std::unique_ptr<desktop::Backend> backend;

    void SetUp() override {
        if (!HaveDisplay()) return;
        desktop::BackendOptions o;
        o.fixedDelta = 1.0f / 60.0f;
        o.unpaced = true;
        o.audio = false;
        backend = std::make_unique<desktop::Backend>(app.engine(), o);
    }
    void TearDown() override { backend.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(backend->RunFrame());
    }
    desktop::FrameImage Capture() {
        backend->CaptureNextFrame();
        backend->RunFrame();
        return backend->lastCapture();
    }
    static void Push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushKey(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

TEST_F(DesktopTest, DemoSceneDrawsLitShapesOverTheSky) {
    REQUIRE_DISPLAY();
    EXPECT_EQ(backend->drawableWidth(), 1280);
    EXPECT_EQ(backend->drawableHeight(), 720);
    app.engine().LoadScene("Demo", app::BuildDemoScene);
    Frames(5);
    auto img = Capture();
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    ASSERT_EQ(img.rgba.size(), 1280u * 720u * 4u);
    EXPECT_GT(DistinctColours(img), 50u);
    const Rgb clear{0, 0, 0};
    Rgb sky = At(img, 640, 20);
    EXPECT_GT(sky.b, sky.r);  // blue at the top
    // The shapes in the middle of the view are neither the clear colour nor the sky.
    EXPECT_GT(DifferentShare(img, 560, 330, 720, 480, clear), 0.95);
    EXPECT_GT(DifferentShare(img, 560, 330, 720, 480, sky), 0.5);
    // The floor fills the bottom.
    EXPECT_GT(DifferentShare(img, 0, 650, 1280, 720, sky), 0.9);
    // The panel's title is drawn in its yellow over the dark panel.
    int yellow = 0;
    for (int y = 44; y < 76; ++y)
        for (int x = 44; x < 320; ++x) {
            Rgb p = At(img, x, y);
            if (p.r > 200 && p.g > 170 && p.b < 140) ++yellow;
        }
    EXPECT_GT(yellow, 500);
    EXPECT_GT(DifferentShare(img, 44, 44, 320, 76, clear), 0.95);

    // At half render scale the 3D view is still drawn up to the whole window, under
    // the full-resolution UI.
    app.engine().Service<RenderSettings>().SetRenderScale(0.5f);
    Frames(1);
    auto half = Capture();
    ASSERT_EQ(half.width, 1280);
    ASSERT_EQ(half.height, 720);
    double black = 1.0 - DifferentShare(half, 0, 0, 1280, 720, clear);
    EXPECT_LT(black, 0.001);
    long diff = 0;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4 * 97) diff += std::abs(img.rgba[i] - half.rgba[i]) + std::abs(img.rgba[i + 2] - half.rgba[i + 2]);
    EXPECT_LT(static_cast<double>(diff) / (img.rgba.size() / (4 * 97)), 12.0);  // the same picture, softer
    EXPECT_EQ(At(half, 100, 60).r, At(img, 100, 60).r);  // UI pixels stay sharp
}

// What the renderer leaves out (outside the view, outside the light's box), draws
// coarser (small round shapes) or keeps from earlier frames (the shadows of still
// shapes) must never show: shapes at the view's edge, a shadow cast from behind the
// camera, a far small sphere, a shape whose parent moved, a still caster moved away.
TEST_F(DesktopTest, CullingKeepsEverythingThatShows) {
    REQUIRE_DISPLAY();
    app.engine().LoadScene("Culling", [](Scene&) {
        auto& settings = LightingSettings::Current();
        settings.SetSky(Sky::Gradient(Color(0.33f, 0.55f, 0.86f, 1), Color(0.86f, 0.90f, 0.96f, 1)));
        settings.SetAmbientLight(Color(0.30f, 0.30f, 0.30f, 1));
        auto* floor = CreatePrimitive(PrimitiveType::Box, "Floor", nullptr, CreateMaterial("Floor", Color(0.7f, 0.7f, 0.7f, 1)));
        floor->transform().SetLocalScale({40, 0.1f, 80});
        floor->transform().SetPosition({0, -0.05f, 20});
        // Behind the camera, tall: its shadow reaches the floor in view.
        auto* wall = CreatePrimitive(PrimitiveType::Box, "Wall", nullptr, CreateMaterial("Wall", Color(0.5f, 0.5f, 0.5f, 1)));
        wall->transform().SetLocalScale({4, 12, 0.5f});
        wall->transform().SetPosition({0, 6, -6});
        // Its centre outside the view's left edge, a sliver of it inside.
        auto* edge = CreatePrimitive(PrimitiveType::Box, "Edge", nullptr, CreateMaterial("Edge", Color(0.9f, 0.1f, 0.1f, 1)));
        edge->transform().SetLocalScale({2, 2, 2});
        edge->transform().SetPosition({-8.8f, 1.6f, 5});
        auto* far = CreatePrimitive(PrimitiveType::Sphere, "Far", nullptr, CreateMaterial("Far", Color(0.1f, 0.2f, 0.95f, 1)));
        far->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
        far->transform().SetPosition({0, 1.6f, 37});
        auto* mover = GameObject::Create("Mover");
        mover->transform().SetPosition({3, 1.6f, 5});
        CreatePrimitive(PrimitiveType::Box, "Moved", mover, CreateMaterial("Moved", Color(0.1f, 0.9f, 0.1f, 1)));
        AddSun({50, 0, 0});
        AddEyeCamera();
    });
    Frames(3);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    auto pixel = [&](const desktop::FrameImage& img, Vector3 world) { return PixelOf(img, *cam, world); };
    auto img = Capture();
    for (int x = 2; x < 20; x += 4) {
        Rgb p = At(img, x, 360);
        EXPECT_TRUE(p.r > 40 && p.r > 4 * p.g && p.r > 4 * p.b) << "edge x " << x << ": " << p.r << "," << p.g << "," << p.b;
    }
    Rgb far = pixel(img, {0, 1.6f, 37});
    EXPECT_TRUE(far.b > 100 && far.r < 60 && far.g < 90) << far.r << "," << far.g << "," << far.b;
    Rgb moved = pixel(img, {3, 1.6f, 5});
    EXPECT_TRUE(moved.g > 120 && moved.r < 60) << moved.r << "," << moved.g;
    // The floor in the wall's shadow is darker than the floor beside it in the light.
    Rgb shaded = pixel(img, {0, 0, 1.5f}), lit = pixel(img, {-3.5f, 0, 1.5f});
    EXPECT_LT(shaded.r + 40, lit.r) << shaded.r << " vs " << lit.r;

    // Moving the parent moves the drawn child, and the old place shows the floor behind.
    app.engine().FindObject("Mover")->transform().SetPosition({-3, 1.6f, 5});
    Frames(1);
    auto after = Capture();
    Rgb now = pixel(after, {-3, 1.6f, 5}), was = pixel(after, {3, 1.6f, 5});
    EXPECT_TRUE(now.g > 120 && now.r < 60) << now.r << "," << now.g;
    EXPECT_FALSE(was.g > 120 && was.r < 60) << was.r << "," << was.g;
    // Still for long, the wall's shadow is kept from frame to frame; moved aside, its
    // shadow follows, and without the wall the same floor is lit.
    Frames(100);
    auto kept = Capture();
    EXPECT_LT(pixel(kept, {0, 0, 1.5f}).r + 40, lit.r);
    app.engine().FindObject("Wall")->transform().SetPosition({3.5f, 6, -6});
    Frames(1);
    auto aside = Capture();
    EXPECT_GT(pixel(aside, {0, 0, 1.5f}).r + 20, lit.r);
    EXPECT_LT(pixel(aside, {3.5f, 0, 1.5f}).r + 40, lit.r);
    app.engine().FindObject("Wall")->SetActive(false);
    Frames(1);
    auto open = Capture();
    EXPECT_GT(pixel(open, {0, 0, 1.5f}).r + 20, lit.r);
}

// World-space UI outside the view is left out, but a panel with only a sliver in view
// and one the camera turns to are still drawn.
TEST_F(DesktopTest, WorldSpaceUiAtTheViewsEdgeIsDrawn) {
    REQUIRE_DISPLAY();
    app.engine().LoadScene("WorldUi", [](Scene&) {
        LightingSettings::Current().SetSky(Sky::Gradient(Color(0.33f, 0.55f, 0.86f, 1), Color(0.86f, 0.90f, 0.96f, 1)));
        auto panel = [](const std::string& name, Vector3 at, Color colour) {
            GameObject* o = ui::CreateUIObject(name);
            o->AddComponent<ui::Canvas>()->SetRenderMode(ui::RenderMode::WorldSpace);
            ui::RequireRect(o)->SetSizeDelta(Vector2(200, 200));
            o->transform().SetPosition(at);
            o->transform().SetLocalScale(Vector3(0.01f));
            ui::AddImage(ui::CreateStretched("Face", o), nullptr, colour, false);
        };
        // Its centre outside the view's left edge, a sliver of it inside.
        panel("Edge", {-8.8f, 1.6f, 5}, Color(0.9f, 0.1f, 0.1f, 1));
        // Behind the camera until it turns round.
        panel("Behind", {0, 1.6f, -8}, Color(0.1f, 0.9f, 0.1f, 1));
        AddEyeCamera();
    });
    Frames(3);
    auto img = Capture();
    for (int x = 2; x < 20; x += 4) {
        Rgb p = At(img, x, 360);
        EXPECT_TRUE(p.r > 150 && p.g < 60 && p.b < 60) << "edge x " << x << ": " << p.r << "," << p.g << "," << p.b;
    }
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    cam->transform().SetEulerAngles({0, 180, 0});
    Frames(1);
    auto turned = Capture();
    Rgb behind = PixelOf(turned, *cam, {0, 1.6f, -8});
    EXPECT_TRUE(behind.g > 150 && behind.r < 60) << behind.r << "," << behind.g << "," << behind.b;
}

// Objects that keep still are drawn merged; each kind of change must still show in the
// next frame, and the merged picture must be the one drawn object by object.
TEST_F(DesktopTest, StillObjectsDrawnTogetherShowEveryChange) {
    REQUIRE_DISPLAY();
    std::shared_ptr<Material> blue;
    std::shared_ptr<Mesh> bent;
    app.engine().LoadScene("Still", [&](Scene&) {
        LightingSettings::Current().SetAmbientLight(Color(0.35f, 0.35f, 0.35f, 1));
        auto* floor = CreatePrimitive(PrimitiveType::Box, "Floor", nullptr, CreateMaterial("Floor", Color(0.6f, 0.6f, 0.6f, 1)));
        floor->transform().SetLocalScale({30, 0.1f, 30});
        floor->transform().SetPosition({0, -0.05f, 10});
        auto red = CreateMaterial("Red", Color(0.95f, 0.1f, 0.1f, 1));
        CreatePrimitive(PrimitiveType::Box, "Red", nullptr, red)->transform().SetPosition({-3, 1, 5});
        // A product: a body and a cap, round parts of one object.
        auto* product = GameObject::Create("Product");
        product->transform().SetPosition({0, 1, 5});
        CreatePrimitive(PrimitiveType::Cylinder, "Body", product, CreateMaterial("Body", Color(0.1f, 0.85f, 0.1f, 1)))
            ->transform()
            .SetLocalScale({0.8f, 0.5f, 0.8f});
        auto* cap = CreatePrimitive(PrimitiveType::Sphere, "Cap", product, CreateMaterial("Cap", Color(0.1f, 0.85f, 0.1f, 1)));
        cap->transform().SetLocalPosition({0, 0.5f, 0});
        cap->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
        blue = CreateMaterial("Blue", Color(0.1f, 0.2f, 0.95f, 1));
        CreatePrimitive(PrimitiveType::Box, "Blue", nullptr, blue)->transform().SetPosition({1.6f, 1, 5});
        const auto& box = Mesh::Primitive(PrimitiveType::Box);
        bent = Mesh::Create("Bent", box->vertices(), box->indices());
        auto* yellow = CreatePrimitive(PrimitiveType::Box, "Yellow", nullptr, CreateMaterial("Yellow", Color(0.95f, 0.9f, 0.1f, 1)));
        yellow->GetComponent<MeshFilter>()->SetMesh(bent);
        yellow->transform().SetPosition({3.2f, 1, 5});
        AddSun({50, 20, 0});
        AddEyeCamera();
    });
    Frames(3);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    auto pixel = [&](const desktop::FrameImage& img, Vector3 world) { return PixelOf(img, *cam, world); };
    auto isRed = [](Rgb p) { return p.r > 120 && p.g < 60 && p.b < 60; };
    auto isGreen = [](Rgb p) { return p.g > 100 && p.r < 60 && p.b < 60; };
    auto isBlue = [](Rgb p) { return p.b > 120 && p.r < 60; };
    auto isYellow = [](Rgb p) { return p.r > 120 && p.g > 110 && p.b < 60; };
    auto isMagenta = [](Rgb p) { return p.r > 120 && p.b > 120 && p.g < 60; };
    const auto drawnOneByOne = Capture();
    Frames(100);
    const auto merged = Capture();
    int differ = 0;
    for (int y = 0; y < merged.height; ++y)
        for (int x = 0; x < merged.width; ++x) {
            const Rgb a = At(drawnOneByOne, x, y), b = At(merged, x, y);
            if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 8) ++differ;
        }
    EXPECT_LT(differ, merged.width * merged.height / 500) << "pixels that differ once merged";
    EXPECT_TRUE(isRed(pixel(merged, {-3, 1, 4.5f})));
    EXPECT_TRUE(isGreen(pixel(merged, {0, 1, 4.6f})));
    EXPECT_TRUE(isBlue(pixel(merged, {1.6f, 1, 4.5f})));
    EXPECT_TRUE(isYellow(pixel(merged, {3.2f, 1, 4.5f})));

    auto* red = app.engine().FindObject("Red");
    red->transform().SetPosition({-3, 2.6f, 5});
    blue->SetColor(COLOR_PROPERTY, Color(0.9f, 0.1f, 0.9f, 1));
    app.engine().FindObject("Product")->SetActive(false);
    auto vertices = bent->vertices();
    for (auto& v : vertices) v.position.y += 1.6f;
    bent->SetGeometry(vertices, bent->indices());
    auto changed = Capture();
    EXPECT_TRUE(isRed(pixel(changed, {-3, 2.6f, 4.5f})));
    EXPECT_FALSE(isRed(pixel(changed, {-3, 1, 4.5f})));
    EXPECT_FALSE(isGreen(pixel(changed, {0, 1, 4.6f})));
    EXPECT_TRUE(isMagenta(pixel(changed, {1.6f, 1, 4.5f})));
    EXPECT_TRUE(isYellow(pixel(changed, {3.2f, 2.6f, 4.5f})));
    EXPECT_FALSE(isYellow(pixel(changed, {3.2f, 1, 4.5f})));

    // Still again for long, they are merged again where they now are; then a renderer
    // turned off, an object destroyed and a new one in a merged place.
    Frames(100);
    auto again = Capture();
    EXPECT_TRUE(isRed(pixel(again, {-3, 2.6f, 4.5f})));
    EXPECT_TRUE(isMagenta(pixel(again, {1.6f, 1, 4.5f})));
    EXPECT_TRUE(isYellow(pixel(again, {3.2f, 2.6f, 4.5f})));
    app.engine().FindObject("Blue")->GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject::Destroy(red);
    CreatePrimitive(PrimitiveType::Box, "New", nullptr, CreateMaterial("New", Color(0.1f, 0.85f, 0.1f, 1)))->transform().SetPosition({0, 1, 5});
    Frames(1);
    auto last = Capture();
    EXPECT_FALSE(isMagenta(pixel(last, {1.6f, 1, 4.5f})));
    EXPECT_FALSE(isRed(pixel(last, {-3, 2.6f, 4.5f})));
    EXPECT_TRUE(isGreen(pixel(last, {0, 1, 4.5f})));
}

TEST_F(DesktopTest, MouseClickReachesTheButtonListener) {
    REQUIRE_DISPLAY();
    app.engine().LoadScene("Demo", app::BuildDemoScene);
    Frames(2);
    GameObject* button = app.engine().FindObject("Panel Button");
    ASSERT_TRUE(button);
    int clicks = 0;
    button->GetComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
    // The button sits 20 px in from the panel's left and 18 px up from its bottom (24 + 250 px from the top).
    PushMouse(SDL_MOUSEMOTION, 120, 230);
    PushMouse(SDL_MOUSEBUTTONDOWN, 120, 230);
    Frames(2);
    PushMouse(SDL_MOUSEBUTTONUP, 120, 230);
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(app.engine().FindObject("Panel"));  // the demo's listener closed it

    // A click beside the UI reaches no button.
    PushMouse(SDL_MOUSEBUTTONDOWN, 900, 600);
    Frames(1);
    PushMouse(SDL_MOUSEBUTTONUP, 900, 600);
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopTest, EscapeClosesTheDemoPanel) {
    REQUIRE_DISPLAY();
    app.engine().LoadScene("Demo", app::BuildDemoScene);
    Frames(2);
    ASSERT_TRUE(app.engine().FindObject("Panel"));
    PushKey(SDL_SCANCODE_ESCAPE, true);
    Frames(2);
    PushKey(SDL_SCANCODE_ESCAPE, false);
    Frames(1);
    EXPECT_FALSE(app.engine().FindObject("Panel"));
}

TEST_F(DesktopTest, HoldingWWalksTheDemoPlayerForward) {
    REQUIRE_DISPLAY();
    app.engine().LoadScene("Demo", app::BuildDemoScene);
    Frames(3);
    GameObject* player = app.engine().FindObject("Player");
    ASSERT_TRUE(player);
    const Vector3 start = player->transform().position();
    PushKey(SDL_SCANCODE_W, true);
    Frames(31);
    const Vector3 moved = player->transform().position();
    EXPECT_NEAR(moved.z - start.z, app::DemoPlayer::SPEED * 30 / 60.0f, 0.11f);
    EXPECT_NEAR(moved.x, start.x, 1e-4f);
    PushKey(SDL_SCANCODE_W, false);
    Frames(2);
    const Vector3 stopped = player->transform().position();
    Frames(10);
    EXPECT_EQ(player->transform().position(), stopped);
}

TEST_F(DesktopTest, WindowEventsRaiseFocusAndPauseAndClosingQuitsInOrder) {
    REQUIRE_DISPLAY();
    Recorder::Log().clear();
    GameObject::Create("Rec")->AddComponent<Recorder>();
    Frames(1);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    Frames(1);
    EXPECT_TRUE(app.engine().IsPaused());
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    Frames(1);
    EXPECT_FALSE(app.engine().IsPaused());
    EXPECT_EQ(Recorder::Log(), (std::vector<std::string>{"unfocus", "focus", "pause", "resume"}));

    Recorder::Log().clear();
    const std::string prefs = app.engine().GamePreferences().FilePath();
    Push(SDL_QUIT);
    EXPECT_FALSE(backend->RunFrame());
    EXPECT_TRUE(backend->windowClosed());
    EXPECT_TRUE(app.engine().HasQuit());
    EXPECT_EQ(Recorder::Log(), (std::vector<std::string>{"unfocus", "pause", "destroy"}));
    std::ifstream in(prefs);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("written before teardown"), std::string::npos);
    EXPECT_FALSE(backend->RunFrame());
}

TEST_F(DesktopTest, FingersBecomeTouchesInPixelsFromTheBottomLeft) {
    REQUIRE_DISPLAY();
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 320, 0.5f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 540, 0.5f);
    EXPECT_TRUE(Input::GetMouseButton(0));  // the first touch is the primary pointer
    e.type = SDL_FINGERUP;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(DesktopSound, WithoutASoundCardTheOutputFallsBackToSilence) {
    REQUIRE_DISPLAY();
    Headless app;
    desktop::BackendOptions o;
    o.fixedDelta = 1.0f / 60.0f;
    o.unpaced = true;
    desktop::Backend backend(app.engine(), o);
    EXPECT_STRNE(backend.audioDriver(), "none");  // a real device, else SDL's silent dummy driver
    auto* src = GameObject::Create("Music")->AddComponent<AudioSource>();
    src->SetClip(AudioClip::FromFloat("tone", 22050, std::vector<float>(22050, 0.2f)));
    src->Play();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(backend.RunFrame());
}

TEST(DesktopProgram, WritesAScreenshotOfTheRequestedSizeAndQuits) {
    REQUIRE_DISPLAY();
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lumaro-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path shot = dir / "shot.png";
    std::string cmd = std::string(LUMARO_EXE) + " --window 640x360 --frames 4 --data-dir '" + (dir / "data").string() +
                      "' --screenshot '" + shot.string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 13) colours.insert(px[i * 4] << 16 | px[i * 4 + 1] << 8 | px[i * 4 + 2]);
    EXPECT_GT(colours.size(), 30u);
    stbi_image_free(px);
    std::ifstream log(dir / "log.txt");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("lumaro: desktop run"), std::string::npos) << text;
    EXPECT_NE(text.find("lumaro: quit after 4 frames"), std::string::npos) << text;
    fs::remove_all(dir);
}

}  // namespace
