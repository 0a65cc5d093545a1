#pragma once
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace Gameplay::Utility {

struct TweenHelper {
    // Waits frame by frame while the tween is alive and not complete; ends when it
    // completes or is stopped. A cancelled token ends the wait with OperationCanceled.
    static async::Task<> WaitForCompletionAsync(tween::Tween tween, async::CancellationToken cancellationToken);
    // TransformHelper::PunchButtonAnimation, stopped where it is (not completed) when
    // the token is cancelled.
    static async::Task<> PunchButtonAnimation(engine::Transform& targetTransform, async::CancellationToken cancellationToken,
                                              engine::Vector2 initialScale);
    // Stops the sequence where it is, without completing it.
    static void KillSequence(tween::Sequence sequence);
};

}  // namespace Gameplay::Utility
