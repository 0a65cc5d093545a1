#pragma once
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/engine/animation/Animator.h"

namespace Gameplay::Utility {

// Playing animator states and waiting for them. The waits check once a frame; a
// cancelled token ends them with OperationCanceled. An animator destroyed while
// waited on ends the wait with false.
struct AnimatorHelper {
    // Plays the state on the layer, then waits for it to finish.
    static async::Task<bool> PlayAsync(engine::Animator* animator, int animationHash, int layer, async::CancellationToken cancellationToken);
    // Plays the state on the layer, then waits until it has passed percentage.
    static async::Task<bool> PlayAsync(engine::Animator* animator, int animationHash, float percentage, int layer,
                                       async::CancellationToken cancellationToken);
    // Waits until the layer plays the state (or the animator's object is inactive),
    // then for the rest of the current state in scaled game time. False when
    // nothing was left to wait for.
    static async::Task<bool> WaitAnimationCompletionAsync(engine::Animator* animator, int animationHash, int layer,
                                                          async::CancellationToken cancellationToken);
    // Waits until the layer plays the state (unless animationHash is 0), then while
    // its normalised time is at most percentage.
    static async::Task<bool> WaitAnimationPercentageAsync(engine::Animator* animator, float percentage, int animationHash, int layer,
                                                          async::CancellationToken cancellationToken);
    // length - normalised time * length.
    static float CalculateRemainingAnimationDuration(const engine::AnimatorStateInfo& stateInfo);
};

}  // namespace Gameplay::Utility
