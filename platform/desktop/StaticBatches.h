#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/desktop/Gl.h"
#include "platform/engine/Math.h"
#include "platform/engine/rendering/Mesh.h"

namespace desktop {

// A mesh renderer's world matrix and bounds, kept until the registry lists it as
// changed or its mesh changes.
struct RendererPlacement {
    std::uint64_t serial = 0;  // of its registry slot; 0: none
    engine::MeshRenderer* renderer = nullptr;
    engine::MeshFilter* filter = nullptr;
    engine::Matrix4 model{1};
    engine::Vector3 center{0}, extents{0};
    std::uint64_t meshId = 0, meshVersion = 0;
    int round = -1;  // the built-in round shape it shows (an engine::PrimitiveType), or -1
    float radius = 0;  // of its round cross-section
    bool dirty = true;
    bool moved = false;  // changed since it appeared
    bool loose = false;  // in the list of renderers drawn one by one
    unsigned long firstFrame = 0, changedFrame = 0;
    bool batched = false;  // in the static batch cell `cellKey`
    std::uint64_t cellKey = 0;
};

// Still opaque renderers merged, per cell of the floor and per texture, into vertex
// buffers of world-space geometry: one draw per batch instead of one instance per
// renderer. A cell is rebuilt when a renderer joins or leaves it, and when the camera
// came so near that its round shapes need more segments (or went far enough for
// fewer). A cell whose materials or meshes changed gives its renderers back.
class StaticBatches {
public:
    // World-space vertex: position, normal, uv, colour, receives shadows.
    struct Vertex {
        float position[3];
        float normal[3];
        float uv[2];
        float color[4];
        float receivesShadows;
    };
    struct Batch {
        GLuint vao = 0, vbo = 0, ibo = 0;
        // Indices: the closed shapes that cast shadows, then the open ones that do, then
        // the rest.
        GLsizei closedCasters = 0, openCasters = 0, count = 0;
        int renderers = 0, casters = 0;
        engine::Vector3 center{0}, extents{0};  // all of it
        engine::Vector3 casterLo{1e30f}, casterHi{-1e30f};
        engine::Vector3 receiverLo{1e30f}, receiverHi{-1e30f};
        std::shared_ptr<engine::Texture2D> texture;
        std::uint64_t id = 0;  // new at every build
    };
    struct Cell {
        std::vector<std::uint32_t> slots;
        std::vector<Batch> batches;
        std::vector<std::pair<std::shared_ptr<engine::Material>, std::uint64_t>> materials;
        std::vector<std::pair<std::shared_ptr<engine::Mesh>, std::uint64_t>> meshes;
        engine::Vector3 lo{1e30f}, hi{-1e30f};
        bool dirty = false;
        bool hasRound = false;
        // Where the eye was at the build, and how far it may go from there before a
        // round shape needs more segments (`nearSlack`) or could do with fewer.
        engine::Vector3 builtAt{0};
        float nearSlack = 1e30f, farSlack = 1e30f, builtFocal = 1;
    };

    // Where the detail of a cell is judged from.
    struct Eye {
        engine::Vector3 position{0};
        float focal = 1;  // pixels per unit at distance 1
    };

    StaticBatches() = default;
    ~StaticBatches();
    StaticBatches(const StaticBatches&) = delete;
    StaticBatches& operator=(const StaticBatches&) = delete;

    // The cell for a placement, which joins it.
    void Add(std::uint32_t slot, RendererPlacement& p);
    void Remove(std::uint32_t slot, RendererPlacement& p);
    // Rebuilds what changed, and the cells in view (`inView`) whose detail no longer
    // suits the eye (a few a frame). The slots of cells whose materials or meshes changed
    // are given back (no longer batched) in `released`.
    template <class InView>
    void Update(std::vector<RendererPlacement>& placements, const Eye& eye, InView&& inView, std::vector<std::uint32_t>& released);

    // The level of detail of a round shape whose radius covers `pixels` on screen (or
    // texels of the shadow map): fewer segments once the polygon's corners stay within
    // a pixel of the full shape's outline. Level L serves radii from DETAIL_FLOOR[L] up.
    static constexpr float DETAIL_FLOOR[engine::Mesh::PRIMITIVE_LEVELS] = {48.0f, 12.0f, 3.0f, 0.0f};
    static int DetailFor(float pixels) {
        int level = 0;
        while (level + 1 < engine::Mesh::PRIMITIVE_LEVELS && pixels < DETAIL_FLOOR[level]) ++level;
        return level;
    }
    const std::unordered_map<std::uint64_t, Cell>& cells() const { return _cells; }
    void Clear();

private:
    // True when the cell's detail is too coarse for the eye (`must`) or much finer than it needs.
    static bool DetailStale(const Cell& cell, const Eye& eye, bool& must);
    // False when a material or mesh of the cell changed since it was built.
    static bool Unchanged(const Cell& cell);
    void ReleaseCell(Cell& cell, std::vector<RendererPlacement>& placements, std::vector<std::uint32_t>& released);
    void Build(Cell& cell, std::vector<RendererPlacement>& placements, const Eye& eye);
    static void Release(Batch& b);
    std::unordered_map<std::uint64_t, Cell> _cells;
    std::uint64_t _nextId = 1;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices[3];
};

template <class InView>
void StaticBatches::Update(std::vector<RendererPlacement>& placements, const Eye& eye, InView&& inView, std::vector<std::uint32_t>& released) {
    constexpr int DETAIL_REBUILDS = 3;  // a frame, for cells that are only finer than needed
    int detailRebuilds = 0;
    for (auto it = _cells.begin(); it != _cells.end();) {
        Cell& cell = it->second;
        if (!cell.dirty && !Unchanged(cell)) ReleaseCell(cell, placements, released);
        if (cell.slots.empty()) {
            for (Batch& b : cell.batches) Release(b);
            it = _cells.erase(it);
            continue;
        }
        bool must = false;
        if (cell.dirty) {
            Build(cell, placements, eye);
        } else if (cell.hasRound && inView(cell.lo, cell.hi) && DetailStale(cell, eye, must) && (must || detailRebuilds < DETAIL_REBUILDS)) {
            if (!must) ++detailRebuilds;
            Build(cell, placements, eye);
        }
        ++it;
    }
}

}  // namespace desktop
