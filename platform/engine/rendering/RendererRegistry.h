#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class Engine;
class MeshRenderer;
class SpriteRenderer;
class Outline;
class Light;

// The live (active and enabled) mesh renderers, world sprites, outlines and lights of
// the engine, kept as they come and go so that a renderer need not walk the scene.
// It exists once a renderer attached it (Attach); until then the components only check
// for it. An engine service: one per engine, gone with it.
//
// Each live mesh renderer has a slot. A slot is listed as changed when its renderer
// joins or leaves, when its transform or an ancestor's changes, and when its material,
// its shadow flags or its object's mesh filters change (a mesh's or material's own
// contents have versions to compare). One consumer drains the list (TakeChanges); a
// slot given up and taken again has a new serial.
class RendererRegistry {
public:
    explicit RendererRegistry(Engine& engine);
    ~RendererRegistry();
    RendererRegistry(const RendererRegistry&) = delete;
    RendererRegistry& operator=(const RendererRegistry&) = delete;

    // The engine's registry, made and filled with the components live now on first use.
    static RendererRegistry& Attach(Engine& engine);
    // The running engine's registry, or null before anything attached it.
    static RendererRegistry* Active() { return _active; }

    struct Slot {
        MeshRenderer* renderer = nullptr;  // null: free
        std::uint64_t serial = 0;
    };
    const std::vector<Slot>& slots() const { return _slots; }
    std::size_t meshRendererCount() const { return _slots.size() - _free.size(); }
    // The slots changed since the last call, each once, in the order they changed.
    std::vector<std::uint32_t> TakeChanges();

    // In the order they became live.
    const std::vector<SpriteRenderer*>& sprites() const { return _sprites; }
    const std::vector<Outline*>& outlines() const { return _outlines; }
    const std::vector<Light*>& lights() const { return _lights; }

    // Called by the components themselves.
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Changed(MeshRenderer* r);
    void Add(SpriteRenderer* s) { _sprites.push_back(s); }
    void Remove(SpriteRenderer* s);
    void Add(Outline* o) { _outlines.push_back(o); }
    void Remove(Outline* o);
    void Add(Light* l) { _lights.push_back(l); }
    void Remove(Light* l);

private:
    void MarkChanged(std::uint32_t slot);

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _changes;
    std::vector<bool> _listed;
    static inline std::uint64_t _nextSerial = 1;  // across engines, so that a serial names one renderer
    std::vector<SpriteRenderer*> _sprites;
    std::vector<Outline*> _outlines;
    std::vector<Light*> _lights;
    static inline RendererRegistry* _active = nullptr;
};

}  // namespace engine
