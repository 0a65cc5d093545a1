#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/desktop/Gl.h"
#include "platform/engine/rendering/Mesh.h"
#include "platform/engine/ui/Sprite.h"

namespace desktop {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// One instance of an instanced mesh draw, read by the lit and shadow shaders from
// attributes 3 to 11 (model matrix 3-6, normal matrix 7-9, colour 10, shadow flag 11).
struct MeshInstance {
    float model[16];
    float normal[9];
    float color[4];
    float receivesShadows;
    float pad[2];
};

// GPU copies of meshes and textures, uploaded on first use and again after a change;
// entries whose source is gone are released by Prune().
class GpuResources {
public:
    GpuResources();
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    const GpuMesh& Mesh(const std::shared_ptr<engine::Mesh>& mesh);
    // Binds the mesh's vertex array with the instance attributes reading `buffer` from
    // byte `offset` on (one MeshInstance per instance).
    void BindInstances(const GpuMesh& mesh, GLuint buffer, std::size_t offset);
    // A texture name; a white 1x1 texture for null.
    GLuint Texture(const std::shared_ptr<engine::Texture2D>& texture);
    GLuint WhiteTexture() const { return _white; }
    // A dynamic quad buffer for immediate 2D/3D quads: 4 vertices of (x, y, z, u, v).
    void DrawQuad(const float* vertices20);
    void Prune();

private:
    struct MeshEntry {
        GpuMesh gpu;
        std::uint64_t version = 0;
        std::weak_ptr<engine::Mesh> source;
    };
    struct TextureEntry {
        GLuint name = 0;
        unsigned version = 0;
        std::weak_ptr<engine::Texture2D> source;
    };
    std::unordered_map<std::uint64_t, MeshEntry> _meshes;
    std::unordered_map<const engine::Texture2D*, TextureEntry> _textures;
    GLuint _white = 0;
    GLuint _quadVao = 0, _quadVbo = 0, _quadIbo = 0;
};

}  // namespace desktop
