#pragma once
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/DatabaseController.h"
#include "framework/persistence/SaveOutcome.h"
#include "framework/persistence/UserData.h"
#include "framework/ticking/ITickable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace KorvelGames::UserModule::Scripts::Runtime {

// Writes the whole save record on every focus loss, after every other focus handler
// (the box registry copies the boxes into the record first). Nothing else writes the
// save file. A failed write is reported as an error that says why, and recorded in
// the engine's SaveOutcome; the file keeps its previous content, the record in memory
// is unchanged, and the next focus loss tries again.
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

    // Whether the save file was written.
    bool SaveUserData() {
        auto& outcome = engine::Engine::Current().Service<SaveOutcome>();
        ++outcome.attempts;
        try {
            _databaseController->WriteAllDatabases(_userData);
            outcome.lastSucceeded = true;
            outcome.lastError.clear();
            return true;
        } catch (const std::exception& e) {
            ++outcome.failures;
            outcome.lastSucceeded = false;
            outcome.lastError = e.what();
            engine::Log::Error(std::string("The game could not be saved (") + e.what() + "); the previous save is kept");
            return false;
        }
    }

private:
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<BaseProject::DatabaseModule::DatabaseController> _databaseController;
};

}  // namespace KorvelGames::UserModule::Scripts::Runtime
