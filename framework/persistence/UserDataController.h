#pragma once
#include <cstdint>
#include <limits>
#include <memory>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/DatabaseController.h"
#include "framework/persistence/UserData.h"
#include "framework/ticking/ITickable.h"

namespace KorvelGames::UserModule::Scripts::Runtime {

// Writes the whole save record on every focus loss, after every other focus handler
// (the box registry copies the boxes into the record first). Nothing else writes the
// save file. A failed write raises out of the focus walk; the file keeps its previous
// content and the record in memory is unchanged.
class UserDataController : public LumaroSimulator::Scripts::Runtime::TickableModule::IApplicationFocusHandler {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<UserData>, std::shared_ptr<BaseProject::DatabaseModule::DatabaseController>>::Answers<
        LumaroSimulator::Scripts::Runtime::TickableModule::IApplicationFocusHandler>;

    UserDataController(std::shared_ptr<UserData> userData, std::shared_ptr<BaseProject::DatabaseModule::DatabaseController> databaseController)
        : _userData(std::move(userData)), _databaseController(std::move(databaseController)) {}

    std::int32_t Order() const override { return std::numeric_limits<std::int32_t>::max(); }

    void OnFocusChange(bool isFocused) override {
        if (!isFocused) SaveUserData();
    }

    void SaveUserData() { _databaseController->WriteAllDatabases(_userData); }

private:
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<BaseProject::DatabaseModule::DatabaseController> _databaseController;
};

}  // namespace KorvelGames::UserModule::Scripts::Runtime
