/*
 * Holds the state and tuning of a body that is moved by input and, at times, by tweens. Vertical
 * speed and the two target angles carry over from frame to frame, while the pose on show lives in
 * the transforms. Scene references come in through setters and services through Construct; where
 * one is missing, the step that needs it is skipped or uses a default. A sequence is kept as a
 * member so that a new one can stop it and queries can see it.
 */
#pragma once
#include <memory>

#include "framework/audio/IAudioService.h"
#include "framework/injection/InjectAttribute.h"
#include "framework/settings/GameSettingsData.h"
#include "framework/ticking/ITickable.h"
#include "framework/ticking/ApplicationHandlerRunner.h"
#include "framework/ticking/TickableController.h"
#include "framework/util/StateController.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/tween/Tween.h"
#include "store/guides/ArrowIndicator.h"
#include "store/guides/ArrowIndicatorController.h"
#include "store/player/PlayerInputController.h"
#include "store/player/PlayerState.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// Walks, jumps, falls and looks the first-person body each frame (it registers itself
// with the tick runner, after the bound services), carries it into and out of the
// checkout seat with the player state, and turns it to a shown guidance arrow.
class PlayerMovementController : public engine::Component,
                                 public TickableModule::ITickable,
                                 public KorvelInjector::InjectAttribute<PlayerMovementController> {
public:
    using PlayerStateController = StateController<PlayerState>;

    // Share of the remaining gap covered by one Rotate call: with a target 10 degrees away the
    // view goes to about 3, then about 5.1.
    static constexpr float LOOK_BLEND = 0.3f;
    static constexpr float PITCH_LIMIT = 45.0f;
    // Equal to -2 * GRAVITY_FACTOR, so change the two together: sqrt(3 * |g| * h) is the launch
    // speed that rises by h against a pull of 1.5 * |g|.
    static constexpr float JUMP_FACTOR = -3.0f;
    static constexpr float GRAVITY_FACTOR = 1.5f;
    // Below zero rather than zero, so a standing body is still pressed onto the floor each frame.
    static constexpr float GROUNDED_SPEED = -2.0f;
    static constexpr float FORCE_LOOK_DURATION = 0.5f;
    static constexpr float ARROW_LOOK_DELAY = 0.35f;
    static constexpr float SEAT_DURATION = 1.0f;
    static inline const engine::Vector3 SEAT_POSITION{87.71f, 1.0225f, 45.65f};
    static inline const engine::Vector3 SEAT_CAMERA_EULER{9, 0, 0};
    // The same heading as 360 - 236.53 = 123.47 degrees.
    static inline const engine::Vector3 SEAT_BODY_EULER{0, -236.53f, 0};
    static constexpr float LEAVE_PITCH = 10.392f;
    // The same heading as 90 degrees. LeaveSeat uses it both for the tween and as the new target
    // yaw.
    static constexpr float LEAVE_YAW = -270.0f;

    void Construct(std::shared_ptr<PlayerInputController> playerInputController,
                   std::shared_ptr<TickableModule::TickableController> tickableController,
                   std::shared_ptr<PlayerStateController> stateController,
                   std::shared_ptr<KorvelGames::GameSettingsModule::Scripts::Runtime::GameSettingsData> gameSettingsData,
                   std::shared_ptr<Gameplay::AudioModule::IAudioService> audioService,
                   std::shared_ptr<ArrowIndicator::ArrowIndicatorController> arrowIndicatorController);

    void Tick() override;
    void OnDestroy() override;

    // Turns body and camera to look at the point after `delay` seconds, over 0.5 s.
    void ForceLook(const engine::Vector3& position, float delay);

    // Scene references and values.
    void SetCameraTransform(engine::GameObject* camera) { _cameraTransform = camera; }
    void SetCharacterController(engine::CharacterController* controller) { _characterController = controller; }
    void SetMoveSpeed(float speed) { _moveSpeed = speed; }
    void SetJumpHeight(float height) { _jumpHeight = height; }

    float MoveSpeed() const { return _moveSpeed; }
    float JumpHeight() const { return _jumpHeight; }
    // Units per second, positive upward. Under normal gravity it stays a little below -2 while
    // standing, so comparing it with 0 does not tell whether the body is on the ground.
    float VerticalSpeed() const { return _yAxisInput; }
    float CameraPitch() const { return _cameraPitch; }
    float CameraRotation() const { return _cameraRotation; }
    // Also true during the delay before the turn; Tick does nothing for as long as it holds.
    bool IsLookAnimating() const { return _lookAnimation.IsActive(); }
    // Covers the way into the seat; the tweens of LeaveSeat are not kept in this sequence.
    bool IsSeatAnimating() const { return _playerCheckOutCameraSequence.IsActive(); }

private:
    void Move(engine::Vector2 input, bool jump);
    void Rotate(engine::Vector2 input);
    void OnStateChanged(PlayerState changed);
    void OnArrowShown(ArrowIndicator::ArrowIndicator* arrow);
    void MoveToSeat();
    void LeaveSeat();
    void Unsubscribe();

    // The camera's game object: pitch goes to its local rotation, yaw to the body.
    engine::Handle<engine::GameObject> _cameraTransform;
    engine::Handle<engine::CharacterController> _characterController;
    float _moveSpeed = 3.5f;
    float _jumpHeight = 0.6f;
    float _yAxisInput = 0;
    // This and _cameraRotation are targets in degrees; the visible rotation trails behind them.
    float _cameraPitch = 0;
    float _cameraRotation = 0;
    float _lastStepTime = 0;
    float _nextStepWaitTime = 0;
    tween::Sequence _playerCheckOutCameraSequence;
    tween::Sequence _lookAnimation;

    std::shared_ptr<PlayerInputController> _playerInputController;
    std::shared_ptr<TickableModule::TickableController> _tickableController;
    std::shared_ptr<PlayerStateController> _stateController;
    std::shared_ptr<KorvelGames::GameSettingsModule::Scripts::Runtime::GameSettingsData> _gameSettingsData;
    std::shared_ptr<Gameplay::AudioModule::IAudioService> _audioService;
    std::shared_ptr<ArrowIndicator::ArrowIndicatorController> _arrowIndicatorController;
    // Remembers the runner that Construct registered with, so that Unsubscribe removes this object
    // from that same one.
    engine::Handle<TickableModule::ApplicationHandlerRunner> _runner;
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
