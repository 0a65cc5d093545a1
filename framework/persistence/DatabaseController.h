/*
 * Routes typed reads and writes to the bound database services, chosen by their DatabaseType or,
 * in WriteAllDatabases, regardless of it. Null entries are passed over.
 */
#pragma once
#include <memory>
#include <vector>

#include "framework/injection/KorvelContainer.h"
#include "framework/persistence/IDatabaseService.h"

namespace KorvelGames::BaseProject::DatabaseModule {

class DatabaseController {
public:
    using Services = KorvelInjector::Array<IDatabaseService>;
    using Inject = KorvelInjector::Ctor<Services>;

    explicit DatabaseController(Services databaseServices) : _databaseServices(std::move(databaseServices)) {}

    // Every service of that type, in order; each calls the delegate.
    template <class T>
    void Read(DatabaseType databaseType, const DatabaseReadDelegate<T>& databaseReadDelegate) {
        // When no service has the type, the delegate is never called, so a caller must not wait
        // for it.
        for (const auto& s : _databaseServices)
            if (s && s->GetDatabaseType() == databaseType) s->Read<T>(databaseReadDelegate);
    }

    // Writes to each service of the type, not just the first. An exception from one ends the loop
    // before the later ones are reached.
    template <class T>
    void Write(DatabaseType databaseType, const T& data) {
        for (const auto& s : _databaseServices)
            if (s && s->GetDatabaseType() == databaseType) s->Write(data);
    }

    template <class T>
    void WriteAllDatabases(const T& data) {
        for (const auto& s : _databaseServices)
            if (s) s->Write(data);
    }

private:
    Services _databaseServices;
};

}  // namespace KorvelGames::BaseProject::DatabaseModule
