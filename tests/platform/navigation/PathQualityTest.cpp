/*
 * Checks routes from the navigation service for collisions and for length on a floor full of
 * racks. The fixture places the floor and racks, rebuilds the mesh and keeps a pointer to the
 * service; the test then draws random point pairs and asks for a path between them. Each path is
 * walked in small steps against HitsARack, which works from the rack layout and not from the mesh.
 * Its length is then held against GridShortest, a separate search that takes only cell size and
 * walkability from the service. Rack positions are written out in both the constructor and
 * HitsARack, so they must change together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <random>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/navigation/NavMesh.h"

using namespace engine;

namespace {

// The busy store of the benchmarks: a 40 x 40 m floor with 24 racks in four rows.
struct StorePaths : ::testing::Test {
    Headless app;
    NavigationWorld* nav = nullptr;

    StorePaths() {
        GameObject::Create("floor")->AddComponent<NavMeshArea>(Vector2(40, 40));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 6; ++col) {
                auto* rack = GameObject::Create("rack");
                rack->transform().SetPosition({-15.0f + static_cast<float>(col) * 6.0f, 1, -12.0f + static_cast<float>(row) * 8.0f});
                rack->AddComponent<NavMeshObstacle>(Vector3(0), Vector3(3, 2, 1));
            }
        nav = &app.engine().Service<NavigationWorld>();
        // Runs once the floor and all racks exist, so the paths asked for later take them into
        // account.
        nav->Rebuild();
    }

    // Whether an agent standing at p (radius 0.3, 0.1 of it allowed for the grid's
    // resolution) overlaps a rack or leaves the floor.
    static bool HitsARack(const Vector3& p) {
        constexpr float margin = 0.2f;
        if (std::abs(p.x) > 20.0f - margin || std::abs(p.z) > 20.0f - margin) return true;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 6; ++col) {
                float cx = -15.0f + static_cast<float>(col) * 6.0f, cz = -12.0f + static_cast<float>(row) * 8.0f;
                // Half the 3 x 1 m footprint plus the margin: the rack centred at (-15, -12)
                // blocks x from -16.7 to -13.3 and z from -12.7 to -11.3.
                if (std::abs(p.x - cx) < 1.5f + margin && std::abs(p.z - cz) < 0.5f + margin) return true;
            }
        return false;
    }

    // The shortest 8-connected route over walkable cell centres (Dijkstra), in metres.
    float GridShortest(const Vector3& from, const Vector3& to) const {
        const float cell = nav->cellSize();
        const int n = static_cast<int>(40.0f / cell);
        auto index = [&](const Vector3& p) {
            // Shifts -20..20 to 0..40 before dividing: with a 0.5 m cell, x = -15 falls in column
            // 10 of 80.
            int x = static_cast<int>(std::floor((p.x + 20.0f) / cell)), z = static_cast<int>(std::floor((p.z + 20.0f) / cell));
            return z * n + x;
        };
        auto centre = [&](int i) { return Vector3(-20.0f + (static_cast<float>(i % n) + 0.5f) * cell, 0, -20.0f + (static_cast<float>(i / n) + 0.5f) * cell); };
        std::vector<char> walkable(static_cast<std::size_t>(n * n));
        for (int i = 0; i < n * n; ++i) walkable[static_cast<std::size_t>(i)] = nav->IsWalkable(centre(i)) ? 1 : 0;
        std::vector<float> dist(static_cast<std::size_t>(n * n), 1e30f);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        int start = index(from), goal = index(to);
        dist[static_cast<std::size_t>(start)] = 0;
        open.push({0, start});
        while (!open.empty()) {
            auto [d, i] = open.top();
            open.pop();
            // Entries stay queued when a shorter way is found, so outdated ones surface later and
            // are dropped here.
            if (d > dist[static_cast<std::size_t>(i)]) continue;
            // The nearest cell is popped first, so the goal's distance is final now; it was
            // counted in cells until here.
            if (i == goal) return d * cell;
            int x = i % n, z = i / n;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Checking x and z separately keeps a step off the row's end from wrapping
                    // into the next row.
                    if ((dx == 0 && dz == 0) || x + dx < 0 || x + dx >= n || z + dz < 0 || z + dz >= n) continue;
                    int j = (z + dz) * n + x + dx;
                    if (!walkable[static_cast<std::size_t>(j)]) continue;
                    // A diagonal needs both cells beside it open, or the reference route would cut
                    // across a rack's corner.
                    if (dx != 0 && dz != 0 && (!walkable[static_cast<std::size_t>(z * n + x + dx)] || !walkable[static_cast<std::size_t>((z + dz) * n + x)])) continue;
                    float nd = d + (dx != 0 && dz != 0 ? 1.41421356f : 1.0f);
                    if (nd < dist[static_cast<std::size_t>(j)]) {
                        dist[static_cast<std::size_t>(j)] = nd;
                        open.push({nd, j});
                    }
                }
        }
        return -1;
    }
};

}  // namespace

TEST_F(StorePaths, PathsStayOnTheFloorAndAreNoLongerThanTheGridsShortestRoute) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-19, 19);
    std::vector<Vector3> corners;
    int checked = 0;
    float worst = 0;
    for (int trial = 0; trial < 120; ++trial) {
        Vector3 from{coord(rng), 0, coord(rng)}, to{coord(rng), 0, coord(rng)};
        Vector3 a, b;
        if (!nav->SamplePosition(from, &a, 0.01f) || !nav->SamplePosition(to, &b, 0.01f)) continue;
        if (!nav->IsWalkable(a) || !nav->IsWalkable(b)) continue;
        ASSERT_TRUE(nav->CalculatePath(a, b, &corners));
        ASSERT_FALSE(corners.empty());
        float length = 0;
        Vector3 previous = a;
        for (const Vector3& c : corners) {
            float segment = std::hypot(c.x - previous.x, c.z - previous.z);
            for (float t = 0; t <= segment; t += 0.05f) {
                // A first corner equal to the start gives a zero-length segment, which is still
                // tested once without dividing by zero.
                Vector3 p = previous + (c - previous) * (segment > 0 ? t / segment : 0.0f);
                ASSERT_FALSE(HitsARack(p)) << "trial " << trial << " runs into a rack at " << p.x << ", " << p.z;
            }
            length += segment;
            previous = c;
        }
        // Measured between cell centres while a and b can lie off them, hence the two cells of
        // slack below. With 0.5 m cells and a 20 m grid route, the path may be 21 * 1.03 = 21.63 m
        // long.
        float shortest = GridShortest(a, b);
        ASSERT_GT(shortest, -1.0f);
        // Corners are pulled tight, so a good path is at most the grid route plus a cell or so.
        float ratio = length / std::max(shortest + nav->cellSize() * 2, 0.01f);
        worst = std::max(worst, ratio);
        EXPECT_LE(ratio, 1.03f) << "trial " << trial << ": " << length << " m against " << shortest << " m on the grid";
        ++checked;
    }
    // Pairs that land on a rack are skipped, so this keeps the test from passing with hardly any
    // paths compared.
    EXPECT_GT(checked, 60);
    RecordProperty("worst ratio", std::to_string(worst));
}
