/*
 * Starts animator states and turns their progress into tasks that can be awaited. Both PlayAsync
 * overloads start the state and then hand over to one of the two waits, which also work alone on a
 * state started elsewhere. The waits keep the animator in a handle and look it up again on each
 * check, because its object can be destroyed between frames.
 */
#include "framework/util/AnimatorHelper.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace Gameplay::Utility {

async::Task<bool> AnimatorHelper::PlayAsync(engine::Animator* animator, int animationHash, int layer, async::CancellationToken cancellationToken) {
    animator->Play(animationHash, layer);
    co_return co_await WaitAnimationCompletionAsync(animator, animationHash, layer, cancellationToken);
}

async::Task<bool> AnimatorHelper::PlayAsync(engine::Animator* animator, int animationHash, float percentage, int layer,
                                            async::CancellationToken cancellationToken) {
    animator->Play(animationHash, layer);
    co_return co_await WaitAnimationPercentageAsync(animator, percentage, animationHash, layer, cancellationToken);
}

async::Task<bool> AnimatorHelper::WaitAnimationCompletionAsync(engine::Animator* animator, int animationHash, int layer,
                                                               async::CancellationToken cancellationToken) {
    engine::Handle<engine::Animator> h(animator);
    // Reaching the state first matters because the remaining time below is read from whatever
    // state the layer reports. An inactive object also ends this wait, so a state that is not
    // entered there cannot hold the caller.
    async::Wait entered = async::WaitUntil(
        [h, animationHash, layer] {
            engine::Animator* a = h.Get();
            return !a || a->GetCurrentAnimatorStateInfo(layer).shortNameHash == animationHash || !a->gameObject()->activeInHierarchy();
        },
        cancellationToken);
    co_await entered;
    engine::Animator* a = h.Get();
    if (!a) co_return false;
    float remaining = CalculateRemainingAnimationDuration(a->GetCurrentAnimatorStateInfo(layer));
    // A normalised time of 1 or more leaves zero or a negative rest, so a state that has already
    // run through gives false without a delay.
    if (remaining <= 0) co_return false;
    async::Wait rest = async::Delay(remaining, false, cancellationToken);
    co_await rest;
    co_return true;
}

async::Task<bool> AnimatorHelper::WaitAnimationPercentageAsync(engine::Animator* animator, float percentage, int animationHash, int layer,
                                                               async::CancellationToken cancellationToken) {
    engine::Handle<engine::Animator> h(animator);
    // With a hash of 0 the percentage is measured on whichever state the layer is in.
    if (animationHash != 0) {
        async::Wait entered = async::WaitUntil(
            [h, animationHash, layer] {
                engine::Animator* a = h.Get();
                return !a || a->GetCurrentAnimatorStateInfo(layer).shortNameHash == animationHash;
            },
            cancellationToken);
        co_await entered;
    }
    // The limit is a fraction despite its name: 0.5 means halfway, and exactly 0.5 still waits.
    async::Wait passed = async::WaitWhile(
        [h, percentage, layer] {
            engine::Animator* a = h.Get();
            return a && a->GetCurrentAnimatorStateInfo(layer).normalizedTime <= percentage;
        },
        cancellationToken);
    co_await passed;
    co_return h.Get() != nullptr;
}

// A 2 second state at normalised time 0.25 has 2 - 0.5 = 1.5 seconds left.
float AnimatorHelper::CalculateRemainingAnimationDuration(const engine::AnimatorStateInfo& stateInfo) {
    return stateInfo.length - stateInfo.normalizedTime * stateInfo.length;
}

}  // namespace Gameplay::Utility
