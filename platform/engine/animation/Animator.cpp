#include "platform/engine/animation/Animator.h"

#include <algorithm>
#include <array>

namespace engine {

// ---------------------------------------------------------------- controller

AnimatorController& AnimatorController::AddParameter(const std::string& n, AnimatorParameterType t, float defaultValue) {
    parameters.push_back({n, t, defaultValue});
    return *this;
}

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

bool AnimatorStateInfo::IsName(const std::string& name) const {
    int h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

// ---------------------------------------------------------------- animator

int Animator::StringToHash(const std::string& name) {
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

void Animator::Rebind() {
    _params.clear();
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
            s.state = 0;
            for (std::size_t i = 0; i < l.states.size(); ++i)
                if (l.states[i].name == l.defaultState) s.state = static_cast<int>(i);
        }
        _layers.push_back(s);
    }
}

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
    const auto& l = _controller->layers[static_cast<std::size_t>(layer)];
    for (std::size_t i = 0; i < l.states.size(); ++i) {
        if (StringToHash(l.states[i].name) == hash || StringToHash(l.name + "." + l.states[i].name) == hash) return static_cast<int>(i);
    }
    return -1;
}

bool Animator::HasState(int layer, int stateHash) const { return FindState(layer, stateHash) >= 0; }

void Animator::Play(int stateHash, int layer, float normalizedTime) {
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
    const auto& l = _controller->layers[static_cast<std::size_t>(layer)];
    const auto& st = l.states[static_cast<std::size_t>(ls.state)];
    info.shortNameHash = StringToHash(st.name);
    info.fullPathHash = StringToHash(l.name + "." + st.name);
    info.normalizedTime = ls.normalizedTime;
    info.length = st.length;
    info.speed = st.speed * _speed;
    info.loop = st.loop;
    return info;
}

bool Animator::Holds(const AnimatorCondition& c) const {
    auto it = _params.find(StringToHash(c.parameter));
    if (it == _params.end()) return false;
    float v = it->second.value;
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

void Animator::Tick(float dt) {
    if (!_controller) return;
    for (int li = 0; li < layerCount(); ++li) {
        const auto& layer = _controller->layers[static_cast<std::size_t>(li)];
        LayerState& ls = _layers[static_cast<std::size_t>(li)];
        if (ls.state < 0) continue;
        const auto& st = layer.states[static_cast<std::size_t>(ls.state)];
        if (st.length > 0) ls.normalizedTime += dt * _speed * st.speed / st.length;
        for (const auto& t : layer.transitions) {
            if (t.conditions.empty() && !t.hasExitTime) continue;
            const std::string& current = layer.states[static_cast<std::size_t>(ls.state)].name;
            if (!t.from.empty() && t.from != current) continue;
            if (t.from.empty() && t.to == current) continue;
            if (t.hasExitTime && ls.normalizedTime < t.exitTime) continue;
            bool ok = std::all_of(t.conditions.begin(), t.conditions.end(), [this](const AnimatorCondition& c) { return Holds(c); });
            if (!ok) continue;
            int target = FindState(li, StringToHash(t.to));
            if (target < 0) continue;
            for (const auto& c : t.conditions) {
                auto it = _params.find(StringToHash(c.parameter));
                if (it != _params.end() && it->second.type == AnimatorParameterType::Trigger) it->second.value = 0;
            }
            ls = LayerState{target, 0};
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
    engine.AddFrameHook(FramePhase::Late, [this] {
        auto copy = _animators;
        for (Animator* a : copy) {
            if (std::find(_animators.begin(), _animators.end(), a) == _animators.end()) continue;
            float dt = a->updateMode() == Animator::UpdateMode::UnscaledTime ? _engine.unscaledDeltaTime() : _engine.deltaTime();
            a->Tick(dt);
        }
    }, 0);
}

void AnimationSystem::Add(Animator* a) {
    if (std::find(_animators.begin(), _animators.end(), a) == _animators.end()) _animators.push_back(a);
}

void AnimationSystem::Remove(Animator* a) { _animators.erase(std::remove(_animators.begin(), _animators.end(), a), _animators.end()); }

}  // namespace engine
