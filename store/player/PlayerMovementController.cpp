/*
 * Moves and turns the first-person body, by input or by tweens. Tick walks and drops the character
 * controller, then blends body yaw and camera pitch towards two stored target angles. It stands
 * aside while the player is the cashier or a forced look is active, since sequences drive the pose
 * then. Before Tick takes over again, _cameraPitch and _cameraRotation must match the pose the
 * tweens lead to, or Rotate would swing the view back. Construct hooks up the runner and events,
 * and Unsubscribe undoes that.
 */
#include "store/player/PlayerMovementController.h"

#include <cmath>

#include "framework/audio/AudioLibrary.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Random.h"
#include "platform/engine/physics/Physics.h"
#include "platform/tween/Targets.h"
#include "store/guides/ArrowIndicator.h"
#include "store/guides/ArrowIndicatorController.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

namespace {

constexpr float STEP_VOLUME = 0.75f;
constexpr float DEGREES_PER_RADIAN = 57.29578f;

// Normalised linear blend along the shorter way.
engine::Quaternion Blend(const engine::Quaternion& from, engine::Quaternion to, float t) {
    // A quaternion and its negative are the same rotation, but a negative dot product means the
    // blend would take the long way round, so one end is flipped.
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

void PlayerMovementController::Construct(std::shared_ptr<PlayerInputController> playerInputController,
                                         std::shared_ptr<TickableModule::TickableController> tickableController,
                                         std::shared_ptr<PlayerStateController> stateController,
                                         std::shared_ptr<KorvelGames::GameSettingsModule::Scripts::Runtime::GameSettingsData> gameSettingsData,
                                         std::shared_ptr<Gameplay::AudioModule::IAudioService> audioService,
                                         std::shared_ptr<ArrowIndicator::ArrowIndicatorController> arrowIndicatorController) {
    // Must run before the members are replaced: the old hooks can be removed only through the old
    // pointers.
    Unsubscribe();
    _playerInputController = std::move(playerInputController);
    _tickableController = std::move(tickableController);
    _stateController = std::move(stateController);
    _gameSettingsData = std::move(gameSettingsData);
    _audioService = std::move(audioService);
    _arrowIndicatorController = std::move(arrowIndicatorController);

    if (auto* runner = TickableModule::TickableController::GetTickableRunner()) {
        runner->Register(this);
        _runner = runner;
    }
    // Starts from the heading set in the scene; otherwise the first Rotate would begin turning the
    // body towards yaw 0.
    _cameraRotation = transform().eulerAngles().y;
    if (_stateController) _stateController->OnStateChanged.Subscribe(this, &PlayerMovementController::OnStateChanged);
    if (_arrowIndicatorController) _arrowIndicatorController->OnArrowIndicatorShown.Subscribe(this, &PlayerMovementController::OnArrowShown);
}

void PlayerMovementController::Unsubscribe() {
    // The runner and the events were given a raw pointer to this object, so it has to be withdrawn
    // before the object goes away.
    if (auto* runner = _runner.Get()) runner->Remove(this);
    _runner.Reset();
    if (_stateController) _stateController->OnStateChanged.Unsubscribe(this, &PlayerMovementController::OnStateChanged);
    if (_arrowIndicatorController) _arrowIndicatorController->OnArrowIndicatorShown.Unsubscribe(this, &PlayerMovementController::OnArrowShown);
}

void PlayerMovementController::OnDestroy() { Unsubscribe(); }

void PlayerMovementController::Tick() {
    // Gravity is applied inside Move, so falling pauses here too, not just walking and looking.
    if ((_stateController && _stateController->HasState(PlayerState::IsCashier)) || _lookAnimation.IsActive()) return;
    if (!_playerInputController) return;
    Move(_playerInputController->GetPlayerMoveInfo().MoveInput, _playerInputController->IsJumpPressed());
    Rotate(_playerInputController->GetPlayerRotationInfo().LookInput);
}

void PlayerMovementController::Move(engine::Vector2 input, bool jump) {
    engine::CharacterController* controller = _characterController.Get();
    if (!controller) return;
    const float dt = engine::Time::deltaTime();
    const float g = engine::Physics::gravity().y;
    const bool grounded = controller->isGrounded();
    // Gravity adds to the speed in each Move, also while standing. Without this reset, stepping
    // off an edge would start with a large built-up fall speed. A positive speed is left alone, so
    // a rise that has just begun is not cut off.
    if (grounded && _yAxisInput < 0) _yAxisInput = GROUNDED_SPEED;

    // The length of the input is kept: a half-pushed stick walks at half speed, and an input of 2
    // at a move speed of 3.5 gives 7 units a second.
    const engine::Vector3 direction = transform().right() * input.x + transform().forward() * input.y;
    const float now = static_cast<float>(engine::Time::time());
    // The wait starts at 0, so the first movement sounds at once; after that each step draws a new
    // wait of 0.55 to 0.75 seconds.
    if (glm::dot(direction, direction) >= 1e-10f && now - _lastStepTime >= _nextStepWaitTime) {
        if (_audioService)
            _audioService->PlayEffect(Gameplay::AudioModule::AudioLibrary::GetRandomStepSound(), STEP_VOLUME, engine::Random::Range(0.95f, 1.05f),
                                      false);
        _nextStepWaitTime = engine::Random::Range(0.55f, 0.75f);
        _lastStepTime = now;
    }
    controller->Move(direction * _moveSpeed * dt);

    if (jump && grounded) {
        // Gravity's y and JUMP_FACTOR are both negative, which keeps the root's argument positive:
        // height 0.6 with a gravity of -10 gives 0.6 * -3 * -10 = 18, a root of about 4.24.
        // Gravity pointing up would give NaN.
        _yAxisInput += std::sqrt(_jumpHeight * JUMP_FACTOR * g);
        if (_audioService) _audioService->PlayEffect(Gameplay::AudioModule::AudioLibrary::PLAYER_JUMP, 1.0f, 1.0f, false);
    }
    // The speed changes before the vertical move below, so a jump lifts the body in the frame it
    // is pressed.
    _yAxisInput += g * dt * GRAVITY_FACTOR;
    controller->Move(engine::Vector3(0, _yAxisInput * dt, 0));
}

void PlayerMovementController::Rotate(engine::Vector2 input) {
    const float dt = engine::Time::deltaTime();
    const float sensitivity = _gameSettingsData ? _gameSettingsData->Sensitivity : 6.0f;
    // Sensitivity 6 gives 12, so 10 pixels in a 0.02 second frame turn the target by 10 * 12 *
    // 0.02 = 2.4 degrees.
    const float s = 2.0f * sensitivity;
    // The input is a per-frame pixel delta; scaling it by the frame time is how the
    // settings' sensitivity is tuned.
    _cameraPitch = engine::math::Clamp(_cameraPitch - input.y * s * dt, -PITCH_LIMIT, PITCH_LIMIT);
    if (engine::GameObject* camera = _cameraTransform.Get()) {
        engine::Transform& t = camera->transform();
        t.SetLocalRotation(Blend(t.localRotation(), engine::math::FromEuler(_cameraPitch, 0, 0), LOOK_BLEND));
    }
    // Yaw is neither clamped nor wrapped; Blend goes the shorter way whatever number of full turns
    // has built up.
    _cameraRotation += input.x * s * dt;
    transform().SetRotation(Blend(transform().rotation(), engine::math::FromEuler(0, _cameraRotation, 0), LOOK_BLEND));
}

void PlayerMovementController::ForceLook(const engine::Vector3& position, float delay) {
    engine::GameObject* camera = _cameraTransform.Get();
    if (!camera) return;
    const engine::Vector3 c = camera->transform().position();
    const float h = engine::math::Distance(c, engine::Vector3(position.x, c.y, position.z));
    // Positive pitch looks down: a point 1 below the camera and 1 away gives atan2(1, 1), or 45
    // degrees, and a point above gives a negative pitch.
    _cameraPitch = std::atan2(c.y - position.y, h) * DEGREES_PER_RADIAN;

    // A new look replaces the running one; two would fight over the body.
    _lookAnimation.Kill();
    // Taken at the body's own height, so the body turns level and the camera alone does the
    // tilting.
    const engine::Vector3 bodyTarget(position.x, transform().position().y, position.z);
    _lookAnimation = tween::NewSequence();
    // The delay is part of the sequence, so Tick stands still during it as well: for an arrow,
    // 0.35 + 0.5 = 0.85 seconds. On completion the yaw is read back from the body, because the
    // tween turned it without touching _cameraRotation.
    _lookAnimation.AppendInterval(delay)
        .Append(tween::LookAtYaw(gameObject(), bodyTarget, FORCE_LOOK_DURATION))
        .Join(tween::LocalRotateTo(camera, engine::Vector3(_cameraPitch, 0, 0), FORCE_LOOK_DURATION))
        .SetTarget(gameObject())
        .OnComplete([this] { _cameraRotation = transform().eulerAngles().y; });
}

void PlayerMovementController::OnArrowShown(ArrowIndicator::ArrowIndicator* arrow) {
    if (!arrow || (_stateController && _stateController->HasState(PlayerState::IsCashier))) return;
    ForceLook(arrow->Target(), ARROW_LOOK_DELAY);
}

void PlayerMovementController::OnStateChanged(PlayerState changed) {
    // The event tells which state changed, not whether it was added or removed, so HasState
    // decides between sitting down and leaving.
    if (_stateController && _stateController->HasState(PlayerState::IsCashier))
        MoveToSeat();
    else if (changed == PlayerState::IsCashier)
        LeaveSeat();
}

void PlayerMovementController::MoveToSeat() {
    _playerCheckOutCameraSequence.Kill();
    engine::GameObject* camera = _cameraTransform.Get();
    // The three tweens run side by side for the same second, so the end of the body turn also
    // marks the arrival at the seat.
    auto bodyTurn = tween::RotateTo(gameObject(), SEAT_BODY_EULER, SEAT_DURATION).OnComplete([this] {
        if (_stateController) _stateController->AddState(PlayerState::IsCashierCameraPositionSet);
    });
    _playerCheckOutCameraSequence = tween::NewSequence();
    _playerCheckOutCameraSequence.Append(tween::MoveTo(gameObject(), SEAT_POSITION, SEAT_DURATION).SetEase(tween::Ease::Linear));
    if (camera) _playerCheckOutCameraSequence.Join(tween::LocalRotateTo(camera, SEAT_CAMERA_EULER, SEAT_DURATION));
    _playerCheckOutCameraSequence.Join(bodyTurn).SetTarget(gameObject());
}

void PlayerMovementController::LeaveSeat() {
    _playerCheckOutCameraSequence.Kill();
    if (_stateController) _stateController->RemoveState(PlayerState::IsCashierCameraPositionSet);
    // With the cashier state gone, Tick already runs during the tweens below. Giving Rotate the
    // same end angles keeps it from pulling the view elsewhere.
    _cameraPitch = LEAVE_PITCH;
    _cameraRotation = LEAVE_YAW;
    if (engine::GameObject* camera = _cameraTransform.Get()) tween::LocalRotateTo(camera, engine::Vector3(LEAVE_PITCH, 0, 0), SEAT_DURATION);
    tween::RotateTo(gameObject(), engine::Vector3(0, LEAVE_YAW, 0), SEAT_DURATION);
}

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
