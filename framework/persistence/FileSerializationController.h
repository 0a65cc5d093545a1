#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/ISerializationService.h"

namespace KorvelGames::BaseProject::SerializationModule {

// Reads and writes records as whole files through the bound serialization services.
//
// Writes are atomic (temporary file in the same folder, then renamed over the target):
// a crash or a full disk never leaves a partly written file, and a failed write keeps
// the old file and raises std::runtime_error.
//
// A file that exists but cannot be read or does not fit the record gives the empty
// value like a missing one, but is first moved aside to "<file>.unreadable-<unix
// seconds>" with a warning in the log, so the next write does not destroy it.
class FileSerializationController {
public:
    using Services = KorvelInjector::Array<ISerializationService>;
    using Inject = KorvelInjector::Ctor<Services>;
    // Parses a file's text into the caller's record; false when it does not fit.
    using RecordReader = std::function<bool(const ISerializationService&, const std::string& text)>;
    using RecordWriter = std::function<std::string(const ISerializationService&)>;

    explicit FileSerializationController(Services serializationServices);

    template <class T>
    void SerializeToFile(SerializationType serializationType, const T& data, const std::string& filePath) {
        WriteRecordToFile(serializationType, filePath, [&data](const ISerializationService& s) { return s.Serialize(data); });
    }

    template <class T>
    T DeserializeFromFile(SerializationType serializationType, const std::string& filePath) {
        T out{};
        ReadRecordFromFile(serializationType, filePath, [&out](const ISerializationService& s, const std::string& text) {
            return s.TryDeserialize(text, out);
        });
        return out;
    }

    // Type-erased forms of the two operations above. The read returns whether a record
    // was read; it leaves the caller's record alone when not.
    void WriteRecordToFile(SerializationType serializationType, const std::string& filePath, const RecordWriter& writer);
    bool ReadRecordFromFile(SerializationType serializationType, const std::string& filePath, const RecordReader& reader);

    // Where an unreadable file is moved; public for tests and tools.
    static std::string UnreadableCopyPath(const std::string& filePath, long long unixSeconds);

private:
    void KeepUnreadable(const std::string& filePath, const std::string& why);

    Services _serializationServices;
};

}  // namespace KorvelGames::BaseProject::SerializationModule
