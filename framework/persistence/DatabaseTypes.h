/*
 * Defines the kinds of database and the result that a read hands to its delegate: the record
 * together with a flag telling whether it counts.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace KorvelGames::BaseProject::DatabaseModule {

enum class DatabaseType : std::int32_t { Offline = 0 };

template <class T>
struct DatabaseResult {
    bool IsValid = false;
    T Data{};

    DatabaseResult() = default;
    DatabaseResult(T data, bool isValid) : IsValid(isValid), Data(std::move(data)) {}

    static DatabaseResult Success(T data) { return DatabaseResult(std::move(data), true); }
    // Data is still a value-initialized T, so reading it is defined: 0 for an int, null for a
    // shared_ptr.
    static DatabaseResult Fail() { return DatabaseResult(T{}, false); }

    std::string ToString() const { return std::string("Result is ") + (IsValid ? "valid" : "invalid"); }
};

template <class T>
using DatabaseReadDelegate = std::function<void(DatabaseResult<T>)>;

}  // namespace KorvelGames::BaseProject::DatabaseModule
