#pragma once

// Tweens and sequences, updated once a frame in FramePhase::Tweens.
//
//   tween::Tween t = tween::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 0.5f)
//                        .SetEase(tween::Ease::Linear)
//                        .OnComplete([] { ... });
//   tween::Sequence s = tween::NewSequence();
//   s.AppendInterval(0.2f).Append(tween::ScaleTo(obj, 1.0f, 0.5f)).Join(other).AppendCallback(fn);
//   s.Kill();              // stops without completing (OnKill runs, OnComplete does not)
//
// Rules:
// - A tween or sequence starts at the next tween update after it is made and
//   advances by that frame's delta (scaled, or unscaled after SetUpdate(true)).
//   Time scale 0 freezes scaled tweens; unscaled ones keep running.
// - Start values are read when a tween starts (after its delay; inside a sequence,
//   when the sequence reaches it).
// - Zero-length tweens and empty sequences complete at their first update.
// - Ease: tweens use DEFAULT_EASE (OutQuad); a sequence maps its own timeline
//   linearly unless SetEase is called on it, and then eases the whole timeline.
// - Tweens inside a sequence run on the sequence's clock: their own SetUpdate is
//   ignored, an endless loop count counts as one loop, and their delay counts as
//   part of their length. Configure a tween before adding it; once added it is
//   controlled through its sequence (Complete on it does nothing; Kill stops just it).
// - A tween with a target object (every typed target, or SetTarget) stops silently
//   once the object is destroyed: no callback runs and it is no longer active.
//   An inactive target keeps being tweened.
// - OnComplete runs when the end is reached (also through Complete()); OnKill runs
//   once when the tween ends, after OnComplete or at Kill. Callbacks may kill or
//   complete any tween, their own sequence included; exceptions are logged.
// - Handles are cheap shared references; a finished tween stays queryable.
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/tween/Ease.h"

namespace tween {

enum class LoopType { Restart, Yoyo };

class Tween;
namespace detail {
class Node;
Tween MakeTweener(float duration, std::function<void()> startup, std::function<void(float)> apply);
}  // namespace detail

class Tween {
public:
    Tween() = default;

    // Not killed, not finished (a tween inside a live sequence stays active).
    bool IsActive() const;
    // The end has been reached (inside a sequence: until the sequence loops back).
    bool IsComplete() const;
    // Active and not at its end. There is no pause, so for a top-level tween this
    // equals IsActive.
    bool IsPlaying() const;
    // Length without the delay; loops included unless told (endless: infinity).
    float Duration(bool includeLoops = true) const;

    void Kill();
    // Jumps to the end, runs OnComplete and ends the tween (endless loops: the end of
    // the current loop).
    void Complete();

    Tween& SetEase(Ease ease);
    // loops: 1 plays once, -1 forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    Tween& SetUpdate(bool unscaled);
    Tween& SetTarget(engine::GameObject* target);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    explicit operator bool() const { return static_cast<bool>(_node); }
    friend bool operator==(const Tween& a, const Tween& b) { return a._node == b._node; }

protected:
    friend class Sequence;
    friend Tween detail::MakeTweener(float, std::function<void()>, std::function<void(float)>);
    explicit Tween(std::shared_ptr<detail::Node> node) : _node(std::move(node)) {}
    std::shared_ptr<detail::Node> _node;
};

class Sequence : public Tween {
public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(const Tween& t);
    // At the start time of the last appended, joined or inserted element.
    Sequence& Join(const Tween& t);
    // At the given time; does not move the append point except by lengthening the timeline.
    Sequence& Insert(float atTime, const Tween& t);
    Sequence& AppendInterval(float seconds);
    // Shifts everything already in the sequence later.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);

    Sequence& SetEase(Ease ease) { Tween::SetEase(ease); return *this; }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
    Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    Sequence& SetUpdate(bool unscaled) { Tween::SetUpdate(unscaled); return *this; }
    Sequence& SetTarget(engine::GameObject* target) { Tween::SetTarget(target); return *this; }
    Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
    Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
    Sequence& OnKill(std::function<void()> fn) { Tween::OnKill(std::move(fn)); return *this; }

private:
    friend Sequence NewSequence();
    explicit Sequence(std::shared_ptr<detail::Node> node) : Tween(std::move(node)) {}
};

Sequence NewSequence();

namespace detail {
template <class T>
T Lerp(const T& a, const T& b, float t) {
    return a * (1.0f - t) + b * t;  // exact at both ends
}
inline int Lerp(int a, int b, float t) {
    return static_cast<int>(std::lround(static_cast<double>(a) * (1.0 - t) + static_cast<double>(b) * t));
}
}  // namespace detail

// The core: tweens whatever the getter reads and the setter writes, from the value
// read at start to `end`. T: float, int, Vector2, Vector3, Vector4.
template <class T, class Getter, class Setter>
Tween To(Getter getter, Setter setter, T end, float duration) {
    auto start = std::make_shared<T>();
    return detail::MakeTweener(
        duration, [getter, start] { *start = static_cast<T>(getter()); },
        [setter, start, end](float e) { setter(detail::Lerp(*start, end, e)); });
}

// A plain value from `from` to `to`, handed to onValue at every update.
Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
Tween Value(int from, int to, float duration, std::function<void(int)> onValue);

// The engine service that owns and updates the running tweens.
class TweenManager {
public:
    explicit TweenManager(engine::Engine& engine);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Top-level tweens and sequences still running.
    std::size_t ActiveCount() const;

private:
    friend class detail::Node;
    friend Tween detail::MakeTweener(float, std::function<void()>, std::function<void(float)>);
    friend Sequence NewSequence();
    void Add(std::shared_ptr<detail::Node> node);
    void Update();

    engine::Engine& _engine;
    engine::Engine::HookId _hook = 0;
    std::vector<std::shared_ptr<detail::Node>> _roots;
};

}  // namespace tween
