/*
 * Builds the engine's stock shapes, keeps mesh geometry fit to draw, and gives renderers their
 * materials, world boxes, main light and sky colour. A stock shape starts in Builder, which
 * appends vertices and indices, passes through OrientTriangles for its winding and ends in
 * Mesh::SetGeometry, which filters triangles and computes the bounds. Stock meshes are built on
 * first request and then shared, so editing one shows on every object that uses it. Materials work
 * the other way: a renderer shares one until material() is called, which gives it a private copy.
 */
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/engine/rendering/Lighting.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"

namespace engine {
namespace {

std::uint64_t NextId() {
    // Atomic, so meshes made on different threads still get different ids. Counting starts at 1,
    // which leaves 0 free to mean no mesh.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Puts every triangle's winding in line with its vertex normals: (b - a) x (c - a)
// points along the outward normal.
void OrientTriangles(const std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx) {
    // Indices are used unchecked here, so they must already be in range; SetGeometry filters them
    // only later. A trailing group of one or two indices is left alone.
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vector3& a = v[idx[t]].position;
        const Vector3& b = v[idx[t + 1]].position;
        const Vector3& c = v[idx[t + 2]].position;
        // The sum is not normalised because only the sign of the dot product counts. A triangle
        // without area gives 0 and keeps its order.
        Vector3 n = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
        if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(idx[t + 1], idx[t + 2]);
    }
}

// Collects the vertices and triangles of one shape. Callers may emit triangles in either winding,
// as long as each vertex normal points outward, because OrientTriangles settles the order at the
// end.
struct Builder {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> i;
    std::uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        v.push_back({p, n, uv});
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { i.insert(i.end(), {a, b, c}); }
    void QuadIdx(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat rectangle: centre c, half axes u and v, normal u x v. Texture u runs to
    // the viewer's right in the left-handed world, i.e. along -u.
    void Face(Vector3 c, Vector3 u, Vector3 w, Vector2 uvScale = {1, 1}) {
        // The half axes must not be parallel, or there is no normal to normalise. For the +Z box
        // face, (0.5, 0, 0) x (0, 0.5, 0) is (0, 0, 0.25), which becomes (0, 0, 1).
        Vector3 n = glm::normalize(glm::cross(u, w));
        auto a = Add(c - u - w, n, {uvScale.x, 0});
        auto b = Add(c + u - w, n, {0, 0});
        auto d = Add(c + u + w, n, {0, uvScale.y});
        auto e = Add(c - u + w, n, {uvScale.x, uvScale.y});
        QuadIdx(a, b, d, e);
    }
    // A lat-long ring surface: hemispheres of radius r centred at +-halfGap on Y.
    void RoundBody(float r, float halfGap, int slices, int stacks) {
        // Must split the stacks evenly, so a body with a gap needs an even stack count to have a
        // ring exactly on the equator.
        const int half = stacks / 2;
        std::vector<std::uint32_t> prev;
        // With 16 stacks and a gap, s runs from 0 to 17. Ring 8 is the equator moved up, ring 9
        // the same equator (k = 8) moved down, and the quads between these two form the straight
        // wall.
        for (int s = 0; s <= stacks + (halfGap > 0 ? 1 : 0); ++s) {
            // With a gap, the equator ring is emitted twice (top and bottom halves).
            int k = s;
            float offset = 0;
            if (halfGap > 0) {
                if (s <= half) offset = halfGap;
                else { k = s - 1; offset = -halfGap; }
            }
            float phi = math::PI * static_cast<float>(k) / static_cast<float>(stacks);  // 0 at the top
            std::vector<std::uint32_t> ring;
            // One vertex more than there are slices: the last lies where the first does but has
            // texture u 0 instead of 1. Sharing them would squeeze the whole texture backwards
            // into the last slice.
            for (int l = 0; l <= slices; ++l) {
                float theta = 2 * math::PI * static_cast<float>(l) / static_cast<float>(slices);
                Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
                Vector3 p = n * r + Vector3{0, offset, 0};
                // With a gap, v follows the height so that the wall gets its share of the texture:
                // for r and halfGap 0.5 the equators at y = 0.5 and -0.5 get 0.75 and 0.25.
                // Without one, v follows the angle.
                float vCoord = halfGap > 0 ? (p.y + halfGap + r) / (2 * (halfGap + r)) : 1 - static_cast<float>(k) / stacks;
                ring.push_back(Add(p, n, {1 - static_cast<float>(l) / slices, vCoord}));
            }
            if (!prev.empty())
                for (int l = 0; l < slices; ++l) QuadIdx(prev[l], prev[l + 1], ring[l + 1], ring[l]);
            prev = std::move(ring);
        }
    }
};

// `detail` 0 is the full shape; each step halves the segments of the round shapes.
std::shared_ptr<Mesh> BuildPrimitive(PrimitiveType type, int detail = 0) {
    Builder b;
    // Detail 1 gives 16 slices and 8 stacks, detail 2 gives 8 and 4. Detail must not exceed 3,
    // where 2 stacks remain; beyond that the count is no longer even, as RoundBody needs.
    const int slices = 32 >> detail, stacks = 16 >> detail;
    std::string name;
    switch (type) {
    case PrimitiveType::Box:
        name = "Cube";
        // Each face has four vertices of its own, 24 in all, because a corner shared by three
        // faces could hold only one normal and the edges would shade as if rounded.
        b.Face({0, 0, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0});
        b.Face({0, 0, -0.5f}, {-0.5f, 0, 0}, {0, 0.5f, 0});
        b.Face({0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0.5f, 0});
        b.Face({-0.5f, 0, 0}, {0, 0, 0.5f}, {0, 0.5f, 0});
        b.Face({0, 0.5f, 0}, {0, 0, 0.5f}, {0.5f, 0, 0});
        b.Face({0, -0.5f, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
        break;
    case PrimitiveType::Quad:
        name = "Quad";
        b.Face({0, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0});
        break;
    case PrimitiveType::Plane: {
        name = "Plane";
        const int n = 10;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                // Cells are one unit wide with centres from -4.5 to 4.5, so the plane spans -5 to
                // 5 on X and Z.
                Vector3 c{-5.0f + static_cast<float>(x) + 0.5f, 0, -5.0f + static_cast<float>(z) + 0.5f};
                // Remembers where this cell's four vertices start, so that the coordinates Face
                // gave them can be replaced below.
                std::uint32_t base = static_cast<std::uint32_t>(b.v.size());
                b.Face(c, {0, 0, 0.5f}, {0.5f, 0, 0});
                // Plane texture coordinates span the whole plane.
                for (std::uint32_t k = base; k < base + 4; ++k)
                    b.v[k].uv = {1 - (b.v[k].position.x + 5) / 10, (b.v[k].position.z + 5) / 10};
            }
        break;
    }
    case PrimitiveType::Sphere:
        name = "Sphere";
        b.RoundBody(0.5f, 0, slices, stacks);
        break;
    case PrimitiveType::Capsule:
        name = "Capsule";
        // Radius 0.5 plus a half gap of 0.5 makes the capsule 2 units tall, from y = -1 to 1.
        b.RoundBody(0.5f, 0.5f, slices, stacks);
        break;
    case PrimitiveType::Cylinder: {
        name = "Cylinder";
        std::vector<std::uint32_t> lo, hi;
        for (int l = 0; l <= slices; ++l) {
            float t = 2 * math::PI * static_cast<float>(l) / slices;
            Vector3 n{std::cos(t), 0, std::sin(t)};
            float u = 1 - static_cast<float>(l) / slices;
            lo.push_back(b.Add(n * 0.5f + Vector3{0, -1, 0}, n, {u, 0}));
            hi.push_back(b.Add(n * 0.5f + Vector3{0, 1, 0}, n, {u, 1}));
        }
        for (int l = 0; l < slices; ++l) b.QuadIdx(lo[l], lo[l + 1], hi[l + 1], hi[l]);
        // The caps repeat the rim positions with vertical normals; reusing the side's vertices,
        // whose normals are radial, would smooth away the edge.
        for (float y : {1.0f, -1.0f}) {
            Vector3 n{0, y, 0};
            auto c = b.Add({0, y, 0}, n, {0.5f, 0.5f});
            std::vector<std::uint32_t> rim;
            for (int l = 0; l <= slices; ++l) {
                float t = 2 * math::PI * static_cast<float>(l) / slices;
                rim.push_back(b.Add({std::cos(t) * 0.5f, y, std::sin(t) * 0.5f}, n, {0.5f + std::cos(t) * 0.5f, 0.5f + std::sin(t) * 0.5f}));
            }
            // Both caps use the same rim order, which is wrong for the upper one until
            // OrientTriangles swaps it.
            for (int l = 0; l < slices; ++l) b.Tri(c, rim[l], rim[l + 1]);
        }
        break;
    }
    }
    OrientTriangles(b.v, b.i);
    return Mesh::Create(name, std::move(b.v), std::move(b.i));
}

}  // namespace

// ---- Material ----

std::shared_ptr<Material> CreateMaterial(const std::string& name, Color color, std::shared_ptr<Texture2D> texture) {
    auto m = std::make_shared<Material>(STANDARD_SHADER, name);
    m->SetColor(COLOR_PROPERTY, color);
    m->SetMainTexture(std::move(texture));
    return m;
}

// ---- Mesh ----

Mesh::Mesh(std::string name) : _name(std::move(name)), _id(NextId()) {}

// Goes through SetGeometry, so a new mesh gets the same index filter and bounds as one whose
// geometry is replaced later.
std::shared_ptr<Mesh> Mesh::Create(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) {
    auto m = std::make_shared<Mesh>(std::move(name));
    m->SetGeometry(std::move(vertices), std::move(indices));
    return m;
}

void Mesh::SetGeometry(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    // Indices past the vertex list would read outside the buffers when drawn.
    std::size_t keep = 0;
    // Compacts in place. `keep` never gets ahead of `t`, so no unread index is overwritten. With
    // nine indices and a bad middle triangle, the third triangle moves to places 3 to 5 and the
    // list shrinks to 6. A leftover index or two at the end is cut off as well.
    for (std::size_t t = 0; t + 2 < _indices.size(); t += 3) {
        if (_indices[t] >= _vertices.size() || _indices[t + 1] >= _vertices.size() || _indices[t + 2] >= _vertices.size()) continue;
        for (int k = 0; k < 3; ++k) _indices[keep++] = _indices[t + static_cast<std::size_t>(k)];
    }
    _indices.resize(keep);
    // Reset first, so a mesh that loses all its vertices does not keep its former box.
    _bounds = {};
    if (!_vertices.empty()) {
        Vector3 lo = _vertices[0].position, hi = lo;
        // Covers every vertex, including those no remaining triangle uses.
        for (const auto& v : _vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        _bounds.center = (lo + hi) * 0.5f;
        _bounds.extents = (hi - lo) * 0.5f;
    }
    // Raised on each call, even for equal data; whoever holds a copy of the geometry compares
    // versions to see that it is out of date.
    ++_version;
}

const std::shared_ptr<Mesh>& Mesh::Primitive(PrimitiveType type) {
    // The order must match the numeric values of PrimitiveType, which index the array. All six
    // shapes are built together on the first call.
    static const std::array<std::shared_ptr<Mesh>, 6> meshes = {
        BuildPrimitive(PrimitiveType::Box),    BuildPrimitive(PrimitiveType::Cylinder), BuildPrimitive(PrimitiveType::Sphere),
        BuildPrimitive(PrimitiveType::Capsule), BuildPrimitive(PrimitiveType::Quad),    BuildPrimitive(PrimitiveType::Plane)};
    return meshes[static_cast<std::size_t>(type)];
}

const std::shared_ptr<Mesh>& Mesh::Primitive(PrimitiveType type, int level) {
    // Levels out of range are clamped, not refused. Box, quad and plane have no round parts, so
    // every level returns their full mesh.
    level = std::clamp(level, 0, PRIMITIVE_LEVELS - 1);
    if (level == 0 || (type != PrimitiveType::Sphere && type != PrimitiveType::Capsule && type != PrimitiveType::Cylinder)) return Primitive(type);
    static const std::array<std::array<std::shared_ptr<Mesh>, PRIMITIVE_LEVELS - 1>, 3> coarse = [] {
        std::array<std::array<std::shared_ptr<Mesh>, PRIMITIVE_LEVELS - 1>, 3> out;
        const PrimitiveType round[3] = {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder};
        for (int t = 0; t < 3; ++t)
            for (int l = 1; l < PRIMITIVE_LEVELS; ++l) out[static_cast<std::size_t>(t)][static_cast<std::size_t>(l - 1)] = BuildPrimitive(round[t], l);
        return out;
    }();
    // Must follow the order of `round` above. Level 0 is not stored here, hence level - 1: a
    // sphere at level 1 is coarse[0][0], with 16 slices and 8 stacks.
    const std::size_t t = type == PrimitiveType::Sphere ? 0 : type == PrimitiveType::Capsule ? 1 : 2;
    return coarse[t][static_cast<std::size_t>(level - 1)];
}

Material& MeshRenderer::material() {
    // The first call copies the shared material, so edits through the returned reference stay with
    // this renderer. The change is reported because the renderer now points at another material
    // object; later calls return the same copy and report nothing.
    if (!_ownsMaterial) {
        _material = _material ? std::make_shared<Material>(*_material) : CreateMaterial("Default-Material", Color::white());
        _ownsMaterial = true;
        Changed();
    }
    return *_material;
}

Bounds MeshRenderer::worldBounds() const {
    auto* filter = GetComponent<MeshFilter>();
    Vector3 p = transform().position();
    // Without a mesh the result is a box of no size at the object's position.
    if (!filter || !filter->mesh()) return {p, Vector3(0)};
    Bounds local = filter->mesh()->bounds();
    Matrix4 m = transform().localToWorldMatrix();
    Vector3 lo(0), hi(0);
    // The bits of k pick the corner: k = 5 takes max x, min y, max z. All eight are needed since
    // rotation can make any of them the outermost. The box may be looser than the mesh itself.
    for (int k = 0; k < 8; ++k) {
        Vector3 c{(k & 1) ? local.max().x : local.min().x, (k & 2) ? local.max().y : local.min().y, (k & 4) ? local.max().z : local.min().z};
        Vector3 w = Vector3(m * Vector4(c, 1));
        // The first corner replaces the zero start values; otherwise the world origin would always
        // be inside the box.
        lo = k ? glm::min(lo, w) : w;
        hi = k ? glm::max(hi, w) : w;
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name, GameObject* parent, std::shared_ptr<Material> material) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<MeshFilter>()->SetPrimitive(type);
    auto* r = o->AddComponent<MeshRenderer>();
    // Without a material none is set here, and the renderer keeps what it starts with.
    if (material) r->SetSharedMaterial(std::move(material));
    return o;
}

// ---- lighting ----

void Light::SetShadowStrength(float s) { _shadowStrength = math::Clamp01(s); }

Vector3 Light::direction() const { return transform().forward(); }

Color Sky::At(float y) const {
    if (!gradient) return top;
    // Heights below 0 give the bottom colour and above 1 the top one; at 0.25 the result is a
    // quarter of the way from bottom to top.
    float t = math::Clamp01(y);
    return {math::Lerp(bottom.r, top.r, t), math::Lerp(bottom.g, top.g, t), math::Lerp(bottom.b, top.b, t),
            math::Lerp(bottom.a, top.a, t)};
}

LightingSettings& LightingSettings::Current() { return Engine::Current().Service<LightingSettings>(); }

Light* FindMainLight(Engine& engine) {
    // The first live light in FindAll's order wins, whatever its settings. Callers must expect
    // null when none is live.
    for (Light* l : engine.FindAll<Light>(false))
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace engine
