#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Ray.h"
#include "platform/engine/rendering/Material.h"

namespace engine {

// Built-in shapes, in object space:
//   Box       1 x 1 x 1, centred
//   Cylinder  radius 0.5, height 2 along Y, centred
//   Sphere    radius 0.5
//   Capsule   radius 0.5, height 2 along Y (hemispheres included), centred
//   Quad      1 x 1 in the XY plane, facing -Z (seen by a camera looking along +Z)
//   Plane     10 x 10 in the XZ plane, facing +Y
enum class PrimitiveType { Box, Cylinder, Sphere, Capsule, Quad, Plane };

struct MeshVertex {
    Vector3 position{0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0};
};

// Triangle list geometry; counter-clockwise front faces seen from outside in the
// left-handed world (X right, Y up, Z forward).
class Mesh {
public:
    explicit Mesh(std::string name);
    static std::shared_ptr<Mesh> Create(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    // Shared instance of a built-in shape.
    static const std::shared_ptr<Mesh>& Primitive(PrimitiveType type);
    // The same shape with fewer segments, for drawing it small: level 0 is the shape
    // itself; each further level halves the segments of the sphere, capsule and
    // cylinder (32 around at level 0, 4 at the last). Other shapes have level 0 only.
    static constexpr int PRIMITIVE_LEVELS = 4;
    static const std::shared_ptr<Mesh>& Primitive(PrimitiveType type, int level);

    const std::string& name() const { return _name; }
    const std::vector<MeshVertex>& vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& indices() const { return _indices; }
    void SetGeometry(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    Bounds bounds() const { return _bounds; }
    std::uint64_t id() const { return _id; }
    std::uint64_t version() const { return _version; }

private:
    std::string _name;
    std::vector<MeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    Bounds _bounds;
    std::uint64_t _id;
    std::uint64_t _version = 1;
};

class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> m) {
        _mesh = std::move(m);
        TellRenderers();
    }
    void SetPrimitive(PrimitiveType type) { SetMesh(Mesh::Primitive(type)); }

    void OnEnable() override { TellRenderers(); }
    void OnDisable() override { TellRenderers(); }
    void OnDestroy() override { TellRenderers(); }

private:
    // The mesh renderers on this object draw its first mesh filter: they hear of changes.
    void TellRenderers();
    std::shared_ptr<Mesh> _mesh;
};

// Draws the MeshFilter's mesh on the same object with its material. With no material
// it draws in plain white.
class MeshRenderer final : public Component, public TransformWatcher {
public:
    ~MeshRenderer() override;
    const std::shared_ptr<Material>& sharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> m) {
        _material = std::move(m);
        _ownsMaterial = false;
        Changed();
    }
    // This renderer's own material: a copy of the shared one made on first use, so
    // changing it leaves other renderers alone.
    Material& material();

    bool castShadows() const { return _castShadows; }
    void SetCastShadows(bool v) {
        _castShadows = v;
        Changed();
    }
    bool receiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool v) {
        _receiveShadows = v;
        Changed();
    }
    // World-space bounds of the mesh (object bounds through the transform).
    Bounds worldBounds() const;

    // Kept in the engine's RendererRegistry while live.
    void OnEnable() override;
    void OnDisable() override;
    void OnWorldPoseChanged() override { Changed(); }
    // Lists this renderer as changed in the registry (when it is in one).
    void Changed();
    // Its slot in the registry, or -1.
    std::int32_t registrySlot() const { return _slot; }

private:
    friend class RendererRegistry;
    std::shared_ptr<Material> _material;
    bool _ownsMaterial = false;
    bool _castShadows = true;
    bool _receiveShadows = true;
    std::int32_t _slot = -1;  // in the registry; -1: not in it
};

// A new object with a MeshFilter holding the shape and a MeshRenderer.
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name, GameObject* parent = nullptr,
                            std::shared_ptr<Material> material = nullptr);

}  // namespace engine
