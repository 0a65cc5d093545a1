/*
 * Keeps GPU copies of engine meshes and textures and refreshes them lazily. Mesh and Texture
 * compare the stored version with the source's and upload only when they differ, so callers can
 * ask on every draw. Entries hold weak references, which never keep a source alive; Prune frees
 * the copies whose source has gone. All of it, construction and destruction included, needs the GL
 * context to be current.
 */
#include "platform/desktop/GpuResources.h"

#include <cstddef>

namespace desktop {

GpuResources::GpuResources() {
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    const unsigned char px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter wants mipmaps, and without them the texture would be incomplete
    // and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &_quadVao);
    glGenBuffers(1, &_quadVbo);
    glGenBuffers(1, &_quadIbo);
    glBindVertexArray(_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    // Room for 4 vertices of 5 floats; DrawQuad fills it for each quad.
    glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 20, nullptr, GL_DYNAMIC_DRAW);
    const unsigned short idx[6] = {0, 1, 2, 0, 2, 3};
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    // Array 1 is not enabled in this vertex array, so a shader reading it gets this constant. The
    // value belongs to the context, not to the vertex array.
    glVertexAttrib3f(1, 0, 0, -1);
    glBindVertexArray(0);
}

GpuResources::~GpuResources() {
    for (auto& [id, e] : _meshes) {
        glDeleteVertexArrays(1, &e.gpu.vao);
        glDeleteBuffers(1, &e.gpu.vbo);
        glDeleteBuffers(1, &e.gpu.ibo);
    }
    for (auto& [id, e] : _textures) glDeleteTextures(1, &e.name);
    glDeleteTextures(1, &_white);
    glDeleteVertexArrays(1, &_quadVao);
    glDeleteBuffers(1, &_quadVbo);
    glDeleteBuffers(1, &_quadIbo);
}

// Keyed by the mesh's id. The returned reference stays good while other meshes are added, until
// Prune drops the entry.
const GpuMesh& GpuResources::Mesh(const std::shared_ptr<engine::Mesh>& mesh) {
    MeshEntry& e = _meshes[mesh->id()];
    if (e.version == mesh->version()) return e.gpu;
    if (!e.gpu.vao) {
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vbo);
        glGenBuffers(1, &e.gpu.ibo);
        glBindVertexArray(e.gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
        const GLsizei stride = sizeof(engine::MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(engine::MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(engine::MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(engine::MeshVertex, uv)));
    } else {
        glBindVertexArray(e.gpu.vao);
        // The vertex array remembers its index buffer but not the current GL_ARRAY_BUFFER, so only
        // the latter is bound again before uploading.
        glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    }
    const auto& v = mesh->vertices();
    const auto& i = mesh->indices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(engine::MeshVertex)), v.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i.size() * sizeof(std::uint32_t)), i.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    e.gpu.count = static_cast<GLsizei>(i.size());
    e.version = mesh->version();
    e.source = mesh;
    return e.gpu;
}

// GL 3.3 has no draw call with a base instance, so the start of a run is set by pointing the
// attributes at its byte offset. This changes the mesh's own vertex array, so it has to be
// repeated before each instanced draw.
void GpuResources::BindInstances(const GpuMesh& mesh, GLuint buffer, std::size_t offset) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(MeshInstance);
    auto attr = [&](GLuint loc, GLint n, std::size_t at) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + at));
        // Advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(loc, 1);
    };
    // A matrix attribute takes one location per column: model column 2 is location 5 at byte 32,
    // and normal column 1 is location 8 at byte 64 + 12 = 76.
    for (GLuint c = 0; c < 4; ++c) attr(3 + c, 4, offsetof(MeshInstance, model) + c * 4 * sizeof(float));
    for (GLuint c = 0; c < 3; ++c) attr(7 + c, 3, offsetof(MeshInstance, normal) + c * 3 * sizeof(float));
    attr(10, 4, offsetof(MeshInstance, color));
    attr(11, 1, offsetof(MeshInstance, receivesShadows));
}

GLuint GpuResources::Texture(const std::shared_ptr<engine::Texture2D>& texture) {
    if (!texture) return _white;
    TextureEntry& e = _textures[texture.get()];
    // A new texture at the address of a released one must upload afresh.
    if (e.source.lock() != texture) e.version = 0;
    // An entry starts at version 0, as does one whose address was taken over by another texture;
    // the GL name is reused in the latter case.
    if (e.version == texture->version()) return e.name;
    if (!e.name) glGenTextures(1, &e.name);
    glBindTexture(GL_TEXTURE_2D, e.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    const GLint filter = GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.version = texture->version();
    e.source = texture;
    return e.name;
}

// The vertices must go round the quad's edge, since the indices split it into 0-1-2 and 0-2-3. The
// caller sets the shader, texture and blending.
void GpuResources::DrawQuad(const float* v) {
    glBindVertexArray(_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float) * 20, v);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
}

// Tests the weak references, so a copy goes only after the last owner has let go of its source.
// Names and references obtained earlier for such entries are dead afterwards.
void GpuResources::Prune() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.gpu.vao);
            glDeleteBuffers(1, &it->second.gpu.vbo);
            glDeleteBuffers(1, &it->second.gpu.ibo);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace desktop
