#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// From a state (empty = any state) to another, when every condition holds and, with
// hasExitTime, once the source state's normalised time reached exitTime.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    float speed = 1;
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // float, int (truncated) or bool (non-zero)
};

// The name hashes and state indices of a controller, worked out once so animators
// step without hashing or comparing strings.
struct CompiledAnimatorController {
    struct Transition {
        int fromName = -1;  // name id of the source state; -1 any state, -2 no state has that name
        int toName = -2;    // name id of the state named exactly `to`, -2 none
        int target = -1;    // the state `to` finds by short or full-path name, -1 none
        std::vector<int> conditionHashes;
        std::size_t firstCondition = 0;  // where its conditions start among the controller's
    };
    struct Layer {
        std::vector<int> shortHashes, fullHashes;
        std::vector<int> nameIds;  // per state: the first state with the same name
        std::vector<Transition> transitions;
        // Per state, in order, the transitions that can leave it (they have a condition or
        // an exit time, start there or at any state but lead elsewhere, and have a target):
        // those of state s are leaving[leavingStart[s]] up to leaving[leavingStart[s + 1]].
        std::vector<int> leaving;
        std::vector<std::size_t> leavingStart;
        std::size_t stateCount = 0, transitionCount = 0;
    };
    std::vector<Layer> layers;
    std::size_t parameterCount = 0;
    std::size_t conditionCount = 0;  // over every transition of every layer
    std::uint64_t generation = 0;    // different for every build of any controller
};

// An animator controller as data (an asset shared by animators). States, transitions
// and parameters may be added at any time; rename nothing once animators use it.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    AnimatorController& AddParameter(const std::string& n, AnimatorParameterType t, float defaultValue = 0);
    // Adds a state to the layer (created if needed).
    AnimatorController& AddState(const std::string& state, float length, bool loop = false, int layer = 0);
    AnimatorController& AddTransition(AnimatorTransition t, int layer = 0);

    // Rebuilt when states, transitions, layers or parameters were added since.
    const CompiledAnimatorController& Compiled() const { return IsCompiledCurrent() ? _compiled : Compile(); }

private:
    bool IsCompiledCurrent() const {
        if (!_hasCompiled || _compiled.layers.size() != layers.size() || _compiled.parameterCount != parameters.size()) return false;
        for (std::size_t li = 0; li < layers.size(); ++li)
            if (_compiled.layers[li].stateCount != layers[li].states.size() || _compiled.layers[li].transitionCount != layers[li].transitions.size())
                return false;
        return true;
    }
    const CompiledAnimatorController& Compile() const;
    mutable CompiledAnimatorController _compiled;
    mutable bool _hasCompiled = false;
};

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;  // hash of "Layer.State"
    float normalizedTime = 0;  // keeps growing past 1 (loops counted in the integer part)
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& name) const;
};

// Plays a controller's states without poses (headless): it keeps per-layer state and
// time, and takes transitions on triggers, bools, floats and ints. Time advances in
// FramePhase::Late by the scaled delta (or unscaled with UpdateMode::UnscaledTime).
// Play switches at once, so state info reflects it immediately; transitions switch
// at once too (no blending). Unknown parameters and states are ignored.
class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    static int StringToHash(const std::string& name);  // CRC-32 of the UTF-8 bytes

    const std::shared_ptr<AnimatorController>& controller() const { return _controller; }
    void SetController(std::shared_ptr<AnimatorController> c);
    float speed() const { return _speed; }
    void SetSpeed(float s) { _speed = s; }
    UpdateMode updateMode() const { return _updateMode; }
    void SetUpdateMode(UpdateMode m) { _updateMode = m; }

    void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int hash);
    void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    void SetBool(const std::string& name, bool v) { SetValue(StringToHash(name), v ? 1.0f : 0.0f); }
    bool GetBool(const std::string& name) const { return GetValue(StringToHash(name)) != 0; }
    void SetFloat(const std::string& name, float v) { SetValue(StringToHash(name), v); }
    float GetFloat(const std::string& name) const { return GetValue(StringToHash(name)); }
    void SetInteger(const std::string& name, int v) { SetValue(StringToHash(name), static_cast<float>(v)); }
    int GetInteger(const std::string& name) const { return static_cast<int>(GetValue(StringToHash(name))); }
    bool HasParameter(const std::string& name) const { return _params.count(StringToHash(name)) > 0; }

    // layer -1: the first layer that has the state. normalizedTime < 0 starts at 0.
    void Play(const std::string& state, int layer = -1, float normalizedTime = -1) { Play(StringToHash(state), layer, normalizedTime); }
    void Play(int stateHash, int layer = -1, float normalizedTime = -1);
    bool HasState(int layer, int stateHash) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    int layerCount() const { return static_cast<int>(_layers.size()); }

    // Advances time and takes transitions (the animation service calls it each frame).
    void Tick(float dt);
    // Back to the default states and parameter defaults.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        AnimatorParameterType type;
        float value;
    };
    struct LayerState {
        int state = -1;
        float normalizedTime = 0;
    };
    // The parameters by name hash, in one block (animators have a handful).
    struct ParamTable {
        std::vector<std::pair<int, Param>> entries;
        using iterator = std::vector<std::pair<int, Param>>::iterator;
        using const_iterator = std::vector<std::pair<int, Param>>::const_iterator;
        iterator find(int hash) {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->first == hash) return it;
            return entries.end();
        }
        const_iterator find(int hash) const { return const_cast<ParamTable*>(this)->find(hash); }
        iterator end() { return entries.end(); }
        const_iterator end() const { return entries.end(); }
        std::size_t count(int hash) const { return find(hash) == end() ? 0 : 1; }
        void clear() { entries.clear(); }
        Param& operator[](int hash) {
            auto it = find(hash);
            if (it != end()) return it->second;
            entries.emplace_back(hash, Param{AnimatorParameterType::Float, 0});
            return entries.back().second;
        }
    };
    // The layers' states; the first kept in the animator itself (most have one layer).
    struct LayerStates {
        LayerState first;
        std::vector<LayerState> more;
        std::size_t count = 0;
        std::size_t size() const { return count; }
        void clear() {
            count = 0;
            more.clear();
        }
        void push_back(const LayerState& s) {
            if (count++ == 0) first = s;
            else more.push_back(s);
        }
        LayerState& operator[](std::size_t i) { return i == 0 ? first : more[i - 1]; }
        const LayerState& operator[](std::size_t i) const { return i == 0 ? first : more[i - 1]; }
    };
    void SetValue(int hash, float v);
    float GetValue(int hash) const;
    friend class AnimationSystem;
    // Tick with the controller's compiled form at hand (current: nothing changed it since).
    void Step(float dt, const CompiledAnimatorController& compiled);
    static bool Holds(const AnimatorCondition& c, const Param* p);
    int FindState(int layer, int hash) const;
    // Points every transition condition at its parameter (null: the animator has none).
    void BindConditions(const CompiledAnimatorController& compiled);

    std::shared_ptr<AnimatorController> _controller;
    ParamTable _params;
    // The parameters of the compiled controller's conditions; valid while its generation
    // is _boundGeneration (0: not bound, as after every Rebind, the only place _params grows).
    std::vector<Param*> _conditionParams;
    std::uint64_t _boundGeneration = 0;
    LayerStates _layers;
    float _speed = 1;
    UpdateMode _updateMode = UpdateMode::Normal;
};

// Engine service stepping every enabled animator in FramePhase::Late.
class AnimationSystem {
public:
    explicit AnimationSystem(Engine& engine);
    void Add(Animator* a);
    void Remove(Animator* a);

private:
    Engine& _engine;
    std::vector<Animator*> _animators;
};

}  // namespace engine
