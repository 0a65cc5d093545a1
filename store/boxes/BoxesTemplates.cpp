/*
 * Registers the recipes from which order boxes, product items and their icon atlas are made.
 * RegisterBoxesTemplates walks the catalogue and registers one template per box type and per
 * product, plus a factory for the atlas; the geometry is built when those callbacks run. BuildBox
 * assembles a hinged cardboard box and fills the Parts its view works with. Products go through
 * MakeProductShape, and that one shape description yields both the 3D item and its flat icon. The
 * callbacks hold their own copies of the data or shared pointers to it.
 */
#include "store/boxes/BoxesTemplates.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "framework/injection/InjectableBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/ui/SpriteAtlasBuilder.h"
#include "store/boxes/OrderBoxController.h"
#include "store/boxes/OrderBoxView.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/boxes/ProductShapes.h"
#include "store/boxes/ProductView.h"
#include "store/catalogue/CatalogueRules.h"
#include "store/interaction/DefaultMeshHighlightable.h"

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using LumaroSimulator::ShopModule::Scripts::Runtime::ProductInfo;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopData;

namespace {

// Cardboard palette.
constexpr Color CARDBOARD{0.86f, 0.67f, 0.46f};
constexpr Color CARDBOARD_INSIDE{0.60f, 0.44f, 0.29f};
constexpr Color FLAP{0.90f, 0.72f, 0.50f};
constexpr Color TAPE{0.90f, 0.78f, 0.56f};
constexpr Color LABEL{0.97f, 0.95f, 0.90f};
constexpr Color BRAND{0.93f, 0.45f, 0.62f};
// This and the next are see-through tints, handed to the box view as materials.
constexpr Color BLUEPRINT{0.35f, 0.62f, 1.0f, 0.55f};
constexpr Color REDPRINT{1.0f, 0.30f, 0.30f, 0.55f};
// Thickness of the cardboard; the shell, the flaps and the inner collider all derive from it, so
// they change together.
constexpr float WALL = 0.012f;
// Degrees from the closed, flat pose: 90 would stand a flap upright, so 115 leans it 25 outward.
constexpr float OPEN_FLAP_ANGLE = 115.0f;

std::shared_ptr<engine::Material> Mat(const std::string& name, Color c) { return engine::CreateMaterial(name, c); }

engine::MeshRenderer* AddPart(GameObject* parent, engine::PrimitiveType type, const std::string& name, const Vector3& center, const Vector3& scale,
                              const std::shared_ptr<engine::Material>& material, float roll = 0) {
    GameObject* o = engine::CreatePrimitive(type, name, parent, material);
    o->transform().SetLocalPosition(center);
    o->transform().SetLocalScale(scale);
    if (roll != 0) o->transform().SetLocalEulerAngles(Vector3(0, 0, roll));
    return o->GetComponent<engine::MeshRenderer>();
}

// Just two states of equal length, one for each direction of the lid.
std::shared_ptr<engine::AnimatorController> LidController() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Closing", 0.35f).AddState("Opening", 0.35f);
    return controller;
}

void BuildBox(GameObject& root, std::int32_t boxType) {
    const Vector3 size = BoxSizeOf(boxType);
    // Half sizes, since the root's origin is the middle of the box: one 0.4 high reaches from -0.2
    // to 0.2.
    const float hw = size.x / 2, hh = size.y / 2, hd = size.z / 2;
    // The materials are static, made with the first box and shared by all later ones.
    static const auto cardboard = Mat("Cardboard", CARDBOARD);
    static const auto inside = Mat("CardboardInside", CARDBOARD_INSIDE);
    static const auto flap = Mat("CardboardFlap", FLAP);
    static const auto tape = Mat("PackingTape", TAPE);
    static const auto label = Mat("BoxLabel", LABEL);
    static const auto brand = Mat("BoxBrand", BRAND);
    static const auto blue = Mat("BoxBlueprint", BLUEPRINT);
    static const auto red = Mat("BoxRedprint", REDPRINT);

    root.SetLayer(engine::LayerMask::NameToLayer("OrderBox"));
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(2.0f);
    auto* outer = root.AddComponent<engine::BoxCollider>(Vector3(0), size);

    OrderBoxView::Parts parts;
    parts.rigidbody = body;
    parts.outerCollider = outer;
    parts.defaultMaterial = cardboard;
    parts.bluePrintMaterial = blue;
    parts.redPrintMaterial = red;
    using engine::PrimitiveType;
    // Collects the walls and flaps only. The inside floor, labels, stripes and tape are left out,
    // so whatever uses this list does not touch them.
    auto& meshes = parts.meshRenderers;
    GameObject* shell = GameObject::Create("Shell", &root);
    meshes.push_back(AddPart(shell, PrimitiveType::Box, "Bottom", {0, -hh + WALL / 2, 0}, {size.x, WALL, size.z}, cardboard));
    meshes.push_back(AddPart(shell, PrimitiveType::Box, "Front", {0, 0, -hd + WALL / 2}, {size.x, size.y, WALL}, cardboard));
    meshes.push_back(AddPart(shell, PrimitiveType::Box, "Back", {0, 0, hd - WALL / 2}, {size.x, size.y, WALL}, cardboard));
    // The side walls are shorter by two wall thicknesses to fit between front and back: a depth of
    // 0.3 gives 0.276.
    meshes.push_back(AddPart(shell, PrimitiveType::Box, "Left", {-hw + WALL / 2, 0, 0}, {WALL, size.y, size.z - 2 * WALL}, cardboard));
    meshes.push_back(AddPart(shell, PrimitiveType::Box, "Right", {hw - WALL / 2, 0, 0}, {WALL, size.y, size.z - 2 * WALL}, cardboard));
    // The inside is darker, as a real box in shadow.
    AddPart(shell, PrimitiveType::Box, "InsideFloor", {0, -hh + WALL + 0.001f, 0}, {size.x - 2 * WALL, 0.002f, size.z - 2 * WALL}, inside);
    // A shipping label and the shop's stripe on both long sides.
    for (float side : {-1.0f, 1.0f}) {
        // The decals are 0.002 thick, so a centre 0.001 outside the face puts their backs on the
        // cardboard and their fronts clear of it, without flicker.
        const float z = side * (hd + 0.001f);
        AddPart(shell, PrimitiveType::Box, "Label", {-size.x * 0.18f, -hh * 0.15f, z}, {size.x * 0.34f, size.y * 0.36f, 0.002f}, label);
        AddPart(shell, PrimitiveType::Box, "Stripe", {0, hh * 0.62f, z}, {size.x * 0.98f, size.y * 0.08f, 0.002f}, brand);
    }

    // Four flaps on hinges along the top edges; the long ones meet in the middle and
    // carry the tape.
    struct FlapSpec {
        const char* name;
        // Position of the folding edge, in box coordinates.
        Vector3 hinge;
        // Relative to the hinge, so turning the hinge swings the flap about its edge instead of
        // its middle.
        Vector3 center;
        Vector3 scale;
        // The hinge's rotation when open; no rotation means closed.
        Vector3 openEuler;
        bool taped;
    };
    // The left and right flaps are each half the width, so they meet at the middle. Front and back
    // hang one wall thickness lower to tuck beneath them, and at 0.9 of the half depth they leave
    // a gap. The signs of the angles differ so that each flap opens outward.
    const FlapSpec flaps[] = {
        {"FlapLeft", {-hw, hh, 0}, {hw / 2, 0, 0}, {hw, WALL, size.z - 0.004f}, {0, 0, OPEN_FLAP_ANGLE}, true},
        {"FlapRight", {hw, hh, 0}, {-hw / 2, 0, 0}, {hw, WALL, size.z - 0.004f}, {0, 0, -OPEN_FLAP_ANGLE}, true},
        {"FlapFront", {0, hh - WALL, -hd}, {0, 0, hd * 0.45f}, {size.x - 0.02f, WALL, hd * 0.9f}, {-OPEN_FLAP_ANGLE, 0, 0}, false},
        {"FlapBack", {0, hh - WALL, hd}, {0, 0, -hd * 0.45f}, {size.x - 0.02f, WALL, hd * 0.9f}, {OPEN_FLAP_ANGLE, 0, 0}, false},
    };
    for (const auto& f : flaps) {
        GameObject* hinge = GameObject::Create(std::string(f.name) + "Hinge", &root);
        hinge->transform().SetLocalPosition(f.hinge);
        meshes.push_back(AddPart(hinge, PrimitiveType::Box, f.name, f.center, f.scale, flap));
        if (f.taped) {
            // In hinge coordinates the flap's free edge lies hw away. The strip is 0.04 wide and
            // set in by half of that, so it ends exactly on the edge; with both flaps closed the
            // two strips form one 0.08 wide.
            const float x = f.center.x > 0 ? hw - 0.02f : -hw + 0.02f;
            AddPart(hinge, PrimitiveType::Box, "Tape", {x, WALL / 2 + 0.001f, 0}, {0.04f, 0.002f, size.z * 0.98f}, tape);
        }
        // Hinges and open angles are parallel lists: the same index must mean the same flap.
        parts.flapHinges.push_back(hinge);
        parts.flapOpenEuler.push_back(f.openEuler);
    }

    GameObject* inner = GameObject::Create("Inner", &root);
    inner->SetLayer(engine::LayerMask::NameToLayer("OrderBox"));
    // Raised by half a wall because the collider is one wall shorter than the box: it then spans
    // from the top of the bottom panel to the rim.
    inner->transform().SetLocalPosition({0, WALL / 2, 0});
    parts.innerCollider = inner->AddComponent<engine::BoxCollider>(Vector3(0), Vector3(size.x - 2 * WALL, size.y - WALL, size.z - 2 * WALL));
    // A trigger reports overlaps without pushing, so things can be inside the box.
    parts.innerCollider->SetIsTrigger(true);

    GameObject* pivot = GameObject::Create("BottomPivot", &root);
    // Marks the underside, as the root's origin is at the middle.
    pivot->transform().SetLocalPosition({0, -hh, 0});
    parts.bottomPivot = &pivot->transform();

    static const auto lidController = LidController();  // shared, as the figures' is: it is only read
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController(lidController);
    parts.animator = animator;

    // Focused, the box is outlined in green.
    root.AddComponent<HighlightModule::DefaultMeshHighlightable>();

    auto* view = root.AddComponent<OrderBoxView>();
    // The parts are moved away here, so every field must be filled in before this line.
    view->SetParts(std::move(parts));
    auto* marker = root.AddComponent<KorvelInjector::InjectableBehaviour>();
    marker->SetContextType(KorvelInjector::ContextType::Scene);
    marker->SetComponentsToInject({view});
}

engine::PrimitiveType PrimitiveOf(ProductShape::Kind kind) {
    switch (kind) {
        case ProductShape::Kind::Cylinder: return engine::PrimitiveType::Cylinder;
        case ProductShape::Kind::Sphere: return engine::PrimitiveType::Sphere;
        // Leaves the switch for the common return, which also serves any value not listed.
        case ProductShape::Kind::Box: break;
    }
    return engine::PrimitiveType::Box;
}

using MaterialCache = std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Material>>;

void BuildProduct(GameObject& root, const ProductShape& shape, const std::shared_ptr<MaterialCache>& materials) {
    const int layer = engine::LayerMask::NameToLayer("ProductView");
    root.SetLayer(layer);
    // A product's origin is at its base, unlike a box's, so the collider is raised by half the
    // height.
    auto* collider = root.AddComponent<engine::BoxCollider>(Vector3(0, shape.bounds.y / 2, 0), shape.bounds);
    for (const auto& part : shape.parts) {
        auto key = std::tuple{part.color.r, part.color.g, part.color.b, part.color.a};
        // A new colour inserts an empty entry, and the reference lets the next line fill it in
        // place. Products with exactly equal colours thus share one material.
        auto& material = (*materials)[key];
        if (!material) material = Mat("Product", part.color);
        // A cylinder primitive is 2 units tall.
        Vector3 scale = part.size;
        // A part 0.3 tall therefore gets a scale of 0.15.
        if (part.kind == ProductShape::Kind::Cylinder) scale.y /= 2;
        AddPart(&root, PrimitiveOf(part.kind), shape.style, part.center, scale, material, part.roll)->gameObject()->SetLayer(layer);
    }
    // No injection marker: items are made only by ProductAssetProvider.SpawnProductView,
    // which hands each its own audio service and catalogue row. Injecting thousands of
    // them (a full store) through the container took a tenth of the start-up.
    root.AddComponent<ProductView>()->SetCollider(collider);
}

// The result is opaque whatever alpha came in; Lighter does the same.
Color Darker(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, 1); }
// Moves each channel the fraction f of its way to white: 0.4 with f 0.5 gives 0.7.
Color Lighter(Color c, float f) { return Color(c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, 1); }

// The item seen from the front, fitted into the canvas with an outline.
void DrawShape(engine::PixelCanvas& p, const ProductShape& shape, float margin) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const float extent = std::max(shape.bounds.x, shape.bounds.y);
    // Pixels per unit, set by the larger side. On a 128 canvas with margin 10, a shape 0.27 tall
    // gives 108 / 0.27 = 400. A shape without size falls back to 1 instead of dividing by zero.
    const float k = extent > 0 ? (std::min(w, h) - 2 * margin) / extent : 1;
    // Parts are measured sideways from the shape's middle and upward from its base, so ox is the
    // canvas centre and oy the base line.
    const float ox = w / 2, oy = (h - shape.bounds.y * k) / 2;
    auto draw = [&](const ProductShape::Part& part, float grow, Color c) {
        const Vector3 e = part.Extents();
        // grow pads each side by that many pixels; the outline pass depends on it.
        const float x0 = ox + (part.center.x - e.x / 2) * k - grow, y0 = oy + (part.center.y - e.y / 2) * k - grow;
        const float pw = e.x * k + 2 * grow, ph = e.y * k + 2 * grow;
        switch (part.kind) {
            case ProductShape::Kind::Sphere:
                p.FillCircle(x0 + pw / 2, y0 + ph / 2, std::min(pw, ph) / 2, c);
                break;
            case ProductShape::Kind::Cylinder:
                p.FillRoundedRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(pw + 0.5f), static_cast<int>(ph + 0.5f),
                                  std::min(pw, ph) * 0.18f, c);
                break;
            case ProductShape::Kind::Box:
                p.FillRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(pw + 0.5f), static_cast<int>(ph + 0.5f), c);
                break;
        }
    };
    // All outlines are drawn before any fill. Done part by part, one part's dark border would cut
    // across its neighbour.
    for (const auto& part : shape.parts) draw(part, 2.5f, Darker(part.color, 0.55f));
    for (const auto& part : shape.parts) {
        draw(part, 0, Color(part.color.r, part.color.g, part.color.b, 1));
        // A soft highlight down the left side gives the shapes some roundness.
        ProductShape::Part shine = part;
        // draw calls Extents on this copy again, so the roll is cleared and the extents already
        // taken become its plain size.
        shine.roll = 0;
        shine.size = part.Extents();
        // The shift uses the full width, so it must precede the narrowing. The strip ends up
        // covering 0.15 to 0.33 of the width from the left.
        shine.center.x -= shine.size.x * 0.26f;
        shine.size.x *= 0.18f;
        shine.size.y *= 0.8f;
        // Strips of 2 pixels or less across, or 10 or less along, are skipped, as are spheres,
        // which draw would render as a second circle.
        if (shine.size.x * k > 2 && shine.size.y * k > 10 && part.kind != ProductShape::Kind::Sphere) draw(shine, 0, Lighter(part.color, 0.45f));
    }
}

void DrawRackIcon(engine::PixelCanvas& p, Color accent) {
    const int w = p.width(), h = p.height();
    const Color frame(0.42f, 0.44f, 0.50f), shelf(0.86f, 0.87f, 0.90f);
    p.FillRect(w / 5, 6, 8, h - 14, frame);
    p.FillRect(w - w / 5 - 8, 6, 8, h - 14, frame);
    for (int i = 0; i < 4; ++i) {
        // Multiplying before dividing keeps the integer steps even: a height of 128 gives 12, 46,
        // 80 and 114.
        const int y = 12 + i * (h - 26) / 3;
        p.FillRect(w / 5, y, w - 2 * (w / 5), 6, shelf);
        // Four goods per shelf, each lighter than the one before. The offset of 6 equals the
        // shelf's thickness, so they touch it.
        for (int j = 0; j < 4; ++j) p.FillRoundedRect(w / 5 + 8 + j * (w - 2 * (w / 5) - 16) / 4, y + 6, 10, 14, 3, Lighter(accent, 0.1f * static_cast<float>(j)));
    }
}

Color KindColor(std::int32_t shelfType) {
    switch (shelfType) {
        case 24: return {0.93f, 0.45f, 0.62f};
        case 25: return {0.45f, 0.62f, 0.86f};
        // Also the answer for any type not listed, so every row gets a colour.
        default: return {0.40f, 0.76f, 0.70f};
    }
}

std::shared_ptr<engine::SpriteAtlas> BuildAtlas(const std::vector<ProductInfo>& rows) {
    engine::SpriteAtlasBuilder atlas;
    for (const auto& row : rows) {
        const std::string name = "Product_" + std::to_string(row.id);
        if (row.orderType == OrderType::Furniture) {
            const Color accent = KindColor(static_cast<std::int32_t>(row.shelfTypeId));
            // Captured by value, so the painter does not depend on this loop's variables. The
            // product icons below do the same.
            atlas.AddIcon(name, 128, 128, [accent](engine::PixelCanvas& p) { DrawRackIcon(p, accent); });
        } else {
            // Built from the same arguments as the product template, so the icon matches the item
            // in the store.
            const ProductShape shape = MakeProductShape(row.id, row.name, static_cast<std::int32_t>(row.shelfTypeId));
            atlas.AddIcon(name, 128, 128, [shape](engine::PixelCanvas& p) { DrawShape(p, shape, 10); });
        }
    }
    const std::pair<std::int32_t, const char*> kinds[] = {{23, "Shampoo"}, {24, "Lipstick"}, {25, "Brush"}};
    for (const auto& [kind, emblem] : kinds) {
        // There is no catalogue row here, so the kind serves as both id and shelf type.
        const ProductShape shape = MakeProductShape(kind, emblem, kind);
        const Color badge = KindColor(kind);
        atlas.AddIcon("ShelfIcon_" + std::to_string(kind), 64, 64, [shape, badge](engine::PixelCanvas& p) {
            // The larger dark disc shows as a ring 3 pixels wide around the badge.
            p.FillCircle(32, 32, 31, Darker(badge, 0.7f));
            p.FillCircle(32, 32, 28, badge);
            DrawShape(p, shape, 14);
        });
    }
    return atlas.Build(ProductAssetProvider::ATLAS_PATH);
}

}  // namespace

void RegisterBoxesTemplates(const ShopData& catalogue) {
    // Type 1 is there from the start, so its box template exists even for an empty catalogue.
    std::set<std::int32_t> boxTypes{1};
    // Held by every product callback, so the cache lives as long as any of them and its materials
    // are shared across products.
    auto materials = std::make_shared<MaterialCache>();
    std::set<std::int32_t> products;
    for (const auto& row : catalogue.productsByLicense) {
        boxTypes.insert(row.boxType);
        // The box type is recorded before this check, so furniture and repeated rows still count
        // towards it. For a repeated product id, the first row decides the shape.
        if (row.orderType != OrderType::Product || !products.insert(row.id).second) continue;
        ProductShape shape = MakeProductShape(row.id, row.name, static_cast<std::int32_t>(row.shelfTypeId));
        engine::Resources::RegisterTemplate(ProductAssetProvider::ProductTemplatePath(row.id),
                                            [shape, materials](GameObject& root) { BuildProduct(root, shape, materials); });
    }
    for (std::int32_t boxType : boxTypes)
        engine::Resources::RegisterTemplate(OrderBoxController::BoxTemplatePath(boxType), [boxType](GameObject& root) { BuildBox(root, boxType); });
    // The atlas factory keeps its own copy of the rows, because the catalogue is only a reference
    // and may be gone when the factory runs.
    std::vector<ProductInfo> rows = catalogue.productsByLicense;
    engine::Resources::RegisterAsset<engine::SpriteAtlas>(ProductAssetProvider::ATLAS_PATH, [rows] { return BuildAtlas(rows); });
}

void RegisterBoxesTemplates() {
    auto text = engine::Resources::LoadText("ShopData");
    // Without the text an empty catalogue is used: the type 1 box and the atlas factory are still
    // registered, but no products.
    RegisterBoxesTemplates(text ? LumaroSimulator::ShopModule::Scripts::Runtime::ReadCatalogue(*text) : ShopData{});
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
