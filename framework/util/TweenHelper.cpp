/*
 * Lets coroutines wait for tweens and ties the button punch to a cancellation token. The punch
 * starts the sequence, registers a kill on the token, then waits frame by frame until the sequence
 * ends.
 */
#include "framework/util/TweenHelper.h"

#include "framework/util/TransformHelper.h"

namespace Gameplay::Utility {

async::Task<> TweenHelper::WaitForCompletionAsync(tween::Tween tween, async::CancellationToken cancellationToken) {
    cancellationToken.ThrowIfCancellationRequested();
    // IsActive is tested as well because a killed tween never reports completion, and the loop
    // would otherwise not end.
    while (tween.IsActive() && !tween.IsComplete()) {
        async::Wait frame = async::NextFrame(cancellationToken);
        co_await frame;
    }
}

async::Task<> TweenHelper::PunchButtonAnimation(engine::Transform& targetTransform, async::CancellationToken cancellationToken,
                                                engine::Vector2 initialScale) {
    cancellationToken.ThrowIfCancellationRequested();
    tween::Sequence sequence = TransformHelper::PunchButtonAnimation(targetTransform, initialScale);
    async::CancellationTokenRegistration stop = cancellationToken.Register([sequence]() mutable { KillSequence(sequence); });
    try {
        co_await WaitForCompletionAsync(sequence, cancellationToken);
    } catch (...) {
        // The registration is released on both exits, so a later cancellation does not reach a
        // sequence that this call has finished with.
        stop.Dispose();
        throw;
    }
    stop.Dispose();
}

void TweenHelper::KillSequence(tween::Sequence sequence) {
    if (sequence.IsActive()) sequence.Kill();
}

}  // namespace Gameplay::Utility
