/*
 * Moves records between files and the serialization service of the requested type. The caller's
 * reader or writer converts the record, while this code handles the file around it. A read clears
 * leftover temporaries, loads the text and hands it to the reader; a file that fails at either
 * step is set aside before the read reports false.
 */
#include "framework/persistence/FileSerializationController.h"

#include "platform/engine/Clock.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Storage.h"

namespace KorvelGames::BaseProject::SerializationModule {

FileSerializationController::FileSerializationController(Services serializationServices)
    : _serializationServices(std::move(serializationServices)) {}

void FileSerializationController::WriteRecordToFile(SerializationType serializationType, const std::string& filePath, const RecordWriter& writer) {
    for (const auto& service : _serializationServices) {
        if (!service || service->GetSerializationType() != serializationType) continue;
        // The whole text is built before the file is touched, so an exception from the writer
        // leaves the old file as it was.
        std::string text = writer(*service);
        engine::Storage::WriteAllText(filePath, text);
    }
}

bool FileSerializationController::ReadRecordFromFile(SerializationType serializationType, const std::string& filePath, const RecordReader& reader) {
    const ISerializationService* service = nullptr;
    for (const auto& s : _serializationServices) {
        if (s && s->GetSerializationType() == serializationType) {
            service = s.get();
            break;
        }
    }
    // Without a matching service nothing could parse the file, so it is neither judged unreadable
    // nor moved.
    if (!service) return false;
    // Left by writes that a crash interrupted; the file itself is either old or new.
    if (int stale = engine::Storage::RemoveStaleTemporaries(filePath))
        engine::Log::Info("Removed " + std::to_string(stale) + " temporary file(s) of interrupted writes of " + filePath);
    // A missing file is no error: it gives false with no warning and no copy.
    if (!engine::Storage::Exists(filePath)) return false;
    std::string why;
    std::optional<std::string> text = engine::JsonFile::ReadText(filePath, &why);
    if (text && reader(*service, *text)) return true;
    // Two failures end here: the text could not be loaded, and why holds the reason, or the reader
    // rejected it, which gets a fixed reason.
    KeepUnreadable(filePath, text ? std::string("it does not hold a readable record") : why);
    return false;
}

// For example, save.json at 1700000000 gives save.json.unreadable-1700000000.
std::string FileSerializationController::UnreadableCopyPath(const std::string& filePath, long long unixSeconds) {
    return filePath + ".unreadable-" + std::to_string(unixSeconds);
}

void FileSerializationController::KeepUnreadable(const std::string& filePath, const std::string& why) {
    if (auto target = engine::Storage::KeepAside(filePath))
        engine::Log::Warning("Could not read " + filePath + " (" + why + "); it was kept as " + *target + " and a new one will be written");
    else
        engine::Log::Warning("Could not read " + filePath + " (" + why + ") and could not keep a copy of it; it will be replaced");
}

}  // namespace KorvelGames::BaseProject::SerializationModule
