#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/rendering/SpriteRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIBuild.h"
#include "store/boot/scene/SceneBuilder.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The shop's palette beside the layout's colours.
constexpr Color GROUT{0.40f, 0.34f, 0.34f, 1};
constexpr Color FRAME_WHITE{0.97f, 0.96f, 0.95f, 1};
constexpr Color LAMP_LIGHT{1.0f, 0.98f, 0.90f, 1};
constexpr Color LAMP_RIM{0.82f, 0.80f, 0.78f, 1};
constexpr Color SIGN_BOARD{0.45f, 0.16f, 0.32f, 1};
constexpr Color SIGN_INK{1.0f, 0.93f, 0.96f, 1};
constexpr Color SIGN_GOLD{0.96f, 0.80f, 0.45f, 1};

// A square-tiled floor texture: `columns` x `rows` tiles of two colours in a checker,
// with grout lines between them.
std::shared_ptr<engine::Texture2D> TileTexture(int columns, int rows, const Color& a, const Color& b) {
    constexpr int TILE = 24;
    auto tex = std::make_shared<engine::Texture2D>("FloorTiles", columns * TILE, rows * TILE);
    for (int y = 0; y < rows * TILE; ++y)
        for (int x = 0; x < columns * TILE; ++x) {
            const int tx = x / TILE, ty = y / TILE, ix = x % TILE, iy = y % TILE;
            const bool grout = ix == 0 || iy == 0;
            Color c = (tx + ty) % 2 == 0 ? a : b;
            // a faint sheen towards each tile's middle
            const float d = std::hypot(static_cast<float>(ix) - TILE / 2.0f, static_cast<float>(iy) - TILE / 2.0f) / TILE;
            const float sheen = 1.03f - 0.06f * d;
            c = Color(c.r * sheen, c.g * sheen, c.b * sheen, 1);
            tex->SetPixel(x, y, grout ? GROUT : c);
        }
    tex->Apply();
    return tex;
}

// A world-space text, `width` x `height` metres, its face towards -z of its object.
engine::ui::Text* WorldLabel(GameObject* parent, const std::string& name, const Vector3& localCentre, Vector2 size, const std::string& text,
                             float fontSize, const Color& colour) {
    constexpr float UNITS_PER_PIXEL = 0.004f;
    GameObject* o = engine::ui::CreateUIObject(name, parent);
    o->AddComponent<engine::ui::Canvas>()->SetRenderMode(engine::ui::RenderMode::WorldSpace);
    engine::ui::RequireRect(o)->SetSizeDelta(size / UNITS_PER_PIXEL);
    o->transform().SetLocalPosition(localCentre);
    o->transform().SetLocalScale(Vector3(UNITS_PER_PIXEL));
    return engine::ui::AddText(o, text, fontSize, engine::ui::TextAnchor::MiddleCenter, colour, engine::ui::FontStyle::Bold);
}

// An object whose -z face (where sprites and world texts read) looks along `facing`,
// a horizontal direction.
GameObject* Facing(GameObject* parent, const std::string& name, const Vector3& position, const Vector3& facing) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().SetPosition(position);
    const float yaw = glm::degrees(std::atan2(-facing.x, -facing.z));
    o->transform().SetRotation(engine::math::FromEuler(0, yaw, 0));
    return o;
}

// The picture of a poster: a pastel ground with a product drawn on it.
std::shared_ptr<engine::Sprite> PosterPicture(const std::string& name, const Color& ground, const Color& accent, bool lipstick) {
    engine::SpriteAtlasBuilder b;
    b.AddIcon(name, 128, 192, [&](engine::PixelCanvas& c) {
        c.Fill(ground);
        c.FillCircle(64, 112, 50, accent.WithAlpha(0.35f));
        if (lipstick) {
            c.FillRoundedRect(44, 40, 40, 50, 4, Color(0.85f, 0.70f, 0.35f));  // the gold case
            c.FillRect(48, 90, 32, 34, accent);                                // the bullet
            c.FillTriangle({48, 124}, {80, 124}, {80, 146}, accent);
        } else {
            c.FillRoundedRect(40, 40, 48, 80, 12, accent);                  // a bottle
            c.FillRect(56, 120, 16, 14, Color(0.95f, 0.95f, 0.95f));        // its neck
            c.FillRoundedRect(50, 134, 28, 18, 4, Color(0.25f, 0.22f, 0.28f));  // the cap
            c.FillRoundedRect(48, 62, 32, 26, 4, Color(1, 1, 1, 0.85f));    // the label
        }
        for (int x = 0; x < 128; ++x)
            for (int t = 0; t < 4; ++t) {
                c.Blend(x, t, FRAME_WHITE);
                c.Blend(x, 191 - t, FRAME_WHITE);
            }
        for (int y = 0; y < 192; ++y)
            for (int t = 0; t < 4; ++t) {
                c.Blend(t, y, FRAME_WHITE);
                c.Blend(127 - t, y, FRAME_WHITE);
            }
    });
    return b.Build(name + "Atlas")->GetSprite(name);
}

void Poster(GameObject* parent, const std::string& name, const Vector3& wallPoint, const Vector3& intoRoom, const Color& ground,
            const Color& accent, bool lipstick, const std::string& caption) {
    GameObject* o = Facing(parent, name, wallPoint + intoRoom * 0.015f, intoRoom);
    auto* picture = o->AddComponent<engine::SpriteRenderer>();
    picture->SetSprite(PosterPicture(name, ground, accent, lipstick));
    picture->SetSize({0.9f, 1.35f});
    picture->SetColor(Color(0.92f, 0.92f, 0.92f));  // unlit: a touch dimmer than a lamp
    WorldLabel(o, "Caption", {0, -0.48f, -0.005f}, {0.8f, 0.22f}, caption, 30, Color(0.30f, 0.12f, 0.22f));
}

}  // namespace

// What makes the room a beauty shop: tiled floor, two-tone walls, ceiling lamps,
// window frames, the shop's sign inside and out, posters. Nothing here is solid.
void BuildStoreDecor(SceneBuilder& b, GameObject* room) {
    const auto& s = b.Layout().Section("storeRoom");
    const auto& d = s.at("decor");
    const Vector3 fc = StoreLayout::Vec3(s.at("floor").at("center"));
    const Vector3 fs = StoreLayout::Vec3(s.at("floor").at("size"));
    const float x0 = fc.x - fs.x / 2, x1 = fc.x + fs.x / 2, z0 = fc.z - fs.z / 2, z1 = fc.z + fs.z / 2;
    const float h = s.at("ceilingHeight").get<float>();
    const float t = s.at("wallThickness").get<float>();
    auto* decor = GameObject::Create("Decor", room);

    // The floor's tiles: the box's top face runs its texture's width along z.
    const float tile = d.at("tileSize").get<float>();
    const int along = std::max(1, static_cast<int>(std::lround(fs.z / tile))), across = std::max(1, static_cast<int>(std::lround(fs.x / tile)));
    if (auto* floor = b.Find("Floor"))
        if (auto* r = floor->GetComponent<engine::MeshRenderer>())
            r->SetSharedMaterial(engine::CreateMaterial(
                "FloorTiles", Color::white(), TileTexture(along, across, StoreLayout::Colour(d.at("tileA")), StoreLayout::Colour(d.at("tileB")))));

    // A darker band below the chair rail on the back and side walls.
    const float band = d.at("wainscotHeight").get<float>();
    const Color wainscot = StoreLayout::Colour(d.at("wainscotColor"));
    const float inset = 0.012f;
    b.Block(decor, "Wainscot_Back", {fc.x, band / 2, z0 + inset}, {fs.x, band, 0.02f}, wainscot, "Default", false);
    b.Block(decor, "Wainscot_West", {x0 + inset, band / 2, fc.z}, {0.02f, band, fs.z}, wainscot, "Default", false);
    b.Block(decor, "Wainscot_East", {x1 - inset, band / 2, fc.z}, {0.02f, band, fs.z}, wainscot, "Default", false);
    b.Block(decor, "Rail_Back", {fc.x, band, z0 + 2 * inset}, {fs.x, 0.05f, 0.03f}, FRAME_WHITE, "Default", false);
    b.Block(decor, "Rail_West", {x0 + 2 * inset, band, fc.z}, {0.03f, 0.05f, fs.z}, FRAME_WHITE, "Default", false);
    b.Block(decor, "Rail_East", {x1 - 2 * inset, band, fc.z}, {0.03f, 0.05f, fs.z}, FRAME_WHITE, "Default", false);

    // The ceiling reads as lit by its lamps, whatever the sun does.
    auto* ceiling = GameObject::Create("CeilingLight", decor);
    ceiling->transform().SetPosition({fc.x, h - 0.002f, fc.z});
    ceiling->transform().SetRotation(engine::math::FromEuler(-90, 0, 0));
    auto* ceilingPanel = ceiling->AddComponent<engine::SpriteRenderer>();
    ceilingPanel->SetSize({fs.x, fs.z});
    ceilingPanel->SetColor(StoreLayout::Colour(d.at("ceilingColor")));
    ceilingPanel->SetSortingOrder(-1);  // under the lamps

    // Ceiling lamps: glowing panels in light frames.
    auto* lamps = GameObject::Create("CeilingLamps", decor);
    int n = 0;
    for (const auto& p : d.at("lamps")) {
        const Vector2 at = StoreLayout::Vec2(p);
        b.Block(lamps, "LampRim_" + std::to_string(n), {at.x, h - 0.02f, at.y}, {1.5f, 0.04f, 0.5f}, LAMP_RIM, "Default", false);
        auto* glow = GameObject::Create("Lamp_" + std::to_string(n++), lamps);
        glow->transform().SetPosition({at.x, h - 0.045f, at.y});
        glow->transform().SetRotation(engine::math::FromEuler(-90, 0, 0));  // facing down
        auto* panel = glow->AddComponent<engine::SpriteRenderer>();
        panel->SetSize({1.35f, 0.38f});
        panel->SetColor(LAMP_LIGHT);
    }

    // Window frames: sill, head, jambs and a middle bar, through the wall's depth.
    int w = 0;
    for (const auto& win : s.at("windows")) {
        const float cx = win.at("centerX").get<float>(), width = win.at("width").get<float>();
        const float bottom = win.at("bottom").get<float>(), height = win.at("height").get<float>();
        const float z = z1 + t / 2, depth = t + 0.06f, bar = 0.07f;
        const std::string k = std::to_string(w++);
        b.Block(decor, "WindowSill_" + k, {cx, bottom - bar / 2, z}, {width + 2 * bar, bar, depth + 0.08f}, FRAME_WHITE, "Default", false);
        b.Block(decor, "WindowHead_" + k, {cx, bottom + height + bar / 2, z}, {width + 2 * bar, bar, depth}, FRAME_WHITE, "Default", false);
        b.Block(decor, "WindowJambL_" + k, {cx - width / 2 - bar / 2, bottom + height / 2, z}, {bar, height, depth}, FRAME_WHITE, "Default", false);
        b.Block(decor, "WindowJambR_" + k, {cx + width / 2 + bar / 2, bottom + height / 2, z}, {bar, height, depth}, FRAME_WHITE, "Default", false);
        b.Block(decor, "WindowBar_" + k, {cx, bottom + height / 2, z}, {0.04f, height, 0.05f}, FRAME_WHITE, "Default", false);
    }

    // The shop's sign over the door, facing the street, and its twin on the back wall.
    const auto& sign = d.at("sign");
    const std::string name = sign.at("text").get<std::string>(), tagline = sign.at("tagline").get<std::string>();
    const float doorX = s.at("door").at("centerX").get<float>();
    const float outsideY = sign.at("outsideHeight").get<float>();
    b.Block(decor, "ShopSignBoard", {doorX, outsideY, z1 + t + 0.04f}, {4.2f, 0.8f, 0.08f}, SIGN_BOARD, "Default", false);
    auto* outside = Facing(decor, "ShopSign", {doorX, outsideY, z1 + t + 0.085f}, {0, 0, 1});
    WorldLabel(outside, "Name", {0, 0.1f, 0}, {4.0f, 0.5f}, name, 100, SIGN_INK);
    WorldLabel(outside, "Tagline", {0, -0.25f, 0}, {4.0f, 0.2f}, tagline, 36, SIGN_GOLD);

    const Vector2 inside = StoreLayout::Vec2(sign.at("inside"));  // x and height on the back wall
    b.Block(decor, "BackSignBoard", {inside.x, inside.y, z0 + 0.04f}, {3.0f, 0.62f, 0.05f}, SIGN_BOARD, "Default", false);
    auto* back = Facing(decor, "BackSign", {inside.x, inside.y, z0 + 0.07f}, {0, 0, 1});
    WorldLabel(back, "Name", {0, 0.07f, 0}, {2.9f, 0.4f}, name, 80, SIGN_INK);
    WorldLabel(back, "Tagline", {0, -0.2f, 0}, {2.9f, 0.16f}, tagline, 30, SIGN_GOLD);

    // Posters on the side walls.
    int i = 0;
    for (const auto& p : d.at("posters")) {
        const bool west = p.at("wall").get<std::string>() == "west";
        const float z = p.at("z").get<float>(), y = p.at("y").get<float>();
        const Vector3 wall = west ? Vector3(x0, y, z) : Vector3(x1, y, z);
        Poster(decor, "Poster_" + std::to_string(i++), wall, west ? Vector3(1, 0, 0) : Vector3(-1, 0, 0), StoreLayout::Colour(p.at("ground")),
               StoreLayout::Colour(p.at("accent")), p.at("lipstick").get<bool>(), p.at("caption").get<std::string>());
    }

    for (auto* r : decor->GetComponentsInChildren<engine::MeshRenderer>(true)) r->SetCastShadows(false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
