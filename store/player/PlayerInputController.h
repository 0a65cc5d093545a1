/*
 * Takes one snapshot of the player's input per tick and hands out copies of it, so that readers
 * get the same values however often they ask. This matters because the service's jump read clears
 * the press and its look read uses up the drag. The installer binds the controller together with
 * the service it samples.
 */
#pragma once
#include <memory>

#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/ticking/ITickable.h"
#include "store/player/IPlayerInputService.h"
#include "store/player/PlayerInputServices.h"

namespace LumaroSimulator::Scripts::Runtime::PlayerModule {

// Samples move, look and jump from the input service once a frame, in that order.
class PlayerInputController : public TickableModule::ITickable {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<IPlayerInputService>>::Answers<TickableModule::ITickable>;

    explicit PlayerInputController(std::shared_ptr<IPlayerInputService> playerInputService)
        : _playerInputServices(std::move(playerInputService)) {}

    void Tick() override {
        // With no service the stored values keep their defaults: no move, no look, no jump.
        if (!_playerInputServices) return;
        _playerMoveInfo = _playerInputServices->GetPlayerMoveInfo();
        _playerRotationInfo = _playerInputServices->GetPlayerRotationInfo();
        _isJumpPressed = _playerInputServices->IsJumpPressed();
    }

    PlayerMoveInfo GetPlayerMoveInfo() const { return _playerMoveInfo; }
    PlayerRotationInfo GetPlayerRotationInfo() const { return _playerRotationInfo; }
    // Reading does not clear it; it holds until the next Tick overwrites it.
    bool IsJumpPressed() const { return _isJumpPressed; }

private:
    std::shared_ptr<IPlayerInputService> _playerInputServices;
    PlayerMoveInfo _playerMoveInfo;
    PlayerRotationInfo _playerRotationInfo;
    bool _isJumpPressed = false;
};

struct PlayerInputInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        container.BindInterfacesAndSelf<PlayerInputController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
        // The controller knows just the interface, so a different input source is chosen here.
        container.BindInterfacesAndSelf<MobilePlayerInputService>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    }
};

}  // namespace LumaroSimulator::Scripts::Runtime::PlayerModule
