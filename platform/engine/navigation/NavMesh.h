#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Engine;
class NavigationWorld;

// A walkable, axis-aligned rectangle of `size` (x by z metres) around `center`,
// placed by its object's transform (position and scale; rotation is ignored).
// Its height is the surface height there; where areas overlap the highest wins.
class NavMeshArea : public Component {
public:
    NavMeshArea() = default;
    NavMeshArea(const Vector2& size, const Vector3& center = Vector3(0)) : _size(size), _center(center) {}
    Vector2 size() const { return _size; }
    void SetSize(const Vector2& s);
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& c);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    Vector2 _size{10, 10};
    Vector3 _center{0};
    NavigationWorld* _world = nullptr;
};

// A box (`center`, `size`, following its object's pose and scale) cut out of the
// surface, grown by the surface's agent radius, while `carving` is on. Moving it
// re-cuts the cells it left and entered; agents with a path re-plan.
class NavMeshObstacle : public Component {
public:
    NavMeshObstacle() = default;
    NavMeshObstacle(const Vector3& center, const Vector3& size) : _center(center), _size(size) {}
    Vector3 center() const { return _center; }
    void SetCenter(const Vector3& c);
    Vector3 size() const { return _size; }
    void SetSize(const Vector3& s);
    bool carving() const { return _carving; }
    void SetCarving(bool on);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    Vector3 _center{0};
    Vector3 _size{1};
    bool _carving = true;
    NavigationWorld* _world = nullptr;
};

// Moves its object over the surface towards a destination.
// - No destination: remainingDistance 0, pathPending false, hasPath false.
// - After SetDestination the path is computed at the next navigation update
//   (FramePhase::Physics, after the physics step): until then pathPending is
//   true and remainingDistance infinite, so "remaining <= stopping and not
//   pending" never holds in the frame of the request.
// - An unreachable destination gives a path to the nearest reachable point.
// - The agent brakes to stop within stoppingDistance of the end and then rests.
//   Resting agents (arrived, stopped, or waiting behind a resting agent bound
//   for the same place) are not pushed by others; moving agents keep apart and
//   slide around resting ones.
// - While moving, the agent yaws towards its velocity at angularSpeed
//   (updateRotation).
class NavMeshAgent : public Component {
public:
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return _destination; }
    void ResetPath();
    // Places the agent on the surface at the nearest point to `position`; clears its path.
    bool Warp(const Vector3& position);

    bool pathPending() const { return _pathPending; }
    bool hasPath() const { return !_corners.empty(); }
    float remainingDistance() const;
    // Corners still ahead, the last one being the path's end.
    std::vector<Vector3> pathCorners() const;

    float stoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float d) { _stoppingDistance = d < 0 ? 0 : d; }
    float speed() const { return _speed; }
    void SetSpeed(float s) { _speed = s < 0 ? 0 : s; }
    float angularSpeed() const { return _angularSpeed; }  // degrees per second
    void SetAngularSpeed(float s) { _angularSpeed = s; }
    float acceleration() const { return _acceleration; }
    void SetAcceleration(float a) { _acceleration = a < 0 ? 0 : a; }
    float radius() const { return _radius; }
    void SetRadius(float r) { _radius = r < 0.01f ? 0.01f : r; }
    bool isStopped() const { return _isStopped; }
    void SetIsStopped(bool stopped);
    bool updateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool on) { _updateRotation = on; }

    Vector3 velocity() const { return _velocity; }
    // Arrived, stopped, without a path, or waiting in a queue.
    bool isResting() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    NavigationWorld* _world = nullptr;
    Vector3 _destination{0};
    bool _hasDestination = false;
    bool _pathPending = false;
    std::vector<Vector3> _corners;  // ahead of the agent
    float _cornersLength = 0;       // from the first corner to the last
    void CornersChanged();
    // The flat length of the path from p through the corners.
    float LengthFrom(const Vector3& p) const;
    float _stoppingDistance = 0;
    float _speed = 3.5f;
    float _angularSpeed = 120;
    float _acceleration = 8;
    float _radius = 0.3f;
    bool _isStopped = false;
    bool _updateRotation = true;
    bool _waiting = false;
    Vector3 _velocity{0};
    Vector3 _lastPosition{0};
    std::uint64_t _heightOn = 0;  // the surface on which the last update set _lastPosition's height
    std::uint64_t _plannedOn = 0;
};

// The navigation surface and agents of one engine (an engine service): a grid
// of `cellSize` cells over the union of the areas, minus carving obstacles grown
// by `agentRadius`; A* over 8 neighbours, then string pulling by line of sight.
class NavigationWorld {
public:
    explicit NavigationWorld(Engine& engine);
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    float cellSize() const { return _cellSize; }
    void SetCellSize(float s);
    float agentRadius() const { return _agentRadius; }
    void SetAgentRadius(float r);
    float agentHeight() const { return _agentHeight; }

    // Nearest surface point within maxDistance (horizontal).
    bool SamplePosition(const Vector3& position, Vector3* hit, float maxDistance) const;
    // Corners from `from` to `to` (or to the nearest reachable point); false when
    // `from` is not near the surface.
    bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>* corners);
    bool IsWalkable(const Vector3& position) const;

    // Brings the surface up to date with areas and obstacles (the update does it).
    void Rebuild();
    // One navigation update: surface, pending paths, movement (the frame hook calls it).
    void Update(float dt);
    std::uint64_t surfaceVersion() const { return _surfaceVersion; }
    int pathsComputed() const { return _pathsComputed; }

    struct Impl;

private:
    friend class NavMeshArea;
    friend class NavMeshObstacle;
    friend class NavMeshAgent;
    void Add(NavMeshArea* a);
    void Remove(NavMeshArea* a);
    void Add(NavMeshObstacle* o);
    void Remove(NavMeshObstacle* o);
    void Add(NavMeshAgent* a);
    void Remove(NavMeshAgent* a);
    void AreasChanged() { _areasDirty = true; }
    void ObstacleChanged(NavMeshObstacle* o);
    void MoveAgents(float dt);
    bool Plan(NavMeshAgent& a);

    Engine& _engine;
    std::unique_ptr<Impl> _impl;
    float _cellSize = 0.25f;
    float _agentRadius = 0.3f;
    float _agentHeight = 2.0f;
    bool _areasDirty = true;
    std::uint64_t _surfaceVersion = 1;
    int _pathsComputed = 0;
    std::uint64_t _hook = 0;
};

}  // namespace engine
