/*
 * Adding and removing only edit a cell's slot list and mark it dirty; the GL work waits for the
 * update pass, which checks versions and detail and then rebuilds whole cells. A build sorts the
 * slots by texture, bakes each run of equal textures into one vertex and index buffer, and records
 * the bounds, versions and eye distances that later decide whether the cell still holds. The
 * vertex and index scratch lists are shared by all builds, so builds cannot overlap. Building and
 * releasing need a current GL context.
 */
#include "platform/desktop/StaticBatches.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/rendering/Material.h"

namespace desktop {

namespace {

using engine::Matrix4;
using engine::Vector3;
using engine::Vector4;

// Cells of the floor plan, this many metres a side.
constexpr float CELL = 2.0f;
// Round shapes get the detail they would need this much nearer, so that the eye can come
// a little nearer before the cell is rebuilt.
constexpr float DETAIL_MARGIN = 0.85f;

// Height is ignored. Flooring keeps negative places apart from positive ones, and the mask stops a
// negative z cell from spilling its sign bits into the x half: x = 3, z = -1 gives cells 1 and -1,
// key 0x1FFFFFFFF.
std::uint64_t CellKey(const Vector3& p) {
    const auto ix = static_cast<std::int64_t>(std::floor(p.x / CELL)), iz = static_cast<std::int64_t>(std::floor(p.z / CELL));
    return (static_cast<std::uint64_t>(ix) << 32) ^ (static_cast<std::uint64_t>(iz) & 0xFFFFFFFFull);
}

template <class T, class V>
void AddDistinct(std::vector<std::pair<std::shared_ptr<T>, std::uint64_t>>& list, const std::shared_ptr<T>& item, V version) {
    for (const auto& [known, v] : list)
        if (known == item) return;
    list.emplace_back(item, static_cast<std::uint64_t>(version));
}

}  // namespace

StaticBatches::~StaticBatches() { Clear(); }

// Placements keep their batched flag here; a later Remove then finds no cell and just clears it.
void StaticBatches::Clear() {
    for (auto& [key, cell] : _cells)
        for (Batch& b : cell.batches) Release(b);
    _cells.clear();
}

// A batch has no destructor that frees its GL objects, so this must run before it is dropped.
// Zeroing the names makes a second call harmless.
void StaticBatches::Release(Batch& b) {
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.ibo) glDeleteBuffers(1, &b.ibo);
    b.vao = b.vbo = b.ibo = 0;
}

// The placement must not be in a cell already, as the slot is appended without looking for a
// duplicate.
void StaticBatches::Add(std::uint32_t slot, RendererPlacement& p) {
    // Round parts of one object share a cell (and so one level of detail): the cell of
    // their parent's place.
    Vector3 at = p.center;
    if (p.round >= 0)
        if (engine::GameObject* parent = p.renderer->gameObject()->parent()) at = parent->transform().position();
    // Kept in the placement so that Remove finds the same cell even after the object has moved.
    p.cellKey = CellKey(at);
    p.batched = true;
    Cell& cell = _cells[p.cellKey];
    cell.slots.push_back(slot);
    cell.dirty = true;
}

void StaticBatches::Remove(std::uint32_t slot, RendererPlacement& p) {
    if (!p.batched) return;
    p.batched = false;
    const auto it = _cells.find(p.cellKey);
    if (it == _cells.end()) return;
    auto& slots = it->second.slots;
    const auto at = std::find(slots.begin(), slots.end(), slot);
    // Swapping with the last slot loses the order, which is fine because Build sorts the slots
    // again. A cell left empty stays until the next update erases it.
    if (at != slots.end()) {
        *at = slots.back();
        slots.pop_back();
    }
    it->second.dirty = true;
}

bool StaticBatches::Unchanged(const Cell& cell) {
    for (const auto& [m, v] : cell.materials)
        if (m->version() != v) return false;
    for (const auto& [m, v] : cell.meshes)
        if (m->version() != v) return false;
    return true;
}

// Emptying the slot list is also what makes the update erase the cell and its buffers right
// afterwards.
void StaticBatches::ReleaseCell(Cell& cell, std::vector<RendererPlacement>& placements, std::vector<std::uint32_t>& released) {
    for (std::uint32_t slot : cell.slots) {
        placements[slot].batched = false;
        released.push_back(slot);
    }
    cell.slots.clear();
}

// Moving the eye by some length changes its distance to any shape by at most that length, so one
// comparison covers the whole cell. A focal length over 5% longer forces a rebuild; one over 20%
// shorter only allows it.
bool StaticBatches::DetailStale(const Cell& cell, const Eye& eye, bool& must) {
    const float moved = glm::length(eye.position - cell.builtAt);
    must = moved > cell.nearSlack || eye.focal > cell.builtFocal * 1.05f;
    return must || moved > cell.farSlack || eye.focal < cell.builtFocal * 0.8f;
}

void StaticBatches::Build(Cell& cell, std::vector<RendererPlacement>& placements, const Eye& eye) {
    for (Batch& b : cell.batches) Release(b);
    cell.batches.clear();
    cell.materials.clear();
    cell.meshes.clear();
    cell.dirty = false;
    cell.hasRound = false;
    cell.builtAt = eye.position;
    cell.builtFocal = eye.focal;
    // Stays practically infinite when no round shape sets a limit, so eye movement alone never
    // makes the cell stale.
    cell.nearSlack = cell.farSlack = 1e30f;
    cell.lo = Vector3(1e30f);
    cell.hi = Vector3(-1e30f);
    for (std::uint32_t slot : cell.slots) {
        const RendererPlacement& p = placements[slot];
        cell.lo = glm::min(cell.lo, p.center - p.extents);
        cell.hi = glm::max(cell.hi, p.center + p.extents);
    }
    // Round shapes: the detail for their size on screen, from their distance to the
    // eye; the parts of one object share the finest any of them needs.
    auto distanceOf = [&](const RendererPlacement& p) { return std::max(glm::length(p.center - eye.position), 1e-3f); };
    struct Finest {
        float pixels = 0;  // with the margin
        float scaled = 0, distance = 1;  // of the part that needs the most
    };
    // Keyed by parent; round parts without one share the null entry, and so one level within the
    // cell.
    std::unordered_map<const engine::GameObject*, Finest> finest;
    for (std::uint32_t slot : cell.slots) {
        const RendererPlacement& p = placements[slot];
        if (p.round < 0) continue;
        Finest& f = finest[p.renderer->gameObject()->parent()];
        // With radius 0.5, focal 1000 and distance 12, the margin raises about 41.7 pixels to 49,
        // which selects level 0 instead of 1.
        const float d = distanceOf(p), scaled = p.radius * eye.focal, pixels = scaled / (d * DETAIL_MARGIN);
        if (pixels > f.pixels) f = {pixels, scaled, d};
    }
    auto textureOf = [&](std::uint32_t slot) {
        const auto& m = placements[slot].renderer->sharedMaterial();
        return m ? m->mainTexture().get() : nullptr;
    };
    // Puts equal textures next to each other, as the loop below needs, with slot order inside a
    // run. std::less gives unrelated pointers a consistent order.
    std::sort(cell.slots.begin(), cell.slots.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto ta = textureOf(a), tb = textureOf(b);
        return ta != tb ? std::less<>()(ta, tb) : a < b;
    });
    const auto& box = engine::Mesh::Primitive(engine::PrimitiveType::Box);
    for (std::size_t i = 0; i < cell.slots.size();) {
        std::size_t j = i;
        _vertices.clear();
        for (auto& list : _indices) list.clear();
        Batch b;
        Vector3 lo(1e30f), hi(-1e30f);
        for (; j < cell.slots.size() && textureOf(cell.slots[j]) == textureOf(cell.slots[i]); ++j) {
            const RendererPlacement& p = placements[cell.slots[j]];
            const engine::MeshRenderer& r = *p.renderer;
            const std::shared_ptr<engine::Mesh>& own = p.filter->mesh();
            const std::shared_ptr<engine::Mesh>* mesh = &own;
            if (p.round >= 0) {
                cell.hasRound = true;
                const Finest& f = finest[r.gameObject()->parent()];
                const int level = DetailFor(f.pixels);
                // How near this shape may come before it needs a finer level, and how far
                // its object may go before a coarser one would be chosen.
                const float d = distanceOf(p), scaled = p.radius * eye.focal;
                // The near limit uses this part's own distance, since another part may become the
                // neediest; the far limit uses the part that needs most now. For a lone part with
                // scaled 500 at distance 20 (level 1), they are 20 - 500/48 = 9.6 and 500/10.2 -
                // 20 = 29.
                if (level > 0) cell.nearSlack = std::min(cell.nearSlack, d - scaled / DETAIL_FLOOR[level - 1]);
                if (DETAIL_FLOOR[level] > 0) cell.farSlack = std::min(cell.farSlack, f.scaled / (DETAIL_FLOOR[level] * DETAIL_MARGIN) - f.distance);
                mesh = &engine::Mesh::Primitive(static_cast<engine::PrimitiveType>(p.round), level);
            }
            const auto& material = r.sharedMaterial();
            if (material) AddDistinct(cell.materials, material, material->version());
            // The renderer's own mesh is watched, even when a built-in detail level is drawn in
            // its place.
            AddDistinct(cell.meshes, own, own->version());
            if (!b.texture && material) b.texture = material->mainTexture();
            // The colour is baked into the vertices, so materials that differ only in colour can
            // share a batch.
            const engine::Color c = material ? engine::MainColor(*material) : engine::Color::white();
            const float receives = r.receiveShadows() ? 1.0f : 0.0f;
            // The inverse transpose keeps normals perpendicular to the surface under uneven
            // scaling; their length is not restored here.
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(p.model)));
            // Mesh indices start at zero, so they are shifted past the vertices already in the
            // batch: after 24 vertices, index 0 becomes 24.
            const auto base = static_cast<std::uint32_t>(_vertices.size());
            for (const engine::MeshVertex& v : (*mesh)->vertices()) {
                const Vector3 w(p.model * Vector4(v.position, 1));
                const Vector3 n = normal * v.normal;
                _vertices.push_back({{w.x, w.y, w.z}, {n.x, n.y, n.z}, {v.uv.x, v.uv.y}, {c.r, c.g, c.b, c.a}, receives});
            }
            ++b.renderers;
            if (r.castShadows()) ++b.casters;
            const bool closed = p.round >= 0 || own == box;
            // List 0 holds closed casters, 1 open casters and 2 everything that casts no shadow.
            // Uploaded in that order, all casters form one leading index range.
            auto& list = _indices[!r.castShadows() ? 2 : closed ? 0 : 1];
            for (std::uint32_t k : (*mesh)->indices()) list.push_back(base + k);
            lo = glm::min(lo, p.center - p.extents);
            hi = glm::max(hi, p.center + p.extents);
            if (r.castShadows()) {
                b.casterLo = glm::min(b.casterLo, p.center - p.extents);
                b.casterHi = glm::max(b.casterHi, p.center + p.extents);
            }
            if (r.receiveShadows()) {
                b.receiverLo = glm::min(b.receiverLo, p.center - p.extents);
                b.receiverHi = glm::max(b.receiverHi, p.center + p.extents);
            }
        }
        b.center = (lo + hi) * 0.5f;
        b.extents = (hi - lo) * 0.5f;
        b.closedCasters = static_cast<GLsizei>(_indices[0].size());
        b.openCasters = static_cast<GLsizei>(_indices[1].size());
        b.count = static_cast<GLsizei>(_indices[0].size() + _indices[1].size() + _indices[2].size());
        b.id = _nextId++;
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
        // The vertex array is bound first because it records the index buffer binding and the
        // attribute setup that follow.
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.count) * static_cast<GLsizeiptr>(sizeof(std::uint32_t)), nullptr, GL_STATIC_DRAW);
        GLintptr at = 0;
        for (const auto& list : _indices) {
            const auto bytes = static_cast<GLsizeiptr>(list.size() * sizeof(std::uint32_t));
            if (bytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, at, bytes, list.data());
            at += bytes;
        }
        const GLsizei stride = sizeof(Vertex);
        auto attr = [stride](GLuint loc, GLint n, std::size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        };
        attr(0, 3, offsetof(Vertex, position));
        attr(1, 3, offsetof(Vertex, normal));
        attr(2, 2, offsetof(Vertex, uv));
        attr(3, 4, offsetof(Vertex, color));
        attr(4, 1, offsetof(Vertex, receivesShadows));
        // Unbound so that later index buffer bindings do not alter this batch's vertex array.
        glBindVertexArray(0);
        cell.batches.push_back(std::move(b));
        i = j;
    }
}

}  // namespace desktop
