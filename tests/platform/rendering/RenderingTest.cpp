/*
 * Checks the data that drawing relies on, without drawing anything: built-in meshes, materials,
 * world bounds, the choice of main light, outlines and sky colours. The mesh tests need no engine
 * and work on vertices and indices directly. The component tests build small hierarchies in a
 * headless engine and read values back straight after each change, with no frame in between.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Headless.h"
#include "platform/engine/Transform.h"
#include "platform/engine/rendering/Lighting.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/rendering/Outline.h"

using namespace engine;

namespace {

// One row of the table below: a primitive with the corners of its expected bounds in its own
// space.
struct ShapeCase {
    PrimitiveType type;
    Vector3 min, max;
    bool convex;  // normals point away from the centre
};

// Gives each parameter a readable test name. The type serves as an index, so the names must stay
// in the order of the enum and a new primitive needs an entry here.
std::string ShapeName(const ::testing::TestParamInfo<ShapeCase>& info) {
    static const char* names[] = {"Box", "Cylinder", "Sphere", "Capsule", "Quad", "Plane"};
    return names[static_cast<int>(info.param.type)];
}

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShapes, HaveTheirSizeAndFrontFacesAgreeingWithOutwardNormals) {
    const ShapeCase& c = GetParam();
    const auto& mesh = Mesh::Primitive(c.type);
    ASSERT_TRUE(mesh);
    // Asking twice must give the same mesh object, not an equal copy.
    EXPECT_EQ(mesh, Mesh::Primitive(c.type));  // shared
    const float eps = 1e-4f;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mesh->bounds().min()[k], c.min[k], eps) << k;
        EXPECT_NEAR(mesh->bounds().max()[k], c.max[k], eps) << k;
    }
    const auto& v = mesh->vertices();
    const auto& idx = mesh->indices();
    ASSERT_FALSE(idx.empty());
    ASSERT_EQ(idx.size() % 3, 0u);
    int faces = 0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        ASSERT_LT(idx[t + 2], v.size());
        const Vector3 &a = v[idx[t]].position, &b = v[idx[t + 1]].position, &d = v[idx[t + 2]].position;
        // The cross product follows the winding of the corners, so its direction shows which side
        // the triangle faces. It must agree with the stored normal, or the face would be lit and
        // culled from opposite sides.
        Vector3 n = glm::cross(b - a, d - a);
        // A triangle without area has a zero cross product, which would fail the strict comparison
        // below although nothing is wrong with it.
        if (glm::length(n) < 1e-8f) continue;  // the poles' degenerate triangles
        ++faces;
        Vector3 vn = v[idx[t]].normal;
        ASSERT_GT(glm::dot(n, vn), 0) << "triangle " << t / 3;
        if (c.convex) {
            // These shapes are centred on the origin, so the middle of a triangle also gives the
            // direction outwards. A negative product would mean a normal pointing into the shape.
            ASSERT_GE(glm::dot(vn, (a + b + d) / 3.0f), -eps) << "triangle " << t / 3;
        }
    }
    // Guards against a mesh whose triangles were all skipped above, which would otherwise pass
    // unchecked.
    EXPECT_GT(faces, 0);
    for (const auto& vert : v) ASSERT_NEAR(glm::length(vert.normal), 1.0f, 1e-3f);
}

// Cylinder and capsule are 2 high and 1 wide, the quad is 1 by 1 in the XY plane, and the plane is
// 10 by 10 in the XZ plane.
INSTANTIATE_TEST_SUITE_P(All, PrimitiveShapes,
                         ::testing::Values(ShapeCase{PrimitiveType::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
                                           ShapeCase{PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
                                           ShapeCase{PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
                                           ShapeCase{PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
                                           ShapeCase{PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
                                           ShapeCase{PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}, false}),
                         ShapeName);

TEST(PrimitiveFacing, QuadFacesMinusZAndPlaneFacesUp) {
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad)->vertices()[0].normal, Vector3(0, 0, -1));
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane)->vertices()[0].normal, Vector3(0, 1, 0));
}

TEST(MeshGeometry, TrianglesWithIndicesPastTheVerticesAreDropped) {
    std::vector<MeshVertex> v(3);
    v[1].position = {1, 0, 0};
    v[2].position = {0, 1, 0};
    // Index 7 lies past the three vertices, so the second triangle is dropped as a whole and the
    // first one stays.
    auto m = Mesh::Create("m", v, {0, 1, 2, 0, 1, 7});
    EXPECT_EQ(m->indices(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(m->bounds().max(), Vector3(1, 1, 0));
    auto before = m->version();
    m->SetGeometry(v, {});
    // The version only has to differ after new geometry, even when that geometry has no triangles;
    // this is how a holder of older data can tell.
    EXPECT_NE(m->version(), before);
}

class RenderComponents : public ::testing::Test {
protected:
    Headless app;
};

TEST_F(RenderComponents, OwnMaterialIsACopyAndSharedMaterialSwapsForEveryUser) {
    auto red = CreateMaterial("Red", Color::red());
    // An alpha of 0.5 is what makes this material transparent, while the red one counts as opaque.
    auto blue = CreateMaterial("Blue", Color(0, 0, 1, 0.5f));
    auto* a = CreatePrimitive(PrimitiveType::Box, "A", nullptr, red)->GetComponent<MeshRenderer>();
    auto* b = CreatePrimitive(PrimitiveType::Box, "B", nullptr, red)->GetComponent<MeshRenderer>();
    EXPECT_EQ(a->GetComponent<MeshFilter>()->mesh(), Mesh::Primitive(PrimitiveType::Box));
    EXPECT_EQ(MainColor(*b->sharedMaterial()), Color::red());
    EXPECT_FALSE(IsTransparent(*red));
    EXPECT_TRUE(IsTransparent(*blue));

    // Changing a shared material shows on both; a renderer's own copy leaves the other alone.
    red->SetFloat("_Glow", 2);
    // The first call to material() makes the copy, so it carries the glow set on red just before.
    // From then on sharedMaterial() of this renderer returns the copy, and red and the other
    // renderer keep their colour.
    a->material().SetColor(COLOR_PROPERTY, Color::green());
    EXPECT_EQ(MainColor(*a->sharedMaterial()), Color::green());
    EXPECT_EQ(a->sharedMaterial()->GetFloat("_Glow"), 2);
    EXPECT_EQ(MainColor(*red), Color::red());
    EXPECT_EQ(b->sharedMaterial(), red);
    EXPECT_NE(a->sharedMaterial(), red);

    b->SetSharedMaterial(blue);
    EXPECT_EQ(b->sharedMaterial(), blue);
    auto tex = std::make_shared<Texture2D>("T", 2, 2);
    blue->SetMainTexture(tex);
    // The texture was set after the material was assigned and still shows, because the renderer
    // holds the same material object.
    EXPECT_EQ(b->sharedMaterial()->mainTexture(), tex);
    // A renderer without any material gets a white one of its own.
    auto* bare = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(MainColor(bare->material()), Color::white());
}

TEST_F(RenderComponents, WorldBoundsFollowTheHierarchy) {
    auto* parent = GameObject::Create("Shelf");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    auto* board = CreatePrimitive(PrimitiveType::Box, "Board", parent);
    board->transform().SetLocalPosition({0, 1, 0});
    board->transform().SetLocalScale({1, 0.5f, 1});
    // The parent's scale acts on offset and size: y is 1 * 2 = 2 with a height of 0.5 * 2 = 1, so
    // 1.5 to 2.5, and x is 10 plus or minus 1.
    Bounds b = board->GetComponent<MeshRenderer>()->worldBounds();
    EXPECT_NEAR(b.min().x, 9, 1e-4f);
    EXPECT_NEAR(b.max().x, 11, 1e-4f);
    EXPECT_NEAR(b.min().y, 1.5f, 1e-4f);
    EXPECT_NEAR(b.max().y, 2.5f, 1e-4f);
    // Rotated a quarter turn about Y, the box's X extent becomes its Z extent.
    parent->transform().SetLocalScale({1, 1, 1});
    // With the parent's scale back at 1, the lengths below are the board's own: 4 along X before
    // the turn and along Z after it.
    board->transform().SetLocalScale({4, 1, 1});
    board->transform().SetLocalEulerAngles({0, 90, 0});
    b = board->GetComponent<MeshRenderer>()->worldBounds();
    EXPECT_NEAR(b.max().z - b.min().z, 4, 1e-3f);
    EXPECT_NEAR(b.max().x - b.min().x, 1, 1e-3f);
}

TEST_F(RenderComponents, MainLightSkipsDisabledAndInactiveLights) {
    auto* off = GameObject::Create("Off")->AddComponent<Light>();
    off->SetEnabled(false);
    auto* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<Light>();
    hidden->SetActive(false);
    // Both lights exist, but one is disabled and the other sits on an inactive object, so there is
    // no main light and the result is null.
    EXPECT_EQ(FindMainLight(app.engine()), nullptr);
    auto* on = GameObject::Create("On")->AddComponent<Light>();
    on->transform().SetEulerAngles({90, 0, 0});
    EXPECT_EQ(FindMainLight(app.engine()), on);
    Vector3 d = on->direction();
    EXPECT_NEAR(d.y, -1, 1e-4f);  // pitched down 90 degrees: shining straight down
}

TEST_F(RenderComponents, OutlineShowsOnlyWhenEnabledWithWidthAndColour) {
    auto* o = GameObject::Create("Rack")->AddComponent<Outline>();
    EXPECT_TRUE(o->Visible());
    o->SetWidth(0);
    EXPECT_FALSE(o->Visible());
    // The width is restored first, so that being disabled is the only reason left for hiding the
    // outline.
    o->SetWidth(10);
    o->SetEnabled(false);
    EXPECT_FALSE(o->Visible());
    o->SetEnabled(true);
    o->SetColor(Color::clear());
    EXPECT_FALSE(o->Visible());
    o->SetWidth(-3);
    // A negative width is stored as 0, not kept and merely treated as invisible.
    EXPECT_EQ(o->width(), 0);
}

TEST(SkyColour, GradientRunsFromHorizonToZenithAndSolidIsFlat) {
    // The first colour belongs to the zenith, at height 1, and the second to the horizon, at
    // height 0.
    Sky g = Sky::Gradient(Color(0, 0, 1, 1), Color(1, 1, 1, 1));
    EXPECT_EQ(g.At(1), Color(0, 0, 1, 1));
    EXPECT_EQ(g.At(0), Color(1, 1, 1, 1));
    // Below the horizon the gradient stays at the horizon colour instead of running on past it.
    EXPECT_EQ(g.At(-0.5f), Color(1, 1, 1, 1));
    // Halfway up, red is halfway between 1 at the horizon and 0 at the zenith.
    EXPECT_NEAR(g.At(0.5f).r, 0.5f, 1e-6f);
    Sky s = Sky::Solid(Color::red());
    EXPECT_EQ(s.At(0.3f), Color::red());
    EXPECT_EQ(s.At(-1), Color::red());
}

}  // namespace
