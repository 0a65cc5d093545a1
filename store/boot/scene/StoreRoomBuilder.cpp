/*
 * Builds the store room from the layout's "storeRoom" section. The floor's centre and size give
 * the inner edges, and walls, glass, door point, mat, trim and ceiling are all placed from those.
 * The front wall alone goes through WallAlongX, which leaves gaps for the door and windows. The
 * decor is added last, before a pass over the whole room's renderers.
 */
#include <algorithm>
#include <vector>

#include "platform/engine/rendering/Mesh.h"
#include "store/boot/scene/SceneBuilder.h"

namespace LumaroSimulator::Scripts::Runtime::StoreScene {
namespace {

// bottom is counted from the floor at y 0, and height from bottom upward.
struct Opening {
    float centerX, width, bottom, height;
};

// One wall along X at depth z, from x0 to x1, with openings cut out of it.
void WallAlongX(SceneBuilder& b, engine::GameObject* parent, const std::string& name, float x0, float x1, float z, float height,
                float thickness, const engine::Color& color, std::vector<Opening> openings) {
    // The sweep below runs from x0 towards x1, so the openings must come in that order whatever
    // order the layout lists them in.
    std::sort(openings.begin(), openings.end(), [](const Opening& a, const Opening& o) { return a.centerX < o.centerX; });
    float x = x0;
    int part = 0;
    auto piece = [&](float from, float to, float y0, float y1) {
        // Drops empty pieces, such as the one under a door, whose bottom is 0. The part number
        // only advances for pieces that are built.
        if (to - from < 1e-3f || y1 - y0 < 1e-3f) return;
        b.Block(parent, name + "_" + std::to_string(part++), {(from + to) / 2, (y0 + y1) / 2, z}, {to - from, y1 - y0, thickness}, color);
    };
    // For a wall from 0 to 10, 3 high, and a door at centre 4, 2 wide and 2 high, the pieces are 0
    // to 3 at full height, 3 to 5 from y 2 to 3, and 5 to 10 at full height.
    for (const auto& o : openings) {
        float left = o.centerX - o.width / 2, right = o.centerX + o.width / 2;
        piece(x, left, 0, height);
        piece(left, right, 0, o.bottom);
        piece(left, right, o.bottom + o.height, height);
        x = right;
    }
    piece(x, x1, 0, height);
}

}  // namespace

// The store room: floor, ceiling edge trim, four walls with the door and windows, and its decor.
void BuildStoreRoom(SceneBuilder& b) {
    const auto& s = b.Layout().Section("storeRoom");
    auto* root = b.Area("StoreRoom");
    auto* floor = b.Block(root, "Floor", s.at("floor"), "GroundInStore");
    b.Record("Floor", floor);

    engine::Vector3 fc = StoreLayout::Vec3(s.at("floor").at("center"));
    engine::Vector3 fs = StoreLayout::Vec3(s.at("floor").at("size"));
    float x0 = fc.x - fs.x / 2, x1 = fc.x + fs.x / 2, z0 = fc.z - fs.z / 2, z1 = fc.z + fs.z / 2;
    float h = s.at("ceilingHeight").get<float>();
    float t = s.at("wallThickness").get<float>();
    engine::Color wall = StoreLayout::Colour(s.at("wallColor"));
    engine::Color trim = StoreLayout::Colour(s.at("trimColor"));

    auto* walls = engine::GameObject::Create("Walls", root);
    // Walls stand outside the floor's edges. This one is longer by t at each end to close the
    // corners, so the side walls need only the floor's depth.
    b.Block(walls, "BackWall", {fc.x, h / 2, z0 - t / 2}, {fs.x + 2 * t, h, t}, wall);
    b.Block(walls, "WestWall", {x0 - t / 2, h / 2, fc.z}, {t, h, fs.z}, wall);
    b.Block(walls, "EastWall", {x1 + t / 2, h / 2, fc.z}, {t, h, fs.z}, wall);

    std::vector<Opening> openings;
    const auto& door = s.at("door");
    openings.push_back({door.at("centerX").get<float>(), door.at("width").get<float>(), 0.0f, door.at("height").get<float>()});
    for (const auto& w : s.at("windows"))
        openings.push_back({w.at("centerX").get<float>(), w.at("width").get<float>(), w.at("bottom").get<float>(), w.at("height").get<float>()});
    WallAlongX(b, walls, "FrontWall", x0 - t, x1 + t, z1 + t / 2, h, t, wall, openings);

    auto* glass = engine::GameObject::Create("Windows", root);
    int i = 0;
    for (const auto& w : s.at("windows")) {
        float cx = w.at("centerX").get<float>(), width = w.at("width").get<float>();
        float bottom = w.at("bottom").get<float>(), height = w.at("height").get<float>();
        b.Block(glass, "Window_" + std::to_string(i++), {cx, bottom + height / 2, z1 + t / 2}, {width, height, 0.04f},
                {0.70f, 0.85f, 0.95f, 0.35f});
    }
    auto* doorObject = b.Point(root, "Door", {door.at("centerX").get<float>(), 0, z1 + t / 2});
    b.Record("Door", doorObject);
    // Centred at half its 0.01 thickness, the mat rests on y 0.
    b.Block(root, "DoorMat", {door.at("centerX").get<float>(), 0.005f, z1 - 0.6f}, {door.at("width").get<float>(), 0.01f, 1.0f},
            {0.35f, 0.25f, 0.30f}, "GroundInStore", false);
    b.Block(root, "Trim", {fc.x, h - 0.1f, z0 + 0.02f}, {fs.x, 0.2f, 0.04f}, trim, "Default", false);
    // The slab is 0.1 thick and centred 0.05 above h, so its underside meets the wall tops.
    b.Block(root, "Ceiling", {fc.x, h + 0.05f, fc.z}, {fs.x + 2 * t, 0.1f, fs.z + 2 * t}, {0.97f, 0.96f, 0.95f});

    // Must come before the shadow loop, which only reaches renderers already under root.
    BuildStoreDecor(b, root);

    // The room is lit as if by its own lamps: the shell casts no shadow into it.
    for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true)) r->SetCastShadows(false);
}

}  // namespace LumaroSimulator::Scripts::Runtime::StoreScene
