/*
 * Runs tweens and sequences. Each handle wraps a node; new nodes join the manager's list, and once
 * per frame the manager advances those not owned by a sequence. A node turns elapsed time into a
 * loop and a position within it, then applies an eased value or, for a sequence, steps its
 * children on its own timeline. User callbacks can kill tweens at any point, so the code checks
 * for death after each step that may run them. Dead nodes are released and dropped after the
 * frame's pass.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Log.h"

namespace tween {

namespace detail {

namespace {
constexpr double END_TOLERANCE = 1e-5;  // float frame deltas summed to a duration

void Fire(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    auto copy = fn;  // the callback may replace or drop itself
    engine::Guarded(what, copy);
}
}  // namespace

// Shared timing for tweeners and sequences: delay, loops, callbacks and life state. Subclasses
// supply the length of one loop and what happens at a time within it.
class Node : public std::enable_shared_from_this<Node> {
public:
    virtual ~Node() = default;

    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = DEFAULT_EASE;
    bool unscaled = false;
    // Tells a tween that never had a target from one whose target is gone.
    bool hasTarget = false;
    engine::Handle<engine::GameObject> target;
    std::function<void()> onComplete, onUpdate, onKill;

    bool alive = true;
    // Set once a sequence owns the node; from then on the sequence renders it, not the manager.
    bool nested = false;
    bool started = false;
    bool complete = false;
    int loopIndex = 0;
    double position = -1;  // last rendered position, -1 before the first render
    double elapsed = 0;    // top-level only
    // Weak, since the parent's item list already owns the child and a strong link back would form
    // a cycle.
    std::weak_ptr<Node> parent;

    virtual double LoopDuration() const = 0;
    virtual void Startup() {}
    virtual void ApplyLoop(double loopTime) = 0;
    virtual void RestartLoop() {}
    virtual void KillChildren() {}
    // Drops every callback once the tween is over, so closures that hold handles to
    // their own tween do not keep it alive.
    virtual void Release() { onComplete = onUpdate = onKill = nullptr; }

    // A nested endless tween counts as one loop, because a sequence needs a finite length for each
    // child.
    int Loops() const {
        if (loops < 0) return nested ? 1 : -1;
        return std::max(loops, 1);
    }
    bool Endless() const { return Loops() < 0; }
    // The delay counts once, not per loop: a delay of 0.5 and 3 loops of 1 second give 3.5.
    double FullDuration() const {
        if (Endless()) return std::numeric_limits<double>::infinity();
        return delay + LoopDuration() * Loops();
    }
    // A node is also dead when any ancestor is, so a stopped sequence halts its children even
    // before they are marked.
    bool Dead() const {
        if (!alive) return true;
        for (auto p = parent.lock(); p; p = p->parent.lock())
            if (!p->alive) return true;
        return false;
    }
    bool TargetLost() const { return hasTarget && !engine::Exists(target.Get()); }

    // Odd Yoyo loops run backwards: in a loop of length 2, time 0.5 of loop 1 becomes 1.5.
    double LocalTime(int index, double t) const {
        return (loopType == LoopType::Yoyo && index % 2 == 1) ? LoopDuration() - t : t;
    }

    // Renders the tween at position p of its whole length (delay and loops included).
    void Render(double p) {
        if (Dead()) return;
        // Only clears the flag instead of calling Die, so a lost target ends the tween without
        // OnKill.
        if (TargetLost()) {
            alive = false;
            return;
        }
        const double ld = LoopDuration();
        const int total = Loops();
        const double q = p - delay;
        if (q < 0) {
            if (started) {  // moved back before its start (a parent looped)
                loopIndex = 0;
                ApplyLoop(0);
                if (Dead()) return;
            }
            // Clearing this lets OnComplete fire again when a looping parent plays the tween once
            // more.
            complete = false;
            position = p;
            return;
        }
        // Startup waits for the first render past the delay, so start values are sampled then, and
        // it runs only once.
        if (!started) {
            started = true;
            Startup();
            if (Dead()) return;
        }
        int index;
        double t;
        // At the very end the division below would give an index one too high: 3 loops of 1 second
        // at q = 3 give index 3. This case picks loop 2 at its full length instead, so the tween
        // lands exactly on its end.
        const bool atEnd = total > 0 && q >= ld * total - 1e-6;
        if (atEnd) {
            index = total - 1;
            t = ld;
        } else if (ld <= 0) {
            index = 0;
            t = ld;
        } else {
            index = static_cast<int>(std::floor(q / ld));
            t = q - index * ld;
        }
        if (index > loopIndex) {
            // A frame can step over a loop boundary. Going from 0.9 to 1.1 with loops of 1 second,
            // loop 0 is applied at 1.0 before loop 1 at 0.1, so a sequence still fires callbacks
            // placed near its end.
            ApplyLoop(LocalTime(loopIndex, ld));  // finish the loop being left
            if (Dead()) return;
            loopIndex = index;
            // Yoyo skips the rewind because its next loop plays back from where this one ended.
            if (loopType == LoopType::Restart) {
                RestartLoop();
                if (Dead()) return;
            }
        } else if (index < loopIndex) {
            loopIndex = index;
        }
        ApplyLoop(LocalTime(index, t));
        if (Dead()) return;
        position = p;
        Fire(onUpdate, "tween OnUpdate");
        if (Dead()) return;
        // The flag keeps OnComplete to one call per arrival at the end.
        if (atEnd && !complete) {
            complete = true;
            Fire(onComplete, "tween OnComplete");
        } else if (!atEnd) {
            complete = false;
        }
    }

    // Top-level: advance by dt and render; ends the tween at its end.
    void Advance(float dt) {
        if (Dead()) return;
        elapsed += dt;
        const double full = FullDuration();
        // Snaps both a slight shortfall and an overshoot to the exact end. A 0.3 second tween
        // whose deltas sum to 0.299995 ends on this frame, not the next.
        if (elapsed >= full - END_TOLERANCE) elapsed = full;
        Render(elapsed);
        // Die follows the render, so OnKill comes after OnComplete on a natural end.
        if (!Dead() && complete && !Endless()) Die();
    }

    // A nested tween ignores this, as its sequence decides its position. An endless tween has no
    // end to jump to, so it finishes its current loop, fires OnComplete and dies.
    void CompleteNow() {
        if (Dead() || nested) return;
        if (!Endless()) {
            elapsed = FullDuration();
            Render(elapsed);
        } else {
            if (!started) {
                started = true;
                Startup();
                if (Dead()) return;
            }
            ApplyLoop(LocalTime(loopIndex, LoopDuration()));
            if (Dead()) return;
            complete = true;
            Fire(onComplete, "tween OnComplete");
        }
        if (!Dead()) Die();
    }

    void Die() {
        if (!alive) return;
        // Cleared before the callback, so a Kill from inside OnKill does nothing and OnKill fires
        // once.
        alive = false;
        Fire(onKill, "tween OnKill");
        KillChildren();
    }
};

// A leaf tween: passes eased progress to a closure that writes the value.
class TweenerNode : public Node {
public:
    float duration = 0;
    std::function<void()> startup;
    // Receives the eased ratio, which Back and Elastic can push outside 0 to 1.
    std::function<void(float)> apply;

    double LoopDuration() const override { return duration; }
    void Startup() override {
        if (startup) engine::Guarded("tween start", startup);
    }
    void Release() override {
        Node::Release();
        startup = nullptr;
        apply = nullptr;
    }
    void ApplyLoop(double t) override {
        // Checked here as well, because completing an endless tween reaches this method without
        // going through Render.
        if (TargetLost()) {
            alive = false;
            return;
        }
        // A zero-length tween goes straight to its end value, which also avoids dividing by zero.
        const float ratio = duration > 0 ? static_cast<float>(t / duration) : 1.0f;
        const float e = Evaluate(ease, ratio);
        if (apply) engine::Guarded("tween update", [&] { apply(e); });
    }
};

// A timeline of child tweens and callbacks. Items stay in the order they were added, not sorted by
// time; forward steps visit them in that order and backward steps in reverse.
class SequenceNode : public Node {
public:
    struct Item {
        double at = 0;
        double length = 0;
        std::shared_ptr<Node> child;  // or a callback
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Item> items;
    double duration = 0;
    // Start time of the last tween placed, which Join uses; callbacks and appended intervals leave
    // it alone.
    double lastStart = 0;
    double prev = 0;  // last rendered (eased) timeline position

    SequenceNode() { ease = Ease::Linear; }

    double LoopDuration() const override { return duration; }

    void RestartLoop() override {
        // Rewinds from last to first, so when several children drive the same property the
        // earliest writes last and its start value remains.
        for (std::size_t i = items.size(); i-- > 0;) {
            Item item = items[i];
            if (item.child) {
                if (!item.child->Dead() && item.child->started && item.child->position != 0) item.child->Render(0);
            }
            items[i].fired = false;
            if (Dead()) return;
        }
        prev = 0;
    }

    void ApplyLoop(double t) override {
        double now = t;
        if (duration > 0 && ease != Ease::Linear) {
            // Easing bends the whole timeline. The clamp is needed because Back or Elastic would
            // otherwise leave the range from 0 to duration.
            now = Evaluate(ease, static_cast<float>(t / duration)) * duration;
            now = std::clamp(now, 0.0, duration);
        }
        const bool forward = now >= prev;
        if (forward) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (!Step(i, now, true)) return;
            }
        } else {
            for (std::size_t i = items.size(); i-- > 0;) {
                if (!Step(i, now, false)) return;
            }
        }
        prev = now;
    }

    // False when the sequence died during the step.
    bool Step(std::size_t i, double now, bool forward) {
        if (i >= items.size()) return true;
        if (!items[i].child) {
            if (forward) {
                if (!items[i].fired && now >= items[i].at) {
                    items[i].fired = true;
                    // Copied, and items are reached by index throughout, because a callback may
                    // add items and make the vector reallocate.
                    auto cb = items[i].callback;
                    Fire(cb, "sequence callback");
                }
            } else if (now < items[i].at || now <= 0) {
                items[i].fired = false;
            }
            return !Dead();
        }
        std::shared_ptr<Node> child = items[i].child;
        if (child->Dead()) return !Dead();
        const bool reached = now >= items[i].at;
        // A child that was already started is still rendered when time moves back before it, so
        // that it returns to its start.
        if (!reached && !child->started) return true;
        // Time within the child: one placed at 1 with length 0.5 is at 0.2 when the sequence is at
        // 1.2.
        double cp = std::clamp(now - items[i].at, 0.0, items[i].length);
        if (now - items[i].at >= items[i].length - END_TOLERANCE) cp = items[i].length;
        // Leaves a child alone once it sits at its end, so it does not overwrite a later tween of
        // the same property on each frame. The initial position of -1 lets the first render at 0
        // through.
        if (child->position == cp) return true;
        child->Render(cp);
        return !Dead();
    }

    void KillChildren() override {
        auto copy = items;
        for (auto& item : copy)
            if (item.child) item.child->Die();
    }
    void Release() override {
        Node::Release();
        auto copy = std::move(items);
        items.clear();
        for (auto& item : copy)
            if (item.child) item.child->Release();
    }

    // Accepts only a fresh tween with no parent. The walk up the parents stops a sequence from
    // being placed inside itself or one of its descendants.
    bool Accepts(const std::shared_ptr<Node>& n) const {
        if (!n || n->nested || n->started || n->Dead()) return false;
        for (const Node* p = this; p;) {
            if (p == n.get()) return false;
            auto up = p->parent.lock();
            p = up.get();
        }
        return true;
    }

    void Place(double at, const std::shared_ptr<Node>& n) {
        // Must be set before FullDuration is called below; an endless child would otherwise have
        // infinite length. The length is fixed here, so later changes to the child's delay or
        // loops do not alter its slot.
        n->nested = true;
        n->parent = weak_from_this();
        Item item;
        item.at = at;
        item.length = n->FullDuration();
        item.child = n;
        items.push_back(std::move(item));
        lastStart = at;
        duration = std::max(duration, at + items.back().length);
    }
};

TweenManager& Manager() { return engine::Engine::Current().Service<TweenManager>(); }

// Registers the node with the current engine's manager. The startup closure does not run here but
// on the first render past the delay, which leaves time to chain settings. A negative duration
// becomes 0.
Tween MakeTweener(float duration, std::function<void()> startup, std::function<void(float)> apply) {
    auto n = std::make_shared<TweenerNode>();
    n->duration = std::max(0.0f, duration);
    n->startup = std::move(startup);
    n->apply = std::move(apply);
    Manager().Add(n);
    return Tween(n);
}

}  // namespace detail

using detail::Node;
using detail::SequenceNode;

// ---- Tween ----

bool Tween::IsActive() const { return _node && !_node->Dead(); }
bool Tween::IsComplete() const { return _node && _node->complete; }
bool Tween::IsPlaying() const { return IsActive() && !_node->complete; }

// Leaves out the delay in both cases.
float Tween::Duration(bool includeLoops) const {
    if (!_node) return 0;
    if (includeLoops && _node->Endless()) return std::numeric_limits<float>::infinity();
    return static_cast<float>(_node->LoopDuration() * (includeLoops ? _node->Loops() : 1));
}

void Tween::Kill() {
    if (_node && !_node->Dead()) _node->Die();
}

void Tween::Complete() {
    if (_node) _node->CompleteNow();
}

Tween& Tween::SetEase(Ease ease) {
    if (_node) _node->ease = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (_node) {
        // Zero loops means one; a negative count means endless.
        _node->loops = loops == 0 ? 1 : loops;
        _node->loopType = type;
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (_node) _node->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
    if (_node) _node->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetTarget(engine::GameObject* target) {
    if (_node) {
        _node->target = target;
        _node->hasTarget = target != nullptr;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (_node) _node->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (_node) _node->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (_node) _node->onKill = std::move(fn);
    return *this;
}

// ---- Sequence ----

Sequence NewSequence() {
    auto n = std::make_shared<SequenceNode>();
    detail::Manager().Add(n);
    return Sequence(n);
}

namespace {
// The unchecked cast relies on Sequence handles holding only sequence nodes, as NewSequence
// creates them. Null stays null.
SequenceNode* AsSequence(const std::shared_ptr<Node>& n) { return static_cast<SequenceNode*>(n.get()); }

bool CheckChild(SequenceNode* s, const Tween& t, const std::shared_ptr<Node>& child) {
    if (s && s->Accepts(child)) return true;
    if (s && t) engine::Log::Warning("tween: a tween already started, nested or ended cannot join a sequence");
    return false;
}
}  // namespace

Sequence& Sequence::Append(const Tween& t) {
    auto* s = AsSequence(_node);
    if (CheckChild(s, t, t._node)) s->Place(s->duration, t._node);
    return *this;
}

Sequence& Sequence::Join(const Tween& t) {
    auto* s = AsSequence(_node);
    // Starts together with the last placed tween: after appending two tweens of 1 second, a joined
    // one starts at 1.
    if (CheckChild(s, t, t._node)) s->Place(s->lastStart, t._node);
    return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& t) {
    auto* s = AsSequence(_node);
    if (CheckChild(s, t, t._node)) s->Place(std::max(0.0f, atTime), t._node);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Adds no item; the longer duration alone pushes back the next Append.
    if (auto* s = AsSequence(_node)) s->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto* s = AsSequence(_node);
    if (!s) return *this;
    const double d = std::max(0.0f, seconds);
    // Shifts the existing items and lastStart together, so a later Join still lines up with the
    // last tween.
    for (auto& item : s->items) item.at += d;
    s->duration += d;
    s->lastStart += d;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = AsSequence(_node)) return InsertCallback(static_cast<float>(s->duration), std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    auto* s = AsSequence(_node);
    if (!s) return *this;
    SequenceNode::Item item;
    item.at = std::max(0.0f, atTime);
    item.callback = std::move(fn);
    s->items.push_back(std::move(item));
    // Extends the timeline when needed, so that playback reaches the callback.
    s->duration = std::max(s->duration, s->items.back().at);
    return *this;
}

// ---- values ----

Tween Value(float from, float to, float duration, std::function<void(float)> onValue) {
    // No startup closure, as the start value is given and nothing has to be sampled.
    return detail::MakeTweener(duration, nullptr, [=](float e) {
        if (onValue) onValue(detail::Lerp(from, to, e));
    });
}

Tween Value(int from, int to, float duration, std::function<void(int)> onValue) {
    return detail::MakeTweener(duration, nullptr, [=](float e) {
        if (onValue) onValue(detail::Lerp(from, to, e));
    });
}

// ---- manager ----

TweenManager::TweenManager(engine::Engine& engine) : _engine(engine) {
    // The hook captures this, so the destructor has to remove it.
    _hook = _engine.AddFrameHook(engine::FramePhase::Tweens, [this] { Update(); });
}

TweenManager::~TweenManager() {
    _engine.RemoveFrameHook(_hook);
    for (auto& n : _roots) {  // the engine is going away: end quietly
        n->alive = false;
        // Drops the closures, since one that holds a handle to its own tween would keep the node
        // alive. OnKill does not fire here.
        n->Release();
    }
}

// A sequence counts as one, whatever it contains.
std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(_roots.begin(), _roots.end(), [](const auto& n) { return !n->nested && !n->Dead(); }));
}

void TweenManager::Add(std::shared_ptr<detail::Node> node) { _roots.push_back(std::move(node)); }

void TweenManager::Update() {
    const float dt = _engine.deltaTime();
    const float udt = _engine.unscaledDeltaTime();
    auto snapshot = _roots;  // tweens made during this update start at the next one
    for (auto& n : snapshot)
        if (!n->nested) n->Advance(n->unscaled ? udt : dt);
    std::erase_if(_roots, [](const auto& n) {
        // Nested nodes leave the list without a release, because their sequence owns and still
        // uses them.
        if (n->nested) return true;
        if (!n->Dead()) return false;
        n->Release();
        return true;
    });
}

}  // namespace tween
