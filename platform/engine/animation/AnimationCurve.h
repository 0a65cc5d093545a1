#pragma once
#include <vector>

namespace engine {

enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };
// Clamp and Once hold the end values; Loop repeats; PingPong goes back and forth.
enum class WrapMode { Clamp, Once, Loop, PingPong, ClampForever };

struct Keyframe {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;
    float inWeight = 1.0f / 3.0f, outWeight = 1.0f / 3.0f;
    WeightedMode weightedMode = WeightedMode::None;
    Keyframe() = default;
    Keyframe(float t, float v, float inT = 0, float outT = 0) : time(t), value(v), inTangent(inT), outTangent(outT) {}
    Keyframe(float t, float v, float inT, float outT, float inW, float outW)
        : time(t), value(v), inTangent(inT), outTangent(outT), inWeight(inW), outWeight(outW), weightedMode(WeightedMode::Both) {}
};

// A curve through keys. Each segment is a cubic Bezier in (time, value): the
// control points sit at outWeight and inWeight of the segment's duration along
// the tangents. Unweighted sides use 1/3, which is the plain Hermite curve.
// An infinite tangent makes the segment a step (holds the left value).
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    float Evaluate(float time) const;
    int AddKey(const Keyframe& k);  // kept in time order; returns its index, -1 if a key has that time
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void MoveKey(int index, const Keyframe& k);
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    float EvaluateSegment(const Keyframe& a, const Keyframe& b, float t) const;
    std::vector<Keyframe> _keys;
};

}  // namespace engine
