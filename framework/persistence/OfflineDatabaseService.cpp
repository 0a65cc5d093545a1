/*
 * Reads and writes one whole record as JSON through the file controller; both directions build the
 * path anew on each call, so they meet at the same file while the persistent data folder stays
 * unchanged.
 */
#include "framework/persistence/OfflineDatabaseService.h"

#include "platform/engine/Storage.h"

namespace KorvelGames::BaseProject::DatabaseModule {

using SerializationModule::SerializationType;

std::string OfflineDatabaseService::USER_SAVE_PATH() { return engine::Storage::PersistentDataPath() + "/UserData"; }

bool OfflineDatabaseService::ReadRecord(const RecordReader& reader) {
    return _fileSerializationController->ReadRecordFromFile(SerializationType::JSON, USER_SAVE_PATH(), reader);
}

void OfflineDatabaseService::WriteRecord(const RecordWriter& writer) {
    _fileSerializationController->WriteRecordToFile(SerializationType::JSON, USER_SAVE_PATH(), writer);
}

}  // namespace KorvelGames::BaseProject::DatabaseModule
