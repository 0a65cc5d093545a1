#include "framework/persistence/FileSerializationController.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Storage.h"

namespace KorvelGames::BaseProject::SerializationModule {

FileSerializationController::FileSerializationController(Services serializationServices)
    : _serializationServices(std::move(serializationServices)) {}

void FileSerializationController::WriteRecordToFile(SerializationType serializationType, const std::string& filePath, const RecordWriter& writer) {
    for (const auto& service : _serializationServices) {
        if (!service || service->GetSerializationType() != serializationType) continue;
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
    if (!service || !engine::Storage::Exists(filePath)) return false;
    std::optional<std::string> text = engine::Storage::ReadAllText(filePath);
    if (text && reader(*service, *text)) return true;
    KeepUnreadable(filePath);
    return false;
}

std::string FileSerializationController::UnreadableCopyPath(const std::string& filePath, long long unixSeconds) {
    return filePath + ".unreadable-" + std::to_string(unixSeconds);
}

void FileSerializationController::KeepUnreadable(const std::string& filePath) {
    std::string target = UnreadableCopyPath(filePath, static_cast<long long>(engine::Time::UtcNowSeconds()));
    for (int n = 1; engine::Storage::Exists(target); ++n)
        target = UnreadableCopyPath(filePath, static_cast<long long>(engine::Time::UtcNowSeconds())) + "-" + std::to_string(n);
    if (engine::Storage::Rename(filePath, target))
        engine::Log::Warning("Could not read " + filePath + "; it was kept as " + target + " and a new one will be written");
    else
        engine::Log::Warning("Could not read " + filePath + " and could not keep a copy of it; it will be replaced");
}

}  // namespace KorvelGames::BaseProject::SerializationModule
