/*
 * Builds the racks and the shelf price tag out of primitives, world-space canvases and colliders,
 * and registers the builders under their template names. A rack is built in root space with the
 * origin at floor level and the front toward -z: first the visible parts, then the shelves, then
 * the colliders, the floor area and the customer points. The parts are collected on the way and
 * handed to the rack component near the end, and the components that need injection are listed
 * last. Most positions derive from RackMeasures, so a new size there moves the parts along with
 * it.
 */
#include "store/racks/RacksTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/injection/InjectableBehaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/rendering/Outline.h"
#include "platform/engine/rendering/SpriteRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIBuild.h"
#include "platform/engine/ui/Graphic.h"
#include "store/placement/RestrictedAreaView.h"
#include "store/customers/CustomerActionController.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/prices/ShelfPriceView.h"
#include "store/racks/RackHighlightable.h"
#include "store/racks/RackView.h"
#include "store/customers/RackNpcTargetView.h"
#include "store/shelves/ShelfView.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// The racks' palette: a light frame, and boards and header in the colour of the kind.
struct RackPalette {
    // The frame colour also covers the shelf boards, while board colours the back panel. Accent is
    // for the plinth, the header and the lips, and label for the header text.
    Color frame, board, accent, label;
    const char* title;
};
// Ids other than 24 and 25 fall back to the hygiene look. The palettes are static, so the returned
// reference stays valid.
const RackPalette& PaletteFor(int id) {
    static const RackPalette HYGIENE{{0.95f, 0.97f, 0.98f, 1}, {0.62f, 0.86f, 0.86f, 1}, {0.28f, 0.66f, 0.70f, 1}, Color::white(), "HYGIENE"};
    static const RackPalette MAKEUP{{0.98f, 0.95f, 0.96f, 1}, {0.95f, 0.72f, 0.80f, 1}, {0.82f, 0.38f, 0.56f, 1}, Color::white(), "MAKE UP"};
    static const RackPalette TOOLS{{0.96f, 0.95f, 0.98f, 1}, {0.76f, 0.72f, 0.92f, 1}, {0.46f, 0.40f, 0.72f, 1}, Color::white(), "TOOLS"};
    return id == 24 ? MAKEUP : id == 25 ? TOOLS : HYGIENE;
}
constexpr Color MOVE_OK{0.35f, 0.62f, 1.0f, 1}, MOVE_BLOCKED{1.0f, 0.32f, 0.32f, 1};
constexpr Color TAG_BACK{1, 1, 1, 1}, TAG_EDGE{0.98f, 0.82f, 0.30f, 1}, TAG_TEXT{0.10f, 0.10f, 0.14f, 1};

// Gives a layer's index, as SetLayer wants it, not a bit mask as in the overlap tests.
int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }

// Centre and size are in the parent's space. The layer is copied from the parent, so the parent
// must have its layer set before its parts are made.
engine::MeshRenderer* Part(GameObject* parent, const std::string& name, engine::PrimitiveType shape, const Vector3& centre, const Vector3& size,
                           const Color& colour) {
    GameObject* o = engine::CreatePrimitive(shape, name, parent, engine::CreateMaterial(name, colour));
    o->transform().SetLocalPosition(centre);
    o->transform().SetLocalScale(size);
    o->SetLayer(parent->layer());
    return o->GetComponent<engine::MeshRenderer>();
}

// A world-space text on the -z face of its parent, `width` x `height` world units.
engine::ui::Text* WorldText(GameObject* parent, const std::string& name, const Vector3& centre, float width, float height,
                            const std::string& content, float fontSize, const Color& colour) {
    // The rect is laid out in pixels and scaled back down: a text 0.19 wide gets 95 pixels, and 95
    // x 0.002 is 0.19 again. Font sizes are therefore in these pixels, not in world units.
    constexpr float UNITS_PER_PIXEL = 0.002f;
    GameObject* o = engine::ui::CreateUIObject(name, parent);
    auto* canvas = o->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::WorldSpace);
    auto* rect = engine::ui::RequireRect(o);
    rect->SetSizeDelta({width / UNITS_PER_PIXEL, height / UNITS_PER_PIXEL});
    o->transform().SetLocalPosition(centre);
    o->transform().SetLocalScale(Vector3(UNITS_PER_PIXEL));
    auto* text = engine::ui::AddText(o, content, fontSize, engine::ui::TextAnchor::MiddleCenter, colour, engine::ui::FontStyle::Bold);
    return text;
}

void BuildRack(GameObject& root, int id) {
    using M = RackMeasures;
    const RackPalette& p = PaletteFor(id);
    // Has to come before any Part call, since the parts take over the root's layer.
    root.SetLayer(Layer("Rack"));
    auto* rack = root.AddComponent<RackView>();
    // The outline starts off, with no width, and the highlight component is given it to control.
    root.AddComponent<engine::Outline>()->SetWidth(0);
    root.GetComponent<engine::Outline>()->SetEnabled(false);
    root.AddComponent<RackHighlightable>()->SetOutline(root.GetComponent<engine::Outline>());

    const float W = M::WIDTH, H = M::HEIGHT, D = M::DEPTH;
    std::vector<engine::MeshRenderer*> renderers;
    auto add = [&](engine::MeshRenderer* r) { renderers.push_back(r); };
    // Frame: two sides, the back, the plinth and the top with its header sign.
    add(Part(&root, "SideLeft", engine::PrimitiveType::Box, {-W / 2 + 0.03f, H / 2, 0}, {0.06f, H, D}, p.frame));
    add(Part(&root, "SideRight", engine::PrimitiveType::Box, {W / 2 - 0.03f, H / 2, 0}, {0.06f, H, D}, p.frame));
    // The width less 0.12 fits between the two side panels of 0.06 each.
    add(Part(&root, "Back", engine::PrimitiveType::Box, {0, H / 2, D / 2 - 0.015f}, {W - 0.12f, H, 0.03f}, p.board));
    add(Part(&root, "Plinth", engine::PrimitiveType::Box, {0, 0.05f, -0.01f}, {W - 0.12f, 0.1f, D - 0.04f}, p.accent));
    add(Part(&root, "Top", engine::PrimitiveType::Box, {0, H - 0.02f, 0}, {W, 0.04f, D}, p.frame));
    add(Part(&root, "Header", engine::PrimitiveType::Box, {0, H + 0.13f, D / 2 - 0.05f}, {W * 0.7f, 0.26f, 0.04f}, p.accent));
    // The last renderer is the header, and its parent is the root. Hanging the label there keeps
    // the header's uneven scale from stretching the text. The header's front face lies at z = 0.18
    // and the label at 0.175, just before it.
    WorldText(renderers.back()->gameObject()->parent(), "HeaderLabel", {0, H + 0.13f, D / 2 - 0.075f}, W * 0.66f, 0.22f, p.title, 72, p.label);

    // Shelves: a board each, with a lip in the accent colour, and the shelf above it.
    std::vector<ShelfView*> shelves;
    // Comes to 1.74 x 0.39 x 0.42 with the present measures.
    const Vector3 shelfSize = M::ShelfSize();
    for (int i = 0; i < M::SHELF_COUNT; ++i) {
        // The height of the board's top face: 0.14, 0.58, 1.02 and 1.46. The board is centred half
        // its thickness lower so that products stand exactly at y.
        const float y = M::ShelfY(i);
        add(Part(&root, "Board_" + std::to_string(i), engine::PrimitiveType::Box, {0, y - M::BOARD_THICKNESS / 2, -0.01f},
                 {W - 0.12f, M::BOARD_THICKNESS, D - 0.04f}, p.frame));
        add(Part(&root, "Lip_" + std::to_string(i), engine::PrimitiveType::Box, {0, y - 0.03f, -D / 2 + 0.02f}, {W - 0.12f, 0.06f, 0.015f},
                 p.accent));
        GameObject* shelfObject = GameObject::Create("Shelf_" + std::to_string(i), &root);
        shelfObject->SetLayer(Layer("Shelf"));
        // The shelf's origin lies on the board, so heights inside the shelf count up from the
        // surface.
        shelfObject->transform().SetLocalPosition({0, y, -0.01f});
        // Raised by half its height to start at the board. It ends 0.39 up, 0.02 short of the next
        // board's underside at 0.41.
        auto* collider = shelfObject->AddComponent<engine::BoxCollider>(Vector3(0, shelfSize.y / 2, 0), shelfSize);
        collider->SetIsTrigger(true);
        auto* shelf = shelfObject->AddComponent<ShelfView>();
        shelf->SetRackView(rack);
        shelf->SetCollider(collider);
        // Bottom to top. This order becomes the shelf index used for saved products and for what
        // customers take.
        shelves.push_back(shelf);
    }

    // The body box (first collider, the placement test's shape), kept a little behind
    // the front so the price tags stand before it.
    auto* body = root.AddComponent<engine::BoxCollider>(Vector3(0, H / 2, 0.03f), Vector3(W, H, D - 0.06f));
    auto* rigidbody = root.AddComponent<engine::Rigidbody>();
    // The rack is moved through its transform, so neither forces nor gravity may shift it.
    rigidbody->SetIsKinematic(true);
    rigidbody->SetUseGravity(false);

    // Keeps other racks at a distance: wider at the sides and the front, where
    // customers stand.
    GameObject* safe = GameObject::Create("SafeArea", &root);
    safe->SetLayer(Layer("RestrictedArea"));
    // Adds 0.2 at each side and 0.4 in front, and ends flush with the back at z = 0.25, so a rack
    // can stand against a wall. In height it runs from 0.1 to 1.85, clear of the floor.
    auto* safeBox = safe->AddComponent<engine::BoxCollider>(Vector3(0, H / 2, -0.2f), Vector3(W + 0.4f, H - 0.2f, D + 0.4f));
    safeBox->SetIsTrigger(true);

    // The no-go area drawn on the floor around the rack while something is placed.
    constexpr float AREA_UNITS_PER_PIXEL = 0.01f;
    GameObject* area = engine::ui::CreateUIObject("RestrictedArea", &root);
    area->SetLayer(Layer("RestrictedArea"));
    area->AddComponent<engine::ui::Canvas>()->SetRenderMode(engine::ui::RenderMode::WorldSpace);
    auto* areaRect = engine::ui::RequireRect(area);
    // Covers 2.3 x 1.3 world units, or 230 x 130 pixels at this scale. Once laid flat, the rect's
    // height runs along z, from -0.95 to 0.35.
    areaRect->SetSizeDelta({(W + 0.4f) / AREA_UNITS_PER_PIXEL, (D + 0.8f) / AREA_UNITS_PER_PIXEL});
    // Lifted slightly so that the fill does not lie in the same plane as the floor.
    area->transform().SetLocalPosition({0, 0.015f, -0.3f});
    area->transform().SetLocalEulerAngles({90, 0, 0});
    area->transform().SetLocalScale(Vector3(AREA_UNITS_PER_PIXEL));
    auto* areaImage = engine::ui::AddImage(engine::ui::CreateStretched("Fill", area), nullptr, Color(0, 1, 0, 0.45f), false);
    auto* areaCollider = area->AddComponent<engine::BoxCollider>();
    areaCollider->SetIsTrigger(true);
    auto* areaView = area->AddComponent<PlacementModule::RestrictedAreaView>();
    areaView->SetRectTransform(areaRect);
    areaView->SetImages({areaImage});
    areaView->SetCollider(areaCollider);
    // Switched off only after the view has its parts, so a new rack shows no area.
    area->SetActive(false);
    rack->SetRestrictedArea(areaView);

    // Has to follow the last Part call: a part added later would keep its colour during a move.
    rack->SetMeshRenderers(renderers);
    rack->SetPhysics(rigidbody, {body});
    // The null placed material makes the rack put back each part's own colour after a move.
    rack->SetMaterials(engine::CreateMaterial("RackMoving", MOVE_OK), engine::CreateMaterial("RackBlocked", MOVE_BLOCKED), nullptr);
    rack->SetSafeAreaCollider(safeBox);
    rack->SetShelfViews(shelves);

    // Where a customer stands to take products, facing the middle of the shelves.
    GameObject* standPoint = GameObject::Create("CustomerStandPoint", &root);
    // At z = -0.85 the customer stands outside the safe box, which ends at -0.65, but still on the
    // marked floor area.
    standPoint->transform().SetLocalPosition({0, 0, -D / 2 - 0.6f});
    GameObject* lookPoint = GameObject::Create("CustomerLookPoint", &root);
    lookPoint->transform().SetLocalPosition({0, H / 2, 0});
    auto* npcTarget = root.AddComponent<CustomerModule::RackNpcTargetView>();
    npcTarget->SetRackView(rack);
    npcTarget->SetTargetPoints(standPoint, lookPoint);

    auto* marker = root.AddComponent<KorvelInjector::InjectableBehaviour>();
    // A component that takes controllers through injection has to be in this list. The shelves are
    // added one by one since their number comes from the measures.
    std::vector<engine::Component*> inject{rack};
    for (ShelfView* shelf : shelves) inject.push_back(shelf);
    inject.push_back(npcTarget);
    marker->SetComponentsToInject(inject);
}

// The tag on the front lip of a shelf: a white card with a yellow edge, the
// product's icon on the left and the price on the right.
void BuildShelfPriceView(GameObject& root) {
    using M = RackMeasures;
    root.SetLayer(Layer("Default"));
    // The offset suits a shelf object as parent: its origin is the board's top, so 0.035 down
    // falls within the lip, which is 0.06 high.
    root.transform().SetLocalPosition({0, -0.035f, -M::DEPTH / 2 + 0.005f});
    auto* tag = root.AddComponent<ShelfPriceView>();
    root.AddComponent<engine::BoxCollider>(Vector3(0), Vector3(0.3f, 0.1f, 0.02f));
    Part(&root, "Edge", engine::PrimitiveType::Box, {0, 0, 0.002f}, {0.3f, 0.1f, 0.008f}, TAG_EDGE);
    // Smaller than the edge by 0.01 each way, which leaves a yellow rim of 0.005 all round. Its
    // front face at z = -0.005 lies before the edge's at -0.002, so the white hides the middle.
    Part(&root, "Card", engine::PrimitiveType::Box, {0, 0, -0.002f}, {0.29f, 0.09f, 0.006f}, TAG_BACK);

    GameObject* icon = GameObject::Create("ProductSprite", &root);
    // Just before the card's face. The icon spans x from -0.135 to -0.055 and the price from -0.05
    // to 0.14, so they don't overlap.
    icon->transform().SetLocalPosition({-0.095f, 0, -0.0055f});
    auto* sprite = icon->AddComponent<engine::SpriteRenderer>();
    sprite->SetSize({0.08f, 0.08f});
    engine::ui::Text* price = WorldText(&root, "PriceText", {0.045f, 0, -0.006f}, 0.19f, 0.08f, "", 46, TAG_TEXT);

    GameObject* point = GameObject::Create("TutorialPoint", &root);
    point->transform().SetLocalPosition({0, 0.02f, -0.02f});
    tag->SetParts(sprite, price, point);

    root.AddComponent<KorvelInjector::InjectableBehaviour>()->SetComponentsToInject({tag});
}

}  // namespace

void RegisterRackTemplates() {
    // The id is captured by value because the builder can run after the loop variable is gone. An
    // id added here also needs a palette, or it gets the hygiene one.
    for (int id : {23, 24, 25})
        engine::Resources::RegisterTemplate("Racks/Rack_" + std::to_string(id), [id](GameObject& root) { BuildRack(root, id); });
    engine::Resources::RegisterTemplate("ShelfPriceView", [](GameObject& root) { BuildShelfPriceView(root); });
}

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
