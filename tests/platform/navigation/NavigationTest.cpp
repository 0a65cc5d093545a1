/*
 * Walks agents over a flat square floor with box obstacles and checks their paths, arrival, height
 * and behaviour in crowds. The fixture builds the floor; tests add obstacles and agents, set
 * destinations and run frames until a condition holds or a frame limit is reached. A destination
 * set outside a frame stays pending until a frame plans the path, so tests run at least one before
 * reading the route. Distances are measured on the x-z plane or with tolerances, as agents stop
 * within a stopping distance and not exactly on the target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Headless.h"
#include "platform/engine/navigation/NavMesh.h"

using namespace engine;

namespace {

class NavigationTest : public ::testing::Test {
protected:
    Headless app;
    GameObject* floor = nullptr;

    void SetUp() override {
        floor = GameObject::Create("store floor");
        floor->transform().SetPosition({0, 0, 0});
        // The area is 20 by 20 round the object's position, so the surface runs from -10 to 10 in
        // x and z.
        floor->AddComponent<NavMeshArea>(Vector2(20, 20));
    }
    // The offset is zero, so pos is the box's centre and size its full extent; a box 1 high at y
    // 0.5 stands on the floor.
    NavMeshObstacle* Obstacle(const Vector3& pos, const Vector3& size) {
        auto* o = GameObject::Create("rack");
        o->transform().SetPosition(pos);
        return o->AddComponent<NavMeshObstacle>(Vector3(0), size);
    }
    NavMeshAgent* Agent(const Vector3& pos) {
        auto* o = GameObject::Create("customer");
        // Placed before the agent component is added, so that the agent starts out at pos.
        o->transform().SetPosition(pos);
        return o->AddComponent<NavMeshAgent>();
    }
    static float FlatDistanceOf(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // The arrival rule used throughout. Without a destination the remaining distance is 0, so an
    // idle agent counts as arrived; a pending path never does.
    static bool Arrived(const NavMeshAgent* a) { return !a->pathPending() && a->remainingDistance() <= a->stoppingDistance(); }
    // Takes half extents and ignores y. The comparison is strict, so a point exactly on the edge
    // counts as outside.
    static bool Inside(const Vector3& p, const Vector3& c, const Vector3& half) {
        return std::abs(p.x - c.x) < half.x && std::abs(p.z - c.z) < half.z;
    }
};

// The remaining distance is the path from where the agent stands through the corners
// still ahead, as corners are passed, the path is replanned round a new obstacle, and reset.
TEST_F(NavigationTest, RemainingDistanceFollowsTheCornersAhead) {
    Obstacle({0, 0.5f, 0}, {8, 1, 1});
    NavMeshAgent* a = Agent({0, 0, -5});
    a->SetSpeed(4);
    // Works out the expected value independently: from the agent to the first corner ahead, then
    // from corner to corner.
    auto pathFromHere = [a] {
        auto corners = a->pathCorners();
        // front() needs at least one corner; having none is read as nothing left to walk.
        if (corners.empty()) return 0.0f;
        float d = FlatDistanceOf(a->transform().position(), corners.front());
        for (std::size_t i = 1; i < corners.size(); ++i) d += FlatDistanceOf(corners[i - 1], corners[i]);
        return d;
    };
    ASSERT_TRUE(a->SetDestination({0, 0, 5}));
    app.RunFrame();
    std::size_t cornersAtStart = a->pathCorners().size();
    ASSERT_GE(cornersAtStart, 2u);
    bool passedOne = false;
    for (int frame = 0; frame < 600 && !Arrived(a); ++frame) {
        // Covers x from -1.5 to 1.5 at z 3, between the first wall and the goal, so the path has
        // to be planned again on the way.
        if (frame == 60) Obstacle({0, 0.5f, 3}, {3, 1, 1});  // a second rack in the way
        app.RunFrame();
        // While a path is pending the remaining distance is infinite and cannot be compared with
        // the corners.
        if (a->pathPending()) continue;
        // A corner list shorter than at the start shows that passed corners are dropped.
        passedOne = passedOne || a->pathCorners().size() < cornersAtStart;
        ASSERT_NEAR(a->remainingDistance(), pathFromHere(), 1e-3f) << "frame " << frame;
    }
    EXPECT_TRUE(passedOne);
    EXPECT_TRUE(Arrived(a));
    a->ResetPath();
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    ASSERT_TRUE(a->SetDestination({0, 0, -5}));
    app.RunFrame();
    EXPECT_NEAR(a->remainingDistance(), pathFromHere(), 1e-3f);
    // The straight way back is about 10 and the obstacles lie across it, so the real path must be
    // longer.
    EXPECT_GT(a->remainingDistance(), 10.0f);
}

// Agents standing still keep to the surface's height: when the floor is raised, when
// something lifts them, and after they left the surface and came back.
TEST_F(NavigationTest, AgentsAtRestFollowTheSurfaceHeight) {
    // Never gets a destination, so its height has to be kept up without any path; the other agent
    // rests after a walk of 2.
    NavMeshAgent* idle = Agent({2, 0, 2});
    NavMeshAgent* arrived = Agent({-3, 0, 0});
    ASSERT_TRUE(arrived->SetDestination({-1, 0, 0}));
    app.RunSeconds(2);
    ASSERT_TRUE(arrived->isResting());
    const Vector3 at = arrived->transform().position();

    floor->transform().SetPosition({0, 0.4f, 0});
    app.RunFrame();
    EXPECT_FLOAT_EQ(idle->transform().position().y, 0.4f);
    EXPECT_FLOAT_EQ(arrived->transform().position().y, 0.4f);
    // Raising the floor changes only the height and must not push a resting agent sideways.
    EXPECT_FLOAT_EQ(arrived->transform().position().x, at.x);

    idle->transform().SetPosition({2, 3, 2});
    app.RunFrame();
    EXPECT_FLOAT_EQ(idle->transform().position().y, 0.4f);

    idle->SetEnabled(false);
    // The floor moves while the agent is off the surface, so it has to pick up the new height on
    // its return.
    floor->transform().SetPosition({0, 0.7f, 0});
    app.RunFrame();
    idle->SetEnabled(true);
    app.RunFrame();
    EXPECT_FLOAT_EQ(idle->transform().position().y, 0.7f);
    EXPECT_FLOAT_EQ(arrived->transform().position().y, 0.7f);

    idle->SetEnabled(false);  // moved while off the surface, the floor as it was
    idle->transform().SetPosition({3, 2, 3});
    idle->SetEnabled(true);
    app.RunFrame();
    EXPECT_FLOAT_EQ(idle->transform().position().y, 0.7f);
}

TEST_F(NavigationTest, AgentWalksAroundAnObstacleAndReportsArrivalByTheRules) {
    // Spans x from -4 to 4, so an agent walking from z -5 to 5 at x 0 must go round one end.
    Obstacle({0, 0.5f, 0}, {8, 1, 1});  // a wall across the way
    NavMeshAgent* a = Agent({0, 0, -5});
    a->SetStoppingDistance(0.2f);
    EXPECT_FALSE(a->pathPending());
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    EXPECT_TRUE(Arrived(a));  // no destination reads as idle, not stranded

    app.RunFrame();
    ASSERT_TRUE(a->SetDestination({0, 0, 5}));
    EXPECT_TRUE(a->pathPending());
    // Infinity keeps a caller that looks only at the distance from taking a path not yet planned
    // for an arrival.
    EXPECT_EQ(a->remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(Arrived(a));
    app.RunFrame();
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_GT(a->remainingDistance(), 10.0f);  // longer than the straight line: it goes round
    EXPECT_FALSE(Arrived(a));

    bool rotated = false;
    int frames = 0;
    while (!Arrived(a) && frames < 600) {
        app.RunFrame();
        ++frames;
        Vector3 p = a->transform().position();
        // Half of the 8 by 1 wall. It is checked in every frame, since a shortcut through the
        // corner would not show in the end position.
        EXPECT_FALSE(Inside(p, {0, 0, 0}, {4, 0, 0.5f})) << p.x << "," << p.z;
        Vector3 v = a->velocity();
        // Only speeds above 1 count, which also keeps normalize away from a zero vector. A dot
        // product of 0.98 means facing within about 11 degrees of the direction of travel.
        if (glm::length(v) > 1.0f && glm::dot(a->transform().forward(), glm::normalize(v)) > 0.98f) rotated = true;
    }
    ASSERT_TRUE(Arrived(a));
    // The stopping distance of 0.2 plus a little tolerance.
    EXPECT_LT(glm::length(a->transform().position() - Vector3(0, 0, 5)), 0.25f);
    EXPECT_TRUE(rotated);
    EXPECT_LE(glm::length(a->velocity()), 1e-4f);
    EXPECT_NEAR(a->transform().position().y, 0.0f, 1e-5f);
    // Roughly speed-limited: about 14 m at 3.5 m/s.
    EXPECT_GT(frames, 200);

    // Stop and resume; reset; warp.
    a->SetDestination({-8, 0, 5});
    app.RunFrames(10);
    Vector3 before = a->transform().position();
    a->SetIsStopped(true);
    app.RunFrames(10);
    EXPECT_EQ(a->transform().position(), before);
    EXPECT_EQ(a->velocity(), Vector3(0));
    // Stopping keeps the destination, so the agent has not arrived and can go on when released.
    EXPECT_FALSE(Arrived(a));
    a->SetIsStopped(false);
    app.RunFrames(10);
    EXPECT_LT(a->transform().position().x, before.x);
    a->ResetPath();
    EXPECT_TRUE(Arrived(a));
    // The point lies outside the surface: the warp is either refused or leaves the agent within
    // the edge at 10.
    EXPECT_TRUE(a->Warp({30, 5, 0}) == false || a->transform().position().x <= 10.0f);
    // Just inside the edge but 3 above the floor; the warp succeeds and puts the agent down at
    // height 0.
    EXPECT_TRUE(a->Warp({9.9f, 3, 0}));
    EXPECT_NEAR(a->transform().position().y, 0.0f, 1e-5f);
    EXPECT_FALSE(a->hasPath());
}

TEST_F(NavigationTest, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    // A closed box around the target.
    Obstacle({5, 0.5f, 3}, {4, 1, 0.2f});
    Obstacle({5, 0.5f, 7}, {4, 1, 0.2f});
    Obstacle({3, 0.5f, 5}, {0.2f, 1, 4});
    Obstacle({7, 0.5f, 5}, {0.2f, 1, 4});
    NavMeshAgent* a = Agent({-5, 0, 5});
    a->SetDestination({5, 0, 5});
    app.RunFrame();
    ASSERT_TRUE(a->hasPath());
    ASSERT_TRUE(app.RunUntil([&] { return Arrived(a); }, 600));
    Vector3 p = a->transform().position();
    // The walls stand 2 from the target on each side, so the agent must not end up inside this
    // square.
    EXPECT_FALSE(Inside(p, {5, 0, 5}, {2, 0, 2}));
    EXPECT_LT(std::abs(p.x - 5) + std::abs(p.z - 5), 4.5f);
}

TEST_F(NavigationTest, MovedObstacleReroutesAgents) {
    // Covers x from -9 to -3 and leaves the lanes at x 0 and 1 free, so both paths start out
    // straight, 14 long.
    NavMeshObstacle* rack = Obstacle({-6, 0.5f, 0}, {6, 1, 1});
    NavMeshAgent* a = Agent({0, 0, -7});
    NavMeshAgent* b = Agent({1, 0, -7});
    a->SetDestination({0, 0, 7});
    b->SetDestination({1, 0, 7});
    app.RunFrames(2);
    EXPECT_LT(a->remainingDistance(), 14.1f);  // straight
    // Taken before the move, so that the later comparison shows the surface was rebuilt.
    std::uint64_t version = app.engine().Service<NavigationWorld>().surfaceVersion();
    app.RunFrames(30);  // about 3 m walked
    // The player drops the rack across their way.
    rack->transform().SetPosition({0.5f, 0.5f, 0});
    rack->transform().SetEulerAngles({0, 0, 0});
    app.RunFrame();
    EXPECT_GT(app.engine().Service<NavigationWorld>().surfaceVersion(), version);
    // Comes to more than 11.5 left.
    EXPECT_GT(a->remainingDistance() + 0.5f, 14.0f - 3.0f + 1.0f);  // now a detour
    for (int i = 0; i < 600 && !(Arrived(a) && Arrived(b)); ++i) {
        app.RunFrame();
        EXPECT_FALSE(Inside(a->transform().position(), {0.5f, 0, 0}, {3, 0, 0.5f}));
        EXPECT_FALSE(Inside(b->transform().position(), {0.5f, 0, 0}, {3, 0, 0.5f}));
    }
    EXPECT_TRUE(Arrived(a));
    EXPECT_TRUE(Arrived(b));
    // Removing it opens the way again.
    a->SetDestination({0, 0, -7});
    GameObject::Destroy(rack->gameObject());
    // Destroy takes effect at the end of a frame, so a second one is needed to plan without the
    // rack.
    app.RunFrames(2);
    EXPECT_LT(a->remainingDistance(), 14.2f);
}

TEST_F(NavigationTest, TenAgentsQueueingToOnePointDoNotJam) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 10; ++i) {
        // Two rows of five, 0.8 apart: i = 7 is column 2 of row 1, at x -6.4 and z -7.2.
        NavMeshAgent* a = Agent({-8.0f + static_cast<float>(i % 5) * 0.8f, 0, -8.0f + static_cast<float>(i / 5) * 0.8f});
        a->SetStoppingDistance(0.3f);
        agents.push_back(a);
    }
    Vector3 target(4, 0, 6);
    for (auto* a : agents) a->SetDestination(target);
    bool settled = app.RunUntil([&] {
        // Waits for rest and not for arrival, because ten agents cannot all stand within 0.3 of
        // one point.
        for (auto* a : agents)
            if (!a->isResting()) return false;
        return true;
    }, 60 * 20);
    ASSERT_TRUE(settled);
    int arrived = 0;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_EQ(agents[i]->velocity(), Vector3(0));
        if (Arrived(agents[i])) ++arrived;
        // Those that found no room must still have stopped near the target.
        EXPECT_LT(glm::length(agents[i]->transform().position() - target), 3.5f);
        // Starting at i + 1 looks at each pair once and never compares an agent with itself.
        for (std::size_t j = i + 1; j < agents.size(); ++j)
            EXPECT_GT(glm::length(agents[i]->transform().position() - agents[j]->transform().position()), 0.45f);
    }
    EXPECT_GE(arrived, 1);
    // Nobody drifts once settled.
    std::vector<Vector3> where;
    for (auto* a : agents) where.push_back(a->transform().position());
    app.RunFrames(60);
    // Exact equality on purpose: even slow creeping under mutual pushing would fail.
    for (std::size_t i = 0; i < agents.size(); ++i) EXPECT_EQ(agents[i]->transform().position(), where[i]);
    // Sent on to their own places, they all get there.
    for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination({-8.0f + static_cast<float>(i) * 1.5f, 0, -6});
    bool all = app.RunUntil([&] {
        for (auto* a : agents)
            if (!Arrived(a)) return false;
        return true;
    }, 60 * 20);
    EXPECT_TRUE(all);
}

// Customers bound for the door from all sides: the one nearest gets there, moves on,
// and the next follows; nobody circles the point for ever.
TEST_F(NavigationTest, AgentsMeetingAtOnePointFromAllSidesEachGetThereInTurn) {
    const Vector3 door(0, 0, 0);
    // Each round turns the ring by another 0.4 radians and hands out the radii differently, so the
    // order of arrival varies.
    for (int start : {0, 1, 2, 3, 4}) {
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 4; ++i) {
            const float angle = static_cast<float>(i) * math::PI / 2 + static_cast<float>(start) * 0.4f;
            // Between 2.0 and 2.2: for start 2, agent 0 stands at 2.2 and agent 1 at 2.0.
            const float radius = 2.0f + 0.1f * static_cast<float>((i + start) % 3);
            NavMeshAgent* a = Agent({std::cos(angle) * radius, 0, std::sin(angle) * radius});
            a->SetStoppingDistance(0.25f);
            a->SetDestination(door);
            agents.push_back(a);
        }
        std::vector<bool> reached(agents.size(), false);
        bool all = app.RunUntil([&] {
            bool done = true;
            for (std::size_t i = 0; i < agents.size(); ++i) {
                // The flag lets each agent count once, and the destination check makes sure it is
                // the door that was reached.
                if (!reached[i] && Arrived(agents[i]) && agents[i]->destination() == door) {
                    reached[i] = true;
                    // Sent on at once to its own place at z 8, which frees the door for the next
                    // agent.
                    agents[i]->SetDestination({-6.0f + 4.0f * static_cast<float>(i), 0, 8});
                }
                done = done && reached[i];
            }
            return done;
        }, 60 * 20);
        EXPECT_TRUE(all) << "start " << start;
        for (auto* a : agents) GameObject::Destroy(a->gameObject());
        // Lets the deferred destruction finish, so the next round starts on an empty floor.
        app.RunFrame();
    }
}

// A line: places 0.8 m apart, the second filled first; the one bound for the first
// place walks round it rather than waiting behind it for ever.
TEST_F(NavigationTest, AnAgentPassesOneAtRestAtTheNextPlaceOfALine) {
    // Starts 0.2 from its place, within the stopping distance of 0.25, so it settles almost at
    // once.
    NavMeshAgent* second = Agent({0, 0, -0.6f});
    second->SetStoppingDistance(0.25f);
    second->SetDestination({0, 0, -0.8f});
    ASSERT_TRUE(app.RunUntil([&] { return Arrived(second); }, 60 * 2));
    // Nearly in line with the other two places, so the direct way leads through the agent at rest.
    NavMeshAgent* head = Agent({0.1f, 0, -3});
    head->SetStoppingDistance(0.25f);
    head->SetDestination({0, 0, 0});
    EXPECT_TRUE(app.RunUntil([&] { return Arrived(head); }, 60 * 10));
    // The resting agent may be nudged a little but must keep its place in the line.
    EXPECT_LT(FlatDistanceOf(second->transform().position(), {0, 0, -0.8f}), 0.3f);
}

}  // namespace
