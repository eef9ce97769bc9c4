#pragma once

#include <QString>
#include <memory>

#include "core/database/app_database.h"
#include "platform/state/provider.h"

namespace zorva::db {

// Where the database file lives. A minimal stand-in: the application-support
// folder as Qt reports it; the directories service overrides it with its
// database directory joined with AppDatabase::fileName.
extern const Provider<QString> databaseFilePathProvider;

// The file in that folder; empty when no folder is known, never a path
// relative to the working directory.
QString databaseFileIn(const QString& folder);

// The one database of the process, kept alive for the container's life.
extern const Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider;

}  // namespace zorva::db
