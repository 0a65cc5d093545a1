#pragma once
#include <memory>
#include <string>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/IDatabaseService.h"

namespace KorvelGames::BaseProject::DatabaseModule {

// The save record as the JSON file "UserData" in the persistent data folder.
class OfflineDatabaseService : public IDatabaseService {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<SerializationModule::FileSerializationController>>::Answers<IDatabaseService>;

    explicit OfflineDatabaseService(std::shared_ptr<SerializationModule::FileSerializationController> fileSerializationController)
        : _fileSerializationController(std::move(fileSerializationController)) {}

    // The persistent data folder + "/UserData"; follows the current engine's folder.
    static std::string USER_SAVE_PATH();

    DatabaseType GetDatabaseType() const override { return DatabaseType::Offline; }

protected:
    bool ReadRecord(const RecordReader& reader) override;
    void WriteRecord(const RecordWriter& writer) override;

private:
    std::shared_ptr<SerializationModule::FileSerializationController> _fileSerializationController;
};

}  // namespace KorvelGames::BaseProject::DatabaseModule
