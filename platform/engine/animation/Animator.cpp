/*
 * Runs state machines described by a shared controller. The controller is compiled into hashes,
 * indices and per-state transition lists, and each animator keeps its own parameter values plus a
 * current state and time per layer. Rebind sets those up from the controller; Step then advances
 * the time of each layer and takes at most one transition there. The service steps its registered
 * animators from a frame hook, and the generation number of the compiled form tells an animator
 * when its cached parameter pointers must be bound again.
 */
#include "platform/engine/animation/Animator.h"

#include <algorithm>
#include <array>

namespace engine {

// ---------------------------------------------------------------- controller

AnimatorController& AnimatorController::AddParameter(const std::string& n, AnimatorParameterType t, float defaultValue) {
    parameters.push_back({n, t, defaultValue});
    return *this;
}

// Layers below the requested index are created as well, since the list grows until the index
// exists. On an empty controller, layer 2 leaves layers 0 and 1 without states, and animators skip
// such layers.
AnimatorController& AnimatorController::AddState(const std::string& state, float length, bool loop, int layer) {
    while (static_cast<int>(layers.size()) <= layer) layers.emplace_back();
    layers[static_cast<std::size_t>(layer)].states.push_back({state, length, loop, 1});
    return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition t, int layer) {
    while (static_cast<int>(layers.size()) <= layer) layers.emplace_back();
    layers[static_cast<std::size_t>(layer)].transitions.push_back(std::move(t));
    return *this;
}

// Rebuilds the whole compiled form in place, so a reference handed out earlier by Compiled() sees
// the new contents.
const CompiledAnimatorController& AnimatorController::Compile() const {
    static std::uint64_t builds = 0;
    _compiled = CompiledAnimatorController{};
    // The counter is shared by all controllers and incremented before use, so the first build gets
    // 1. That leaves 0 free for animators to mean "not bound", and swapping controllers can't make
    // an old binding look current.
    _compiled.generation = ++builds;
    _compiled.parameterCount = parameters.size();
    for (const auto& l : layers) {
        CompiledAnimatorController::Layer cl;
        cl.stateCount = l.states.size();
        cl.transitionCount = l.transitions.size();
        // Gives states with the same name one common id, the index of the first. The -2 for an
        // unknown name must differ from -1, which stands for "any state" in fromName.
        auto nameId = [&l](const std::string& n) {
            for (std::size_t i = 0; i < l.states.size(); ++i)
                if (l.states[i].name == n) return static_cast<int>(i);
            return -2;
        };
        for (const auto& st : l.states) {
            cl.shortHashes.push_back(Animator::StringToHash(st.name));
            cl.fullHashes.push_back(Animator::StringToHash(l.name + "." + st.name));
            cl.nameIds.push_back(nameId(st.name));
        }
        for (const auto& t : l.transitions) {
            CompiledAnimatorController::Transition ct;
            ct.fromName = t.from.empty() ? -1 : nameId(t.from);
            ct.toName = nameId(t.to);
            const int toHash = Animator::StringToHash(t.to);
            // The first state that matches by short or full name wins, so both "Jump" and "Base
            // Layer.Jump" can name a target.
            for (std::size_t i = 0; i < l.states.size() && ct.target < 0; ++i)
                if (cl.shortHashes[i] == toHash || cl.fullHashes[i] == toHash) ct.target = static_cast<int>(i);
            for (const auto& c : t.conditions) ct.conditionHashes.push_back(Animator::StringToHash(c.parameter));
            // Conditions of all layers are numbered in one run, so an animator can keep their
            // parameters in one flat array. Transitions with 2, 0 and 1 conditions start at 0, 2
            // and 2, and the count ends at 3.
            ct.firstCondition = _compiled.conditionCount;
            _compiled.conditionCount += ct.conditionHashes.size();
            cl.transitions.push_back(std::move(ct));
        }
        // Filters the transitions once per state so that Step only walks candidates. The declared
        // order is kept and matters, because Step takes the first one that passes. With states A
        // and B, a triggered A to B and a triggered any-state to B, A gets both and B gets none:
        // leaving is 0, 1 and leavingStart is 0, 2, 2.
        for (std::size_t s = 0; s < l.states.size(); ++s) {
            cl.leavingStart.push_back(cl.leaving.size());
            const int current = cl.nameIds[s];
            for (std::size_t ti = 0; ti < l.transitions.size(); ++ti) {
                const auto& t = l.transitions[ti];
                const auto& ct = cl.transitions[ti];
                if (t.conditions.empty() && !t.hasExitTime) continue;
                if (ct.fromName != -1 && ct.fromName != current) continue;
                // An any-state transition must not lead back into the state it names, or it would
                // restart that state on each step while its conditions hold.
                if (ct.fromName == -1 && ct.toName == current) continue;
                if (ct.target < 0) continue;
                cl.leaving.push_back(static_cast<int>(ti));
            }
        }
        // The extra last entry closes the range of the final state, which lets Step read
        // leavingStart[state + 1] without a special case.
        cl.leavingStart.push_back(cl.leaving.size());
        _compiled.layers.push_back(std::move(cl));
    }
    _hasCompiled = true;
    return _compiled;
}

bool AnimatorStateInfo::IsName(const std::string& name) const {
    int h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

// ---------------------------------------------------------------- animator

int Animator::StringToHash(const std::string& name) {
    // The table is built on the first call and reused. Each entry is the remainder of one byte
    // value after eight shift steps of the reflected CRC-32 polynomial, so hashing takes one
    // lookup per byte.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    _controller = std::move(c);
    Rebind();
}

// Discards parameter values and layer states and rebuilds them from the controller. Parameters or
// layers added to the controller afterwards reach this animator only through another Rebind.
void Animator::Rebind() {
    _params.clear();
    // The cached condition pointers refer to entries of _params, which was just cleared. Resetting
    // the generation forces the next Step to bind again before it reads them.
    _boundGeneration = 0;
    _layers.clear();
    if (!_controller) return;
    for (auto& p : _controller->parameters) {
        float v = p.type == AnimatorParameterType::Trigger ? 0.0f
                  : p.type == AnimatorParameterType::Int   ? static_cast<float>(static_cast<int>(p.defaultValue))
                  : p.type == AnimatorParameterType::Bool  ? (p.defaultValue != 0 ? 1.0f : 0.0f)
                                                           : p.defaultValue;
        _params[StringToHash(p.name)] = Param{p.type, v};
    }
    for (auto& l : _controller->layers) {
        LayerState s;
        if (!l.states.empty()) {
            // The first state stays selected when defaultState is empty or matches no name. A
            // layer without states keeps -1.
            s.state = 0;
            for (std::size_t i = 0; i < l.states.size(); ++i)
                if (l.states[i].name == l.defaultState) s.state = static_cast<int>(i);
        }
        _layers.push_back(s);
    }
}

// Values are normalised to the declared type whichever setter was used: 2.7 written to an Int is
// stored as 2, and a Bool holds 0 or 1. Triggers are left alone here and change through SetTrigger
// and ResetTrigger.
void Animator::SetValue(int hash, float v) {
    auto it = _params.find(hash);
    if (it == _params.end() || it->second.type == AnimatorParameterType::Trigger) return;
    if (it->second.type == AnimatorParameterType::Int) v = static_cast<float>(static_cast<int>(v));
    if (it->second.type == AnimatorParameterType::Bool) v = v != 0 ? 1.0f : 0.0f;
    it->second.value = v;
}

float Animator::GetValue(int hash) const {
    auto it = _params.find(hash);
    return it == _params.end() ? 0.0f : it->second.value;
}

void Animator::SetTrigger(int hash) {
    auto it = _params.find(hash);
    if (it != _params.end() && it->second.type == AnimatorParameterType::Trigger) it->second.value = 1;
}

void Animator::ResetTrigger(int hash) {
    auto it = _params.find(hash);
    if (it != _params.end() && it->second.type == AnimatorParameterType::Trigger) it->second.value = 0;
}

int Animator::FindState(int layer, int hash) const {
    if (!_controller || layer < 0 || layer >= static_cast<int>(_controller->layers.size())) return -1;
    const auto& l = _controller->Compiled().layers[static_cast<std::size_t>(layer)];
    for (std::size_t i = 0; i < l.shortHashes.size(); ++i)
        if (l.shortHashes[i] == hash || l.fullHashes[i] == hash) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(int layer, int stateHash) const { return FindState(layer, stateHash) >= 0; }

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    // A negative layer searches from layer 0 upwards and stops at the first one that has the
    // state. If none has it, the current states stay as they are.
    int first = layer < 0 ? 0 : layer, last = layer < 0 ? layerCount() - 1 : layer;
    for (int l = first; l <= last && l < layerCount(); ++l) {
        int s = FindState(l, stateHash);
        if (s < 0) continue;
        _layers[static_cast<std::size_t>(l)] = LayerState{s, normalizedTime < 0 ? 0.0f : normalizedTime};
        return;
    }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!_controller || layer < 0 || layer >= layerCount()) return info;
    const LayerState& ls = _layers[static_cast<std::size_t>(layer)];
    if (ls.state < 0) return info;
    const auto& st = _controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
    const auto& compiled = _controller->Compiled().layers[static_cast<std::size_t>(layer)];
    info.shortNameHash = compiled.shortHashes[static_cast<std::size_t>(ls.state)];
    info.fullPathHash = compiled.fullHashes[static_cast<std::size_t>(ls.state)];
    info.normalizedTime = ls.normalizedTime;
    info.length = st.length;
    info.speed = st.speed * _speed;
    info.loop = st.loop;
    return info;
}

bool Animator::Holds(const AnimatorCondition& c, const Param* p) {
    // A condition on a parameter the animator lacks fails in every mode, IfNot included, so its
    // transition can't fire.
    if (!p) return false;
    float v = p->value;
    switch (c.mode) {
        case AnimatorConditionMode::If: return v != 0;
        case AnimatorConditionMode::IfNot: return v == 0;
        case AnimatorConditionMode::Greater: return v > c.threshold;
        case AnimatorConditionMode::Less: return v < c.threshold;
        case AnimatorConditionMode::Equals: return v == c.threshold;
        case AnimatorConditionMode::NotEqual: return v != c.threshold;
    }
    return false;
}

void Animator::BindConditions(const CompiledAnimatorController& compiled) {
    // Starting from null marks the conditions whose parameter isn't found. The pointers stay valid
    // because setters change values in place and entries are only added in Rebind.
    _conditionParams.assign(compiled.conditionCount, nullptr);
    for (const auto& cl : compiled.layers)
        for (const auto& ct : cl.transitions)
            for (std::size_t ci = 0; ci < ct.conditionHashes.size(); ++ci) {
                auto it = _params.find(ct.conditionHashes[ci]);
                if (it != _params.end()) _conditionParams[ct.firstCondition + ci] = &it->second;
            }
    _boundGeneration = compiled.generation;
}

void Animator::Tick(float dt) {
    if (_controller) Step(dt, _controller->Compiled());
}

void Animator::Step(float dt, const CompiledAnimatorController& compiled) {
    if (_boundGeneration != compiled.generation) BindConditions(compiled);
    for (int li = 0; li < layerCount(); ++li) {
        const auto& layer = _controller->layers[static_cast<std::size_t>(li)];
        const auto& cl = compiled.layers[static_cast<std::size_t>(li)];
        LayerState& ls = _layers[static_cast<std::size_t>(li)];
        if (ls.state < 0) continue;
        const auto state = static_cast<std::size_t>(ls.state);
        const auto& st = layer.states[state];
        // Time is counted in lengths of the state: dt 0.5 with speeds 1 and 2 and length 4 adds
        // 0.25. It isn't wrapped for looping states, so exit times above 1 can be reached. A
        // length of 0 or less leaves the time unchanged, which also avoids the division.
        if (st.length > 0) ls.normalizedTime += dt * _speed * st.speed / st.length;
        for (std::size_t k = cl.leavingStart[state], end = cl.leavingStart[state + 1]; k < end; ++k) {
            const auto ti = static_cast<std::size_t>(cl.leaving[k]);
            const auto& t = layer.transitions[ti];
            const auto& ct = cl.transitions[ti];
            if (t.hasExitTime && ls.normalizedTime < t.exitTime) continue;
            Param* const* params = _conditionParams.data() + ct.firstCondition;
            bool ok = true;
            for (std::size_t ci = 0; ok && ci < t.conditions.size(); ++ci) ok = Holds(t.conditions[ci], params[ci]);
            if (!ok) continue;
            // Triggers are cleared only once all conditions hold, so a failed attempt doesn't use
            // one up. Parameters are shared by the layers, so a trigger taken here is already down
            // for the layers after this one.
            for (std::size_t ci = 0; ci < t.conditions.size(); ++ci)
                if (params[ci] && params[ci]->type == AnimatorParameterType::Trigger) params[ci]->value = 0;
            // The new state starts at 0, without the time by which the old one overshot. Leaving
            // the loop matters too: the remaining candidates belong to the old state.
            ls = LayerState{ct.target, 0};
            break;
        }
    }
}

void Animator::OnEnable() { Engine::Current().Service<AnimationSystem>().Add(this); }

void Animator::OnDisable() {
    if (auto* s = Engine::Current().FindService<AnimationSystem>()) s->Remove(this);
}

// ---------------------------------------------------------------- service

AnimationSystem::AnimationSystem(Engine& engine) : _engine(engine) {
    // Tick calls out to nothing, so no animator joins or leaves the list during the loop
    // and no controller changes: animators that share one in a row share its check.
    engine.AddFrameHook(FramePhase::Late, [this] {
        const AnimatorController* last = nullptr;
        const CompiledAnimatorController* compiled = nullptr;
        for (Animator* a : _animators) {
            const AnimatorController* c = a->_controller.get();
            if (!c) continue;
            // The check whether the compiled form is current walks all layers, so it is repeated
            // only when the controller differs from that of the previous animator in the list.
            if (c != last) {
                last = c;
                compiled = &c->Compiled();
            }
            float dt = a->updateMode() == Animator::UpdateMode::UnscaledTime ? _engine.unscaledDeltaTime() : _engine.deltaTime();
            a->Step(dt, *compiled);
        }
    }, 0);
}

void AnimationSystem::Add(Animator* a) {
    // Adding twice has no effect; a duplicate entry would advance the animator twice per frame.
    if (std::find(_animators.begin(), _animators.end(), a) == _animators.end()) _animators.push_back(a);
}

void AnimationSystem::Remove(Animator* a) { _animators.erase(std::remove(_animators.begin(), _animators.end(), a), _animators.end()); }

}  // namespace engine
