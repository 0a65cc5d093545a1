#pragma once
#include "framework/persistence/DatabaseTypes.h"
#include "framework/persistence/FileSerializationController.h"

namespace KorvelGames::BaseProject::DatabaseModule {

// A back end that stores one record. The typed Read and Write hand the back end a
// reader or writer of the record in whatever serialization it uses.
class IDatabaseService {
public:
    using RecordReader = SerializationModule::FileSerializationController::RecordReader;
    using RecordWriter = SerializationModule::FileSerializationController::RecordWriter;

    virtual ~IDatabaseService() = default;

    virtual DatabaseType GetDatabaseType() const = 0;

    // Calls the delegate (when given) with the record read: valid when one was found
    // and parsed, otherwise invalid with the empty value of T.
    template <class T>
    void Read(const DatabaseReadDelegate<T>& databaseReadDelegate) {
        T data{};
        bool found = ReadRecord([&data](const SerializationModule::ISerializationService& s, const std::string& text) {
            return s.TryDeserialize(text, data);
        });
        if (!found) data = T{};
        bool valid = found && !IsEmptyValue(data);
        if (databaseReadDelegate) databaseReadDelegate(valid ? DatabaseResult<T>::Success(std::move(data)) : DatabaseResult<T>::Fail());
    }

    template <class T>
    void Write(const T& data) {
        WriteRecord([&data](const SerializationModule::ISerializationService& s) { return s.Serialize(data); });
    }

protected:
    virtual bool ReadRecord(const RecordReader& reader) = 0;
    virtual void WriteRecord(const RecordWriter& writer) = 0;

private:
    template <class T>
    static bool IsEmptyValue(const T& v) {
        if constexpr (requires { v == nullptr; }) return v == nullptr;
        else return false;
    }
};

}  // namespace KorvelGames::BaseProject::DatabaseModule
