/*
 * Keeps a walkable grid built from rectangular areas minus carved obstacles, plans paths over it
 * and walks agents along them. Update runs once a frame from a Physics hook: Rebuild refreshes the
 * grid, agents with a pending or outdated path are planned, and then MoveAgents moves them if time
 * has passed. The grid is layered: height comes from the areas, walk from height and obstacles,
 * steps and clearance from walk, so a change must be carried down in that order. Searches and
 * movement share scratch buffers in Impl, so these calls must not overlap. Components register
 * themselves when enabled and hold a back pointer that is null while they belong to no world.
 */
#include "platform/engine/navigation/NavMesh.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace engine {

namespace {

// Upper bound on nx * nz, 4194304 cells. BuildAll doubles the cell size until the grid fits.
constexpr int MAX_CELLS = 4 * 1024 * 1024;
constexpr float SNAP_DISTANCE = 3.0f;   // how far a start or end is pulled onto the surface
constexpr float SAME_GOAL = 1.0f;       // destinations this close count as one queue
constexpr float SAME_PLACE = 0.05f;     // destinations this close are one place
constexpr float TELEPORT = 1.0f;        // moved further than this by others: re-plan
constexpr float SQRT2 = 1.41421356f;
// The search leans towards the goal: it expands far fewer cells, and the pulled corners
// keep the path within a few percent of the shortest (tested on the busy store).
constexpr float HEURISTIC_WEIGHT = 1.3f;
// Clearance values are stored in bytes, so this must stay below 255. A larger value also widens
// the window that UpdateClearance works through for a change.
constexpr int CLEARANCE_CAP = 15;       // cells; clearance is exact up to this

// A default rectangle is empty because x1 = -1 lies below x0 = 0, so an obstacle without a
// footprint intersects nothing. Both ends are inclusive: a single cell has x0 == x1, and two
// rectangles that share one column of cells do intersect.
struct CellRect {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive
    bool empty() const { return x1 < x0 || z1 < z0; }
    bool Intersects(const CellRect& o) const { return !empty() && !o.empty() && x0 <= o.x1 && o.x0 <= x1 && z0 <= o.z1 && o.z0 <= z1; }
};

// std::hypot of the float differences, inline: for finite values this is glibc's own
// hypotf (the squares of floats are exact in double), at a fraction of the call's cost.
inline float FlatDistance(const Vector3& a, const Vector3& b) {
    // Height is ignored, so two points straight above each other are at distance 0.
    const float dx = a.x - b.x, dz = a.z - b.z;
    const float d = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dz) * dz));
    // An infinite difference beside a NaN one gives NaN from the square root but infinity from
    // std::hypot, so results that are not finite are worked out again here.
    return std::isfinite(d) ? d : std::hypot(dx, dz);
}
// Whether agent `i` at `p` is ahead of agent `j` at `q` in the queue for `goal`.
bool NearerTo(const Vector3& goal, const Vector3& p, std::size_t i, const Vector3& q, std::size_t j) {
    // Distances within 1e-4 of each other count as a tie and the lower index wins. For two
    // different agents exactly one is therefore ahead, whichever of them asks, so they cannot both
    // wait for the other.
    float dp = FlatDistance(p, goal), dq = FlatDistance(q, goal);
    return std::abs(dp - dq) > 1e-4f ? dp < dq : i < j;
}

}  // namespace

struct NavigationWorld::Impl {
    // Obstacle data cached by Geometry, so carving need not read the component again. A new entry
    // starts dirty, which makes the next Rebuild work it out whatever its transform version is.
    struct Obstacle {
        NavMeshObstacle* o = nullptr;
        unsigned long version = ULONG_MAX;
        bool dirty = true;
        bool active = false;  // carving with a footprint
        // The cells Carve visits: the world-axis bounds of the box grown by the agent radius and
        // cut to the grid. It is in cells of the current grid, so it must be worked out again
        // after BuildAll.
        CellRect rect;
        // Centre, inverse rotation and half extents bring a world point into the box's own frame,
        // where the test is a plain comparison per axis.
        Vector3 c{0};
        Quaternion invRot = math::Identity();
        Vector3 half{0};
        float yMin = 0, yMax = 0;
    };
    struct Area {
        NavMeshArea* a = nullptr;
        unsigned long version = ULONG_MAX;
    };

    std::vector<Area> areas;
    std::vector<Obstacle> obstacles;
    // The position in this list breaks ties in queues, so adding appends and removing keeps the
    // order of the rest.
    std::vector<NavMeshAgent*> agents;
    // Regions recomputed since the last Update, which uses them to find the paths to plan again
    // and then clears the list. Removing an obstacle can add to it between updates.
    std::vector<CellRect> changed;

    // World position of the grid's low corner and the cell size. Cell x spans ox + x * cs to ox +
    // (x + 1) * cs, and z likewise.
    float ox = 0, oz = 0, cs = 0.25f;
    int nx = 0, nz = 0;
    // Row by row, z * nx + x. NaN marks a cell no area covers; a carved cell keeps its height, so
    // carving can be undone without looking at the areas.
    std::vector<float> height;
    std::vector<std::uint8_t> walk;
    // Derived from walk: the neighbours a search may step to (bit k for DX/DZ[k])
    // and the chessboard distance in cells to the nearest cell that is not
    // walkable or off the grid (capped at CLEARANCE_CAP).
    std::vector<std::uint8_t> steps, clearance;

    // Search state per cell: valid for the current search when stamp == gen.
    struct Node {
        // Cost from the start in cell units: 1 for a straight step, SQRT2 for a diagonal one.
        float g;
        std::uint16_t stamp;
        std::uint8_t closed;
        std::uint8_t from;  // the step (0-7) that reached it; NO_STEP at the start
    };
    // Lies just outside the step numbers 0 to 7, so walking back through from ends at the start
    // cell.
    static constexpr std::uint8_t NO_STEP = 8;
    std::vector<Node> nodes;
    std::uint16_t gen = 0;
    // Open list of (estimated total cost, cell). A cell may be in it more than once; Search skips
    // the outdated entries.
    std::vector<std::pair<float, int>> heap;
    std::vector<int> cells;   // scratch for CalculatePath
    std::vector<Vector3> pts;
    std::vector<Vector3> agentPos, agentStart;  // scratch for MoveAgents
    std::vector<char> agentResting;
    std::vector<float> agentRadius;
    std::vector<float> agentX, agentZ;  // the positions again, flat, for the pair tests
    std::vector<std::int32_t> agentNear;

    // The four straight steps come first and the diagonals from 4 on. UpdateSteps and Search test
    // k >= 4, and the offset table in Search follows the same order, so they must change together.
    static constexpr int DX[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int DZ[8] = {0, 0, 1, -1, 1, -1, 1, -1};

    bool Valid(int x, int z) const { return x >= 0 && z >= 0 && x < nx && z < nz; }
    int Index(int x, int z) const { return z * nx + x; }
    // Rounds down rather than towards zero: a point 0.3 cells before the origin gives -1, which is
    // off the grid, while a plain cast would put it in cell 0.
    int CellX(float x) const { return static_cast<int>(std::floor((x - ox) / cs)); }
    int CellZ(float z) const { return static_cast<int>(std::floor((z - oz) / cs)); }
    bool WalkAt(float x, float z) const {
        int cx = CellX(x), cz = CellZ(z);
        return Valid(cx, cz) && walk[static_cast<std::size_t>(Index(cx, cz))];
    }
    // The y value is NaN for a cell without an area, so callers that use the point as a position
    // pass walkable cells.
    Vector3 Centre(int i) const {
        int x = i % nx, z = i / nx;
        return Vector3(ox + (static_cast<float>(x) + 0.5f) * cs, height[static_cast<std::size_t>(i)], oz + (static_cast<float>(z) + 0.5f) * cs);
    }
    // Returns the fallback off the grid and where no area lies, so an agent outside the surface
    // keeps its own height. Carved cells still give the surface height.
    float HeightAt(const Vector3& p, float fallback) const {
        int cx = CellX(p.x), cz = CellZ(p.z);
        if (!Valid(cx, cz)) return fallback;
        float h = height[static_cast<std::size_t>(Index(cx, cz))];
        return std::isnan(h) ? fallback : h;
    }

    // The result is empty when the box lies wholly off the grid: a box left of the origin gives x1
    // below 0 while x0 is raised to 0. The same holds for any box on a grid with no cells.
    CellRect Clamp(float minX, float minZ, float maxX, float maxZ) const {
        CellRect r;
        r.x0 = std::max(0, CellX(minX));
        r.z0 = std::max(0, CellZ(minZ));
        r.x1 = std::min(nx - 1, CellX(maxX));
        r.z1 = std::min(nz - 1, CellZ(maxZ));
        return r;
    }

    // Refreshes the cached box and footprint but leaves the walk layer alone; the caller must
    // recompute both the old and the new footprint.
    void Geometry(Obstacle& ob, float radius) {
        NavMeshObstacle* o = ob.o;
        const Transform& t = o->transform();
        ob.c = t.TransformPoint(o->center());
        Quaternion rot = t.rotation();
        ob.invRot = glm::inverse(rot);
        ob.half = o->size() * 0.5f * glm::abs(t.lossyScale());
        glm::mat3 r = glm::mat3_cast(rot);
        Vector3 e;
        // Half extents of the turned box along the world axes: each box axis adds the absolute
        // part it has in that direction. A box with half extents 2 and 1 in x and z, turned 45
        // degrees about y, reaches 0.707 * 2 + 0.707 * 1 = 2.12 in x.
        for (int i = 0; i < 3; ++i) e[i] = std::abs(r[0][i]) * ob.half.x + std::abs(r[1][i]) * ob.half.y + std::abs(r[2][i]) * ob.half.z;
        ob.yMin = ob.c.y - e.y;
        ob.yMax = ob.c.y + e.y;
        ob.active = o->carving();
        ob.rect = ob.active ? Clamp(ob.c.x - e.x - radius, ob.c.z - e.z - radius, ob.c.x + e.x + radius, ob.c.z + e.z + radius) : CellRect{};
    }

    // Clears the walk flag of cells within both the region and the obstacle's footprint. It can
    // only take cells away, so Recompute sets the flags first.
    void Carve(const Obstacle& ob, const CellRect& region, float radius, float agentHeight) {
        CellRect r{std::max(region.x0, ob.rect.x0), std::max(region.z0, ob.rect.z0), std::min(region.x1, ob.rect.x1), std::min(region.z1, ob.rect.z1)};
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x) {
                std::size_t i = static_cast<std::size_t>(Index(x, z));
                if (!walk[i]) continue;
                float h = height[i];
                // Vertical test: an obstacle that starts at or above the agent's head, or rises no
                // more than 0.05 over the surface, does not block. With h = 0 and an agent height
                // of 2, a shelf from 2.0 up is walked under, while one from 1.9 up blocks.
                if (ob.yMin >= h + agentHeight || ob.yMax <= h + 0.05f) continue;
                // The cell centre is tested at the height of the box's centre, so for an upright
                // box l.x and l.z are the flat offsets along its own sides.
                Vector3 p(ox + (static_cast<float>(x) + 0.5f) * cs, ob.c.y, oz + (static_cast<float>(z) + 0.5f) * cs);
                Vector3 l = ob.invRot * (p - ob.c);
                // The radius is added to each side, so the agent can be treated as a point on the
                // grid. The grown box keeps square corners: at a corner it blocks up to 1.41 times
                // the radius away.
                if (std::abs(l.x) <= ob.half.x + radius && std::abs(l.z) <= ob.half.z + radius) walk[i] = 0;
            }
    }

    // Starts the region afresh from height and then carves every active obstacle that touches it.
    // Cells covered by two obstacles therefore stay blocked when one of them moves away.
    void Recompute(const CellRect& region, float radius, float agentHeight) {
        if (region.empty()) return;
        for (int z = region.z0; z <= region.z1; ++z)
            for (int x = region.x0; x <= region.x1; ++x) {
                std::size_t i = static_cast<std::size_t>(Index(x, z));
                walk[i] = std::isnan(height[i]) ? 0 : 1;
            }
        for (auto& ob : obstacles)
            if (ob.active && ob.rect.Intersects(region)) Carve(ob, region, radius, agentHeight);
        // A cell's step mask depends on its neighbours, so the ring just outside the region has to
        // be refreshed as well.
        UpdateSteps(Grow(region, 1));
        UpdateClearance(region);
        changed.push_back(region);
    }

    CellRect Grow(const CellRect& r, int by) const {
        return CellRect{std::max(0, r.x0 - by), std::max(0, r.z0 - by), std::min(nx - 1, r.x1 + by), std::min(nz - 1, r.z1 + by)};
    }

    bool Walkable(int x, int z) const { return Valid(x, z) && walk[static_cast<std::size_t>(Index(x, z))]; }

    void UpdateSteps(const CellRect& r) {
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x) {
                std::uint8_t m = 0;
                for (int k = 0; k < 8; ++k) {
                    int x2 = x + DX[k], z2 = z + DZ[k];
                    if (!Walkable(x2, z2)) continue;
                    // A diagonal needs both cells beside it free, so a path does not cut the
                    // corner of a blocked cell. Stepping from (5, 5) to (6, 6) requires (6, 5) and
                    // (5, 6).
                    if (k >= 4 && (!Walkable(x2, z) || !Walkable(x, z2))) continue;
                    m = static_cast<std::uint8_t>(m | (1u << k));
                }
                // The mask is stored for blocked cells too, without regard to their own state.
                // Search begins at a walkable cell and the masks lead only to walkable ones, so it
                // does not read those of blocked cells.
                steps[static_cast<std::size_t>(Index(x, z))] = m;
            }
    }

    // Cells within CLEARANCE_CAP of a changed cell may change; their values only
    // depend on cells within CLEARANCE_CAP of them, so a window twice as wide is
    // enough for an exact two-pass distance transform.
    std::vector<std::uint8_t> window;
    void UpdateClearance(const CellRect& changedCells) {
        // For one changed cell at x = 100, values from 85 to 115 are written back, worked out from
        // a window of 70 to 130, unless the grid ends sooner.
        CellRect target = Grow(changedCells, CLEARANCE_CAP), w = Grow(target, CLEARANCE_CAP);
        int wx = w.x1 - w.x0 + 1, wz = w.z1 - w.z0 + 1;
        window.assign(static_cast<std::size_t>(wx) * static_cast<std::size_t>(wz), 0);
        auto at = [&](int x, int z) -> std::uint8_t& { return window[static_cast<std::size_t>((z - w.z0) * wx + (x - w.x0))]; };
        for (int z = w.z0; z <= w.z1; ++z)
            for (int x = w.x0; x <= w.x1; ++x) {
                // Blocked cells start at 0 and walkable ones at the highest value they could have;
                // the passes below only lower it. In column 2 of a wide grid the edge allows 3,
                // since columns 0 to 4 are still on the grid.
                int d = 0;
                if (walk[static_cast<std::size_t>(Index(x, z))])
                    d = std::min({CLEARANCE_CAP, x + 1, nx - x, z + 1, nz - z});  // the grid's edge counts as a wall
                at(x, z) = static_cast<std::uint8_t>(d);
            }
        auto relax = [&](int x, int z, int x2, int z2) {
            // Neighbours outside the window are passed over, which can leave values near its
            // border too high. That is why only the inner target is copied back.
            if (x2 < w.x0 || x2 > w.x1 || z2 < w.z0 || z2 > w.z1) return;
            std::uint8_t& d = at(x, z);
            int n = at(x2, z2) + 1;
            if (n < d) d = static_cast<std::uint8_t>(n);
        };
        // This pass looks at the neighbours already visited, left and below, and spreads distances
        // upwards. The next one runs the other way with the remaining four; together they cover
        // all eight directions.
        for (int z = w.z0; z <= w.z1; ++z)
            for (int x = w.x0; x <= w.x1; ++x) {
                relax(x, z, x - 1, z);
                relax(x, z, x - 1, z - 1);
                relax(x, z, x, z - 1);
                relax(x, z, x + 1, z - 1);
            }
        for (int z = w.z1; z >= w.z0; --z)
            for (int x = w.x1; x >= w.x0; --x) {
                relax(x, z, x + 1, z);
                relax(x, z, x + 1, z + 1);
                relax(x, z, x, z + 1);
                relax(x, z, x - 1, z + 1);
            }
        for (int z = target.z0; z <= target.z1; ++z)
            for (int x = target.x0; x <= target.x1; ++x) clearance[static_cast<std::size_t>(Index(x, z))] = at(x, z);
    }

    // Builds the whole grid from the areas and renews everything measured in its cells. The
    // requested cell size is taken afresh, so an earlier enlargement for a huge layout does not
    // stick.
    void BuildAll(float cellSize, float radius, float agentHeight) {
        cs = cellSize;
        float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
        struct R {
            float x0, z0, x1, z1, y;
        };
        std::vector<R> rects;
        for (auto& a : areas) {
            const Transform& t = a.a->transform();
            Vector3 c = t.TransformPoint(a.a->center());
            Vector3 s = glm::abs(t.lossyScale());
            // The area's size is two-dimensional, so its y is the extent along z. The rectangle
            // stays aligned to the world axes; of the transform's rotation only the effect on the
            // centre is used.
            float hx = a.a->size().x * s.x * 0.5f, hz = a.a->size().y * s.z * 0.5f;
            rects.push_back({c.x - hx, c.z - hz, c.x + hx, c.z + hz, c.y});
            minX = std::min(minX, c.x - hx);
            minZ = std::min(minZ, c.z - hz);
            maxX = std::max(maxX, c.x + hx);
            maxZ = std::max(maxZ, c.z + hz);
            // Remembered so that Rebuild notices when the area is moved later.
            a.version = t.Version();
        }
        if (rects.empty()) {
            // Without areas the grid has no cells: Nearest finds nothing, Valid rejects every
            // cell, and the final Recompute returns at once.
            nx = nz = 0;
            height.clear();
            walk.clear();
        } else {
            // Snapping the origin to a multiple of the cell size keeps cell borders at the same
            // world positions when areas change. With cells of 0.25 a lowest x of -1.1 gives an
            // origin of -1.25.
            ox = std::floor(minX / cs) * cs;
            oz = std::floor(minZ / cs) * cs;
            nx = std::max(1, static_cast<int>(std::ceil((maxX - ox) / cs)));
            nz = std::max(1, static_cast<int>(std::ceil((maxZ - oz) / cs)));
            // The product is formed in 64 bits because it could overflow an int. A grid of 4096 by
            // 4096 is too large; one doubling makes it 2048 by 2048, exactly the limit, which is
            // accepted.
            while (static_cast<long long>(nx) * nz > MAX_CELLS) {  // keep absurd layouts bounded
                cs *= 2;
                ox = std::floor(minX / cs) * cs;
                oz = std::floor(minZ / cs) * cs;
                nx = std::max(1, static_cast<int>(std::ceil((maxX - ox) / cs)));
                nz = std::max(1, static_cast<int>(std::ceil((maxZ - oz) / cs)));
            }
            std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz);
            height.assign(n, std::nanf(""));
            walk.assign(n, 0);
            for (auto& r : rects) {
                CellRect cr = Clamp(r.x0, r.z0, r.x1, r.z1);
                for (int z = cr.z0; z <= cr.z1; ++z)
                    for (int x = cr.x0; x <= cr.x1; ++x) {
                        float cx = ox + (static_cast<float>(x) + 0.5f) * cs, cz = oz + (static_cast<float>(z) + 0.5f) * cs;
                        // A cell belongs to an area when its centre does. With an origin of 0,
                        // cells of 0.25 and an area ending at x = 1.1, cell 4 is left out because
                        // its centre is at 1.125.
                        if (cx < r.x0 || cx > r.x1 || cz < r.z0 || cz > r.z1) continue;
                        float& h = height[static_cast<std::size_t>(Index(x, z))];
                        // Where areas overlap the highest one wins, whatever order they were added
                        // in.
                        if (std::isnan(h) || r.y > h) h = r.y;
                    }
            }
        }
        // Cell indices have a new meaning now, so old search state is dropped. With stamps and gen
        // both 0, the first Search moves to generation 1 and finds no node seen.
        nodes.assign(height.size(), Node{0, 0, 0, NO_STEP});
        steps.assign(height.size(), 0);
        clearance.assign(height.size(), 0);
        gen = 0;
        // Footprints are in cells of the grid just laid out, so each is worked out again, moved or
        // not, before Recompute carves with them.
        for (auto& ob : obstacles) {
            Geometry(ob, radius);
            ob.version = ob.o->transform().Version();
            ob.dirty = false;
        }
        Recompute(CellRect{0, 0, nx - 1, nz - 1}, radius, agentHeight);
    }

    // Nearest walkable cell to p within maxDistance; -1 if none.
    int Nearest(const Vector3& p, float maxDistance) const {
        if (nx == 0) return -1;
        int cx = CellX(p.x), cz = CellZ(p.z);
        // A point over a walkable cell gets that cell, whatever its height above or below the
        // surface.
        if (Valid(cx, cz) && walk[static_cast<std::size_t>(Index(cx, cz))]) return Index(cx, cz);
        // The extra ring allows for p lying anywhere in its cell. A distance of 3 with cells of
        // 0.25 gives 13 rings.
        int rings = static_cast<int>(std::ceil(maxDistance / cs)) + 1;
        int best = -1;
        float bestD = maxDistance;
        for (int r = 1; r <= rings; ++r) {
            // Centres on ring r are at least (r - 0.5) * cs away, so once (r - 1) * cs exceeds the
            // best distance no later ring can win. The first hit does not end the search, because
            // a ring's corner can be farther off than the next ring's side.
            if (best >= 0 && static_cast<float>(r - 1) * cs > bestD) break;
            for (int z = cz - r; z <= cz + r; ++z)
                for (int x = cx - r; x <= cx + r; ++x) {
                    // Skips the inside of the square, which earlier rings have covered.
                    if (std::abs(x - cx) != r && std::abs(z - cz) != r) continue;
                    if (!Valid(x, z) || !walk[static_cast<std::size_t>(Index(x, z))]) continue;
                    float d = FlatDistance(Centre(Index(x, z)), p);
                    // Accepting equality lets a cell at exactly maxDistance count. Of equally
                    // distant cells the last one visited is kept.
                    if (d <= bestD) {
                        bestD = d;
                        best = Index(x, z);
                    }
                }
        }
        return best;
    }

    // Samples the segment every 0.4 cells. A sample's cell lies in a square of
    // walkable cells (its clearance); the samples after it that stay inside that
    // square, with a margin for rounding, need no look. Positions are tracked in
    // cell units; a sample close to a cell edge has its cell worked out exactly as
    // the sampling defines it.
    bool LineOfSight(const Vector3& a, const Vector3& b) const {
        float d = FlatDistance(a, b);
        // At least one interval, so both ends are looked at even when they coincide. A segment of
        // 1 unit over cells of 0.25 is cut into steps of 0.1, ten of them.
        int n = std::max(1, static_cast<int>(std::ceil(d / (cs * 0.4f))));
        float inv = 1.0f / cs, invN = 1.0f / static_cast<float>(n);
        float ux = (a.x - ox) * inv, uz = (a.z - oz) * inv;
        float dux = (b.x - a.x) * inv, duz = (b.z - a.z) * inv;  // over the whole segment
        float su = dux * invN, sv = duz * invN;                  // per sample
        // The largest coordinate involved, in cells. Float rounding grows with it, so the margin
        // does too: at 1000 cells from the world origin it is 0.01 + 0.01 = 0.02 of a cell.
        float reach = std::max({std::abs(a.x), std::abs(a.z), std::abs(b.x), std::abs(b.z), std::abs(ox), std::abs(oz)}) * inv;
        float margin = 0.01f + 1e-5f * reach;
        // Number of samples until p leaves the range from lo to hi at the given step. An axis
        // without movement never leaves it, so the other axis decides.
        auto ahead = [](float p, float step, float lo, float hi) {
            if (step > 0) return (hi - p) / step;
            if (step < 0) return (lo - p) / step;
            return INFINITY;
        };
        for (int i = 0; i <= n;) {
            float fi = static_cast<float>(i) * invN;
            float px = ux + dux * fi, pz = uz + duz * fi;
            float fx = std::floor(px), fz = std::floor(pz);
            int cx = static_cast<int>(fx), cz = static_cast<int>(fz);
            if (px - fx < margin || px - fx > 1 - margin || pz - fz < margin || pz - fz > 1 - margin) {
                float t = static_cast<float>(i) / static_cast<float>(n);
                cx = CellX(a.x + (b.x - a.x) * t);
                cz = CellZ(a.z + (b.z - a.z) * t);
            }
            if (!Valid(cx, cz)) return false;
            int r = clearance[static_cast<std::size_t>(Index(cx, cz))];
            if (r == 0) return false;
            // Clearance r means that cells cx - r + 1 to cx + r - 1 are walkable in both axes. For
            // cx = 10 and r = 3 those are cells 8 to 12, spanning 8 to 13 in cell units, drawn in
            // by the margin.
            float more = std::min(ahead(px, su, static_cast<float>(cx - r + 1) + margin, static_cast<float>(cx + r) - margin),
                                  ahead(pz, sv, static_cast<float>(cz - r + 1) + margin, static_cast<float>(cz + r) - margin));
            // Moves on by at least one sample, so the loop ends. If 4.7 samples fit in the square,
            // i grows by 5 and lands on the first one outside. The cap at n keeps an infinite
            // count, from a segment without length, from being cast to int.
            i += 1 + (more > 0 ? static_cast<int>(std::min(more, static_cast<float>(n))) : 0);
        }
        return true;
    }

    // A binary min-heap on f with the same layout and tie order as std::push_heap
    // and std::pop_heap under a greater-than comparison, minus the branch on which
    // child moves up.
    void HeapPush(float f, int cell) {
        // Shifts larger parents down into the hole and writes the new entry once at the end. The
        // strict comparison leaves a new entry below parents of equal cost.
        std::size_t hole = heap.size();
        heap.emplace_back();
        while (hole > 0) {
            std::size_t up = (hole - 1) / 2;
            if (!(heap[up].first > f)) break;
            heap[hole] = heap[up];
            hole = up;
        }
        heap[hole] = {f, cell};
    }
    int HeapPop() {
        // The heap must not be empty. The hole left at the top is moved down to a leaf along the
        // smaller children, then the former last entry is placed there and raised as far as it
        // must go.
        int top = heap.front().second;
        std::pair<float, int> last = heap.back();
        heap.pop_back();
        std::size_t len = heap.size();
        if (len == 0) return top;
        std::size_t hole = 0, child = 0;
        while (child < (len - 1) / 2) {
            child = 2 * (child + 1);
            // child is the right one here; subtracting the result of the comparison picks the left
            // when the right costs more. On a tie the right child moves up.
            child -= static_cast<std::size_t>(heap[child].first > heap[child - 1].first);
            heap[hole] = heap[child];
            hole = child;
        }
        // With an even number of entries the last parent has a left child only. For 4 entries that
        // is parent 1, whose single child is entry 3.
        if ((len & 1) == 0 && child == (len - 2) / 2) {
            child = 2 * (child + 1);
            heap[hole] = heap[child - 1];
            hole = child - 1;
        }
        while (hole > 0) {
            std::size_t up = (hole - 1) / 2;
            if (!(heap[up].first > last.first)) break;
            heap[hole] = heap[up];
            hole = up;
        }
        heap[hole] = last;
        return top;
    }

    // A* from start to goal; when the goal cannot be reached, the path ends at the
    // explored cell nearest to it.
    void Search(int start, int goal, std::vector<int>& out) {
        // Raising the generation makes every node unseen without clearing the array. After 65535
        // searches the 16-bit counter wraps to 0, so the stamps are wiped once to keep old ones
        // from looking current.
        if (++gen == 0) {
            for (auto& n : nodes) n.stamp = 0;
            gen = 1;
        }
        int gx = goal % nx, gz = goal / nx;
        // Cost on an open grid: the shorter axis is covered by diagonals, the rest by straight
        // steps. For 5 by 2 cells that is 3 + 2 * 1.414 = 5.83, which the weight raises to 7.58.
        auto h = [&](int x, int z) {
            int dx = std::abs(x - gx), dz = std::abs(z - gz);
            int lo = std::min(dx, dz), hi = std::max(dx, dz);
            return (static_cast<float>(hi - lo) + SQRT2 * static_cast<float>(lo)) * HEURISTIC_WEIGHT;
        };
        // Index change for each step k, equal to DZ[k] * nx + DX[k]. No bounds test is needed when
        // using it, because the step masks hold only moves that stay on the grid.
        const int offset[8] = {1, -1, nx, -nx, nx + 1, 1 - nx, nx - 1, -nx - 1};
        heap.clear();
        Node& s0 = nodes[static_cast<std::size_t>(start)];
        s0.g = 0;
        s0.from = NO_STEP;
        s0.stamp = gen;
        s0.closed = 0;
        float hStart = h(start % nx, start / nx);
        HeapPush(hStart, start);
        // The explored cell with the lowest estimate to the goal, used as the end of the path if
        // the open list runs out.
        int best = start;
        float bestH = hStart;
        bool found = false;
        // A neighbour better than everything in the open list is expanded next
        // without going through it.
        int next = -1;
        float nextF = 0;
        for (;;) {
            int cur = next;
            next = -1;
            if (cur < 0) {
                if (heap.empty()) break;
                cur = HeapPop();
            }
            Node& c = nodes[static_cast<std::size_t>(cur)];
            // A cell whose cost improved while it was in the list is there twice. The cheaper
            // entry comes out first and closes it; this drops the other.
            if (c.closed) continue;
            c.closed = 1;
            if (cur == goal) {
                found = true;
                break;
            }
            int z = cur / nx, x = cur - z * nx;
            float hc = h(x, z);
            if (hc < bestH) {
                bestH = hc;
                best = cur;
            }
            unsigned mask = steps[static_cast<std::size_t>(cur)];
            for (int k = 0; k < 8; ++k) {
                if (!(mask & (1u << k))) continue;
                int n = cur + offset[k];
                Node& m = nodes[static_cast<std::size_t>(n)];
                bool seen = m.stamp == gen;
                // Closed cells are not opened again. Because the estimate is weighted, a slightly
                // cheaper way to one may be passed over.
                if (seen && m.closed) continue;
                float ng = c.g + (k >= 4 ? SQRT2 : 1.0f);
                if (!seen || ng < m.g) {
                    m.stamp = gen;
                    m.closed = 0;
                    m.g = ng;
                    m.from = static_cast<std::uint8_t>(k);
                    float f = ng + h(x + DX[k], z + DZ[k]);
                    // The cheapest improved neighbour is held back in next, and the one it
                    // replaces goes into the open list, so no candidate is lost.
                    if (next < 0 || f < nextF) {
                        if (next >= 0) HeapPush(nextF, next);
                        next = n;
                        nextF = f;
                    } else {
                        HeapPush(f, n);
                    }
                }
            }
            // The held neighbour may skip the list only when it is strictly cheaper than the
            // front. Otherwise it is pushed, and the next round takes the front as usual.
            if (next >= 0 && !heap.empty() && !(nextF < heap.front().first)) {
                HeapPush(nextF, next);
                next = -1;
            }
        }
        out.clear();
        // Follows the recorded steps backwards by subtracting their offsets, then reverses. The
        // result holds at least the start cell, which CalculatePath relies on when it reads the
        // last one.
        for (int i = found ? goal : best;;) {
            out.push_back(i);
            int k = nodes[static_cast<std::size_t>(i)].from;
            if (k == NO_STEP) break;
            i -= offset[k];
        }
        std::reverse(out.begin(), out.end());
    }
};

// ---------------------------------------------------------------- NavigationWorld

NavigationWorld::NavigationWorld(Engine& engine) : _engine(engine), _impl(std::make_unique<Impl>()) {
    _hook = engine.AddFrameHook(FramePhase::Physics, [this] { Update(_engine.deltaTime()); }, 10);
}

NavigationWorld::~NavigationWorld() {
    // The hook captures this, so it has to go before the world does. Clearing the back pointers
    // makes a later OnDisable or setter of a surviving component leave the world alone.
    _engine.RemoveFrameHook(_hook);
    for (auto& a : _impl->areas) a.a->_world = nullptr;
    for (auto& o : _impl->obstacles) o.o->_world = nullptr;
    for (auto* a : _impl->agents) a->_world = nullptr;
}

// The lower bound keeps the size positive, since coordinates are divided by it. The grid itself
// changes at the next Rebuild.
void NavigationWorld::SetCellSize(float s) {
    _cellSize = std::max(0.05f, s);
    _areasDirty = true;
}

void NavigationWorld::SetAgentRadius(float r) {
    _agentRadius = std::max(0.0f, r);
    _areasDirty = true;
}

void NavigationWorld::Add(NavMeshArea* a) {
    a->_world = this;
    Impl::Area e;
    e.a = a;
    _impl->areas.push_back(e);
    _areasDirty = true;
}
void NavigationWorld::Remove(NavMeshArea* a) {
    auto& v = _impl->areas;
    v.erase(std::remove_if(v.begin(), v.end(), [a](const Impl::Area& e) { return e.a == a; }), v.end());
    a->_world = nullptr;
    _areasDirty = true;
}
// No full build is requested: the entry starts dirty, so the next Rebuild carves only its
// footprint.
void NavigationWorld::Add(NavMeshObstacle* o) {
    o->_world = this;
    Impl::Obstacle e;
    e.o = o;
    _impl->obstacles.push_back(e);
}
// The surface is restored at once, because the old footprint is known only from the entry being
// erased.
void NavigationWorld::Remove(NavMeshObstacle* o) {
    auto& im = *_impl;
    CellRect old;
    for (auto& e : im.obstacles)
        if (e.o == o) old = e.active ? e.rect : CellRect{};
    // Erasing must come before Recompute, which would otherwise carve the removed obstacle again.
    im.obstacles.erase(std::remove_if(im.obstacles.begin(), im.obstacles.end(), [o](const Impl::Obstacle& e) { return e.o == o; }),
                       im.obstacles.end());
    o->_world = nullptr;
    // A pending full build will cover these cells anyway.
    if (!_areasDirty && !old.empty()) {
        im.Recompute(old, _agentRadius, _agentHeight);
        ++_surfaceVersion;
    }
}
void NavigationWorld::ObstacleChanged(NavMeshObstacle* o) {
    for (auto& e : _impl->obstacles)
        if (e.o == o) e.dirty = true;
}
void NavigationWorld::Add(NavMeshAgent* a) {
    a->_world = this;
    a->_lastPosition = a->transform().position();
    a->_heightOn = 0;
    _impl->agents.push_back(a);
}
void NavigationWorld::Remove(NavMeshAgent* a) {
    auto& v = _impl->agents;
    v.erase(std::remove(v.begin(), v.end(), a), v.end());
    a->_world = nullptr;
}

// A new, removed, moved or resized area forces a full build, which takes in the obstacles as well.
// Otherwise only obstacles that moved or were marked dirty are redone, at the cost of their
// footprints.
void NavigationWorld::Rebuild() {
    auto& im = *_impl;
    if (!_areasDirty)
        for (auto& a : im.areas)
            if (a.a->transform().Version() != a.version) _areasDirty = true;
    if (_areasDirty) {
        im.BuildAll(_cellSize, _agentRadius, _agentHeight);
        _areasDirty = false;
        ++_surfaceVersion;
        return;
    }
    bool any = false;
    for (auto& ob : im.obstacles) {
        unsigned long v = ob.o->transform().Version();
        if (v == ob.version && !ob.dirty) continue;
        // The old footprint is saved before Geometry overwrites it, and recomputed afterwards, so
        // that it is carved with the new shape. The new footprint follows; a newly added obstacle
        // has an empty old one, which Recompute skips.
        CellRect old = ob.active ? ob.rect : CellRect{};
        im.Geometry(ob, _agentRadius);
        ob.version = v;
        ob.dirty = false;
        im.Recompute(old, _agentRadius, _agentHeight);
        if (ob.active) im.Recompute(ob.rect, _agentRadius, _agentHeight);
        any = true;
    }
    if (any) ++_surfaceVersion;
}

bool NavigationWorld::IsWalkable(const Vector3& p) const { return _impl->WalkAt(p.x, p.z); }

// A point over a walkable cell keeps its x and z and takes the surface height; another point moves
// to the centre of the nearest walkable cell. hit may be null when only the answer matters.
bool NavigationWorld::SamplePosition(const Vector3& position, Vector3* hit, float maxDistance) const {
    int c = _impl->Nearest(position, maxDistance);
    if (c < 0) return false;
    if (hit) {
        if (_impl->WalkAt(position.x, position.z))
            *hit = Vector3(position.x, _impl->height[static_cast<std::size_t>(c)], position.z);
        else
            *hit = _impl->Centre(c);
    }
    return true;
}

// True means there is a path to walk, not that it reaches the target: if the goal is cut off, the
// corners lead to the explored cell nearest to it. On success there is at least one corner.
bool NavigationWorld::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>* corners) {
    auto& im = *_impl;
    corners->clear();
    ++_pathsComputed;
    int s = im.Nearest(from, SNAP_DISTANCE);
    if (s < 0) return false;
    int goal = im.Nearest(to, SNAP_DISTANCE);
    bool exactGoal = goal >= 0 && im.WalkAt(to.x, to.z);
    // A target farther than SNAP_DISTANCE from the surface is replaced by the nearest walkable
    // cell, however far, so the agent still heads that way.
    if (goal < 0) goal = im.Nearest(to, 1e6f);
    if (goal < 0) return false;
    std::vector<int>& cells = im.cells;
    im.Search(s, goal, cells);
    std::vector<Vector3>& pts = im.pts;
    pts.clear();
    bool startOn = im.WalkAt(from.x, from.z);
    Vector3 start = startOn ? Vector3(from.x, im.height[static_cast<std::size_t>(s)], from.z) : im.Centre(s);
    pts.push_back(start);
    // Begins at 1 because the first cell is already represented by the start point.
    for (std::size_t i = 1; i < cells.size(); ++i) pts.push_back(im.Centre(cells[i]));
    // The exact target replaces the last cell centre only if the search got there and the target
    // itself is walkable. When start and goal share a cell there is only the start point, so the
    // end is added beside it.
    if (cells.back() == goal && exactGoal) {
        Vector3 end(to.x, im.height[static_cast<std::size_t>(goal)], to.z);
        if (pts.size() > 1) pts.back() = end;
        else pts.push_back(end);
    }
    // From outside the surface the first leg goes to the snapped cell. From on it the start is
    // left out, since the agent already stands there.
    if (!startOn) corners->push_back(start);
    std::size_t anchor = 0;
    while (anchor + 1 < pts.size()) {
        // Pulls the path straight: from each anchor it moves on while the next point is in view,
        // then places a corner. If points 1 to 6 are seen from 0 but 7 is not, point 6 is the
        // corner and the next anchor. The direct neighbour is taken without a test, so each round
        // advances.
        std::size_t k = anchor + 1;
        while (k + 1 < pts.size() && im.LineOfSight(pts[anchor], pts[k + 1])) ++k;
        corners->push_back(pts[k]);
        anchor = k;
    }
    // Start and end can be the same single point; it is then the whole path.
    if (corners->empty()) corners->push_back(start);
    return true;
}

// Brings the agent's stored path up to date and ends the pending state even on failure. After a
// failure there are no corners, so the agent rests although it still has a destination.
bool NavigationWorld::Plan(NavMeshAgent& a) {
    a._plannedOn = _surfaceVersion;
    a._pathPending = false;
    a._waiting = false;
    Vector3 pos = a.transform().position();
    if (!CalculatePath(pos, a._destination, &a._corners)) {
        a._corners.clear();
        a.CornersChanged();
        return false;
    }
    a.CornersChanged();
    return true;
}

void NavigationWorld::Update(float dt) {
    auto& im = *_impl;
    Rebuild();
    // A full build reports the whole grid as its first region. Paths are then planned again
    // without comparing areas, since any part of the surface may have changed.
    bool fullRebuild = !im.changed.empty() && im.changed.front().x0 == 0 && im.changed.front().z0 == 0 &&
                       im.changed.front().x1 == im.nx - 1 && im.changed.front().z1 == im.nz - 1;
    for (auto* a : im.agents) {
        // New destinations are planned here, before movement, so an agent sets off in the same
        // update.
        if (a->_pathPending) {
            Plan(*a);
            continue;
        }
        if (a->_corners.empty()) continue;
        Vector3 pos = a->transform().position();
        // Measured against where the last update left the agent, so a difference here comes from
        // outside, such as another script placing it.
        bool replan = fullRebuild || FlatDistance(pos, a->_lastPosition) > TELEPORT;
        if (!replan && !im.changed.empty()) {
            // The box around the agent and its corners stands in for the path. A change inside it
            // can trigger a new plan without touching the route, and freed cells count too, since
            // they may open a shorter way.
            float minX = pos.x, maxX = pos.x, minZ = pos.z, maxZ = pos.z;
            for (auto& c : a->_corners) {
                minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
                minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
            }
            CellRect box = im.Clamp(minX, minZ, maxX, maxZ);
            for (auto& c : im.changed)
                if (c.Intersects(box)) replan = true;
        }
        if (replan && a->_hasDestination) Plan(*a);
    }
    // Cleared only after all agents have been compared with it. With dt at 0, paths are still
    // planned but nobody moves.
    im.changed.clear();
    if (dt > 0) MoveAgents(dt);
}

// Works in three passes on copied positions: walk, push apart, write back. Transforms stay as they
// were until the last pass, so remainingDistance and isResting measure from where the frame began.
// Agents walk in list order and see the new positions of those before them.
void NavigationWorld::MoveAgents(float dt) {
    auto& im = *_impl;
    auto& agents = im.agents;
    std::size_t n = agents.size();
    auto& pos = im.agentPos;
    auto& start = im.agentStart;
    auto& resting = im.agentResting;
    auto& radius = im.agentRadius;  // kept beside the positions: the pair tests below read only these
    auto& xs = im.agentX;
    auto& zs = im.agentZ;
    auto& near = im.agentNear;
    pos.resize(n);
    start.resize(n);
    resting.resize(n);
    radius.resize(n);
    xs.resize(n);
    zs.resize(n);
    near.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        pos[i] = start[i] = agents[i]->transform().position();
        resting[i] = agents[i]->isResting();
        radius[i] = agents[i]->_radius;
        xs[i] = pos[i].x;
        zs[i] = pos[i].z;
    }
    // Which agents from `from` on may be within reach of (x, z), and how many: a quick
    // pass the exact tests below only look past (the margin keeps it from judging a pair
    // they would take).
    auto markNear = [&near, &xs, &zs, &radius, n](std::size_t from, float x, float z, float r, float extra) {
        const float* __restrict px = xs.data();
        const float* __restrict pz = zs.data();
        const float* __restrict pr = radius.data();
        std::int32_t* __restrict out = near.data();
        std::int32_t count = 0;
        for (std::size_t j = from; j < n; ++j) {
            const float dx = px[j] - x, dz = pz[j] - z, reach = r + pr[j] + extra;
            // Squares spare the root, and 1.01 on the square widens the reach by about half a
            // percent: a reach of 1.05 marks up to 1.055. Written as a negation, it also marks an
            // agent whose distance is NaN.
            out[j] = !(dx * dx + dz * dz > reach * reach * 1.01f);
            count += out[j];
        }
        return count;
    };

    for (std::size_t i = 0; i < n; ++i) {
        NavMeshAgent& a = *agents[i];
        Vector3 p = pos[i];
        float desired = 0;
        Vector3 dir(0);
        // Decided anew in each update. Agents later in the list still show their value from the
        // previous one when this agent looks at them.
        a._waiting = false;
        if (!a._corners.empty() && !a._isStopped && !a._pathPending) {
            // Corners already reached are dropped (the end stays).
            if (a._corners.size() > 1 && FlatDistance(p, a._corners.front()) < 1e-4f) {
                while (a._corners.size() > 1 && FlatDistance(p, a._corners.front()) < 1e-4f) a._corners.erase(a._corners.begin());
                a.CornersChanged();
            }
            float rem = a.remainingDistance();
            if (rem > a._stoppingDistance) {
                Vector3 d = a._corners.front() - p;
                d.y = 0;
                float len = glm::length(d);
                dir = len > 1e-6f ? d / len : Vector3(0);
                desired = a._speed;
                // Braking curve: v = sqrt(2 * a * d) is the speed that can still be shed over the
                // distance left. With acceleration 8 and 1 unit to go it allows 4.05. The added
                // 0.05 keeps the agent from creeping ever more slowly at the end.
                if (a._acceleration > 0) desired = std::min(desired, std::sqrt(2.0f * a._acceleration * (rem - a._stoppingDistance)) + 0.05f);
                bool slid = false;
                // Yield to resting agents in the way; near the goal, queue behind agents
                // nearer to it (on a tie the earlier agent goes first); step aside for
                // agents walking head-on.
                const bool anyNear = markNear(0, p.x, p.z, radius[i], 0.05f) > near[i];  // itself aside
                for (std::size_t j = 0; anyNear && j < n && desired > 0; ++j) {
                    if (j == i || !near[j]) continue;
                    Vector3 to = pos[j] - p;
                    to.y = 0;
                    const float reach = radius[i] + radius[j] + 0.05f;
                    NavMeshAgent& b = *agents[j];
                    float dist = glm::length(to);
                    // Agents on the same spot give no direction to avoid; the separation pass
                    // below handles them.
                    if (dist > reach || dist < 1e-6f) continue;
                    Vector3 nb = to / dist;
                    // Only agents ahead matter, within about 78 degrees of the walking direction.
                    // dir may already have been turned aside by an earlier one in this loop.
                    if (glm::dot(dir, nb) <= 0.2f) continue;
                    // One at rest at a place of its own (the next place in a line) is in the
                    // way, not ahead in this agent's queue.
                    bool settledElsewhere = resting[j] && !b._waiting && FlatDistance(b._destination, a._destination) > SAME_PLACE;
                    bool sameGoal = !settledElsewhere && b._hasDestination && FlatDistance(b._destination, a._destination) < SAME_GOAL;
                    // Close enough that one more agent would just fit between this one and the
                    // goal's stopping range. Farther out it queues only behind agents at rest.
                    bool nearGoal = FlatDistance(p, a._destination) < a._stoppingDistance + a._radius + b._radius + 0.1f;
                    if (sameGoal && NearerTo(a._destination, pos[j], j, p, i) && (resting[j] || nearGoal)) {
                        a._waiting = true;
                        desired = 0;
                        continue;
                    }
                    // It queues behind this agent, or walks along: going round it would keep both from the goal.
                    if (sameGoal && (b._waiting || !resting[j])) continue;
                    // Among moving agents only those coming closer are avoided; one walking away
                    // or sideways does not hold this one up.
                    if (!resting[j] && glm::dot(b._velocity, nb) >= 0) continue;
                    // Removes the part of the direction that points at the other agent and keeps
                    // the sideways rest. If it is dead ahead nothing remains, so a fixed
                    // perpendicular is used: facing along +z gives +x and facing along -z gives
                    // -x, so two agents meeting head-on step to opposite sides.
                    Vector3 tangent = dir - nb * glm::dot(dir, nb);
                    if (glm::length(tangent) < 1e-3f) tangent = Vector3(nb.z, 0, -nb.x);
                    dir = glm::normalize(tangent);
                    slid = true;
                }
                // Waiting stops the agent at once; otherwise speed changes by at most acceleration
                // * dt.
                float speedNow = a._waiting ? 0.0f : math::MoveTowards(glm::length(a._velocity), desired, a._acceleration * dt);
                // Stop a hair inside the stopping distance so "remaining <= stopping" holds exactly.
                float step = std::min(speedNow * dt, std::min(rem, rem - a._stoppingDistance + 1e-3f));
                a._velocity = dir * speedNow;
                bool following = !slid;
                // Spends the step corner by corner, so a long frame can round several. An agent
                // that was turned aside does not snap to corners; it uses the whole step in its
                // new direction.
                while (step > 1e-7f) {
                    Vector3 target = a._corners.front();
                    float toCorner = FlatDistance(p, target);
                    if (following && step >= toCorner) {
                        p = Vector3(target.x, p.y, target.z);
                        step -= toCorner;
                        // The last corner is kept, as remainingDistance is measured to it.
                        if (a._corners.size() == 1) break;
                        a._corners.erase(a._corners.begin());
                        a.CornersChanged();
                        Vector3 nd = a._corners.front() - p;
                        nd.y = 0;
                        float nl = glm::length(nd);
                        if (nl < 1e-6f) continue;
                        dir = nd / nl;
                        a._velocity = dir * speedNow;
                    } else {
                        Vector3 next = p + dir * step;
                        // A step off the surface is reduced to its x part, or failing that its z
                        // part, so the agent slides along the edge; if both are blocked it stays.
                        // One already off the surface may move freely, or it could not get back
                        // on.
                        if (!im.WalkAt(next.x, next.z) && im.WalkAt(p.x, p.z)) {
                            Vector3 alongX(next.x, p.y, p.z), alongZ(p.x, p.y, next.z);
                            next = im.WalkAt(alongX.x, alongX.z) ? alongX : im.WalkAt(alongZ.x, alongZ.z) ? alongZ : p;
                        }
                        p = next;
                        step = 0;
                    }
                }
                // Measured from the new position, because the transform still holds the old one.
                if (a.LengthFrom(p) <= a._stoppingDistance) a._velocity = Vector3(0);  // arrived
            } else {
                a._velocity = Vector3(0);
            }
        } else {
            a._velocity = Vector3(0);
        }
        pos[i] = p;
        xs[i] = p.x;
        zs[i] = p.z;
    }

    // Keep moving agents apart; resting ones are never pushed.
    for (std::size_t i = 0; i < n; ++i) resting[i] = agents[i]->isResting();
    for (std::size_t i = 0; i < n; ++i) {
        // Marks only later agents, so each pair is handled once. The count lets the inner loop end
        // as soon as the last marked agent has been seen.
        std::int32_t nearAhead = markNear(i + 1, xs[i], zs[i], radius[i], 0.0f);
        for (std::size_t j = i + 1; nearAhead > 0 && j < n; ++j) {
            if (!near[j]) continue;
            --nearAhead;
            if (resting[i] && resting[j]) continue;
            Vector3 d = pos[i] - pos[j];
            d.y = 0;
            float minD = radius[i] + radius[j];
            float dist = glm::length(d);
            if (dist >= minD) continue;
            // Agents on the same spot have no direction between them, so one is derived from the
            // index; agent 0 is pushed along +x.
            Vector3 nrm = dist > 1e-6f ? d / dist : Vector3(std::cos(static_cast<float>(i)), 0, std::sin(static_cast<float>(i)));
            float overlap = minD - dist;
            // Share of the overlap the first agent takes. With radii of 0.5 and a distance of 0.8
            // the overlap is 0.2: two moving agents give 0.1 each, while one beside a resting
            // agent gives the full 0.2.
            float wi = resting[i] ? 0.0f : resting[j] ? 1.0f : 0.5f;
            // Of two agents bound for one goal, the one queueing behind gives way.
            NavMeshAgent& ai = *agents[i];
            NavMeshAgent& aj = *agents[j];
            if (ai._hasDestination && aj._hasDestination && FlatDistance(ai._destination, aj._destination) < SAME_GOAL) {
                bool iFirst = NearerTo(ai._destination, pos[i], i, pos[j], j);
                // The one in front holds its place and the other takes the whole push. That needs
                // the one behind to be waiting or moving, as an agent at rest for another reason
                // is not pushed.
                if (iFirst && !resting[i] && (aj._waiting || !resting[j])) wi = 0.0f;
                if (!iFirst && !resting[j] && (ai._waiting || !resting[i])) wi = 1.0f;
            }
            float wj = 1.0f - wi;
            Vector3 pi = pos[i] + nrm * overlap * wi, pj = pos[j] - nrm * overlap * wj;
            // A push that would leave the surface is dropped rather than handed to the other
            // agent, so some overlap can remain for later updates.
            if (wi > 0 && im.WalkAt(pi.x, pi.z)) {
                pos[i] = pi;
                xs[i] = pi.x;
                zs[i] = pi.z;
                nearAhead = markNear(j + 1, pi.x, pi.z, radius[i], 0.0f);  // the pairs after this one see it moved
            }
            if (wj > 0 && im.WalkAt(pj.x, pj.z)) {
                pos[j] = pj;
                xs[j] = pj.x;
                zs[j] = pj.z;
            }
        }
    }

    for (std::size_t i = 0; i < n; ++i) {
        NavMeshAgent& a = *agents[i];
        Vector3 p = pos[i];
        // One that stayed where the last update set it on this surface already has its height.
        if (p != a._lastPosition || a._heightOn != _surfaceVersion) p.y = im.HeightAt(p, p.y);
        // Agents that did not move leave their transform untouched.
        if (p != start[i]) a.transform().SetPosition(p);
        // The reference point for the next Update, which treats a larger jump from here as a
        // teleport.
        a._lastPosition = p;
        a._heightOn = _surfaceVersion;
        // A velocity near zero has no usable direction and normalising it could give NaN, so a
        // standing agent keeps its facing.
        if (a._updateRotation && glm::length(a._velocity) > 1e-3f) {
            Quaternion target = math::LookRotation(glm::normalize(Vector3(a._velocity.x, 0, a._velocity.z)));
            Quaternion now = a.transform().rotation();
            Quaternion next = math::RotateTowards(now, target, a._angularSpeed * dt);
            if (next != now) a.transform().SetRotation(next);
        }
    }
}

// ---------------------------------------------------------------- components

void NavMeshArea::SetSize(const Vector2& s) {
    // Negative sizes are made positive, as the half extents built from them must not be.
    _size = glm::abs(s);
    if (_world) _world->AreasChanged();
}
void NavMeshArea::SetCenter(const Vector3& c) {
    _center = c;
    if (_world) _world->AreasChanged();
}
void NavMeshArea::OnEnable() { Engine::Current().Service<NavigationWorld>().Add(this); }
void NavMeshArea::OnDisable() {
    if (_world) _world->Remove(this);
}

void NavMeshObstacle::SetCenter(const Vector3& c) {
    _center = c;
    if (_world) _world->ObstacleChanged(this);
}
void NavMeshObstacle::SetSize(const Vector3& s) {
    _size = glm::abs(s);
    if (_world) _world->ObstacleChanged(this);
}
void NavMeshObstacle::SetCarving(bool on) {
    _carving = on;
    if (_world) _world->ObstacleChanged(this);
}
void NavMeshObstacle::OnEnable() { Engine::Current().Service<NavigationWorld>().Add(this); }
void NavMeshObstacle::OnDisable() {
    if (_world) _world->Remove(this);
}

void NavMeshAgent::OnEnable() { Engine::Current().Service<NavigationWorld>().Add(this); }
void NavMeshAgent::OnDisable() {
    if (_world) _world->Remove(this);
    _velocity = Vector3(0);
}

// Only records the request; the path is planned at the next Update. True says that the agent
// belongs to a world, not that the target can be reached. The old corners stay until then.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!_world) return false;
    _destination = target;
    _hasDestination = true;
    _pathPending = true;
    _waiting = false;
    return true;
}

void NavMeshAgent::ResetPath() {
    _hasDestination = false;
    _pathPending = false;
    _corners.clear();
    CornersChanged();
    _waiting = false;
    _velocity = Vector3(0);
}

// Must follow every change to the corners: it caches the length from the first to the last, so
// that LengthFrom needs one distance only. Corners (0, 0), (3, 0) and (3, 4) give 7, and a point 2
// away from the first is then 9 from the end.
void NavMeshAgent::CornersChanged() {
    _cornersLength = 0;
    for (std::size_t i = 1; i < _corners.size(); ++i) _cornersLength += FlatDistance(_corners[i - 1], _corners[i]);
}

float NavMeshAgent::LengthFrom(const Vector3& p) const { return _corners.empty() ? 0 : FlatDistance(p, _corners.front()) + _cornersLength; }

// Drops the path and moves the agent, to the surface if some lies within SNAP_DISTANCE and
// otherwise to the given point with false as the result. Setting _lastPosition keeps Update from
// taking the jump for an outside push.
bool NavMeshAgent::Warp(const Vector3& position) {
    ResetPath();
    Vector3 p = position;
    bool onSurface = _world && _world->SamplePosition(position, &p, SNAP_DISTANCE);
    transform().SetPosition(onSurface ? p : position);
    _lastPosition = transform().position();
    _heightOn = 0;
    return onSurface;
}

// The path is kept, so the agent walks on from where it is once released.
void NavMeshAgent::SetIsStopped(bool stopped) {
    _isStopped = stopped;
    if (stopped) _velocity = Vector3(0);
}

float NavMeshAgent::remainingDistance() const {
    // Infinity keeps a test such as remaining <= stopping distance from reporting arrival before
    // the path is known.
    if (_pathPending) return std::numeric_limits<float>::infinity();
    if (_corners.empty()) return 0;
    return LengthFrom(transform().position());
}

std::vector<Vector3> NavMeshAgent::pathCorners() const { return _corners; }

// Resting agents are not pushed, and others go round them or queue behind them. No path, a stop or
// waiting in a queue counts as rest, and so does being within the stopping distance, but not while
// a path is pending.
bool NavMeshAgent::isResting() const {
    if (_corners.empty() || _isStopped || _waiting) return !_pathPending;
    return !_pathPending && remainingDistance() <= _stoppingDistance + 1e-4f;
}

}  // namespace engine
