// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/databasebackend.h"

#include <QString>

#include <memory>

struct pg_conn;

// A PostgreSQL server reached through libpq, for several workstations sharing one warehouse.
// The address is a connection URI (postgresql://user:password@host:5432/warehouse) or any
// connection text libpq accepts.

// Opens the server; null on failure with error set (an unreachable server, a wrong password).
std::unique_ptr<DatabaseBackend> openServerBackend(const QString& address, bool readOnly,
                                                   QString& error);

// A raw connection with the session settings the service relies on (UTF-8, ISO dates, lock
// time-out, no notices on the terminal), for the schema tool; null on failure with error set.
// The caller closes it with PQfinish.
pg_conn* connectToServer(const QString& address, QString& error);

// The transaction-level lock every stock writer takes first, on every workstation: while one
// holds it, the others wait, as on one PC the embedded file's write lock makes them wait. Its
// second key is the schema that holds the tables.
constexpr int kStockWriterLock = 20180305;
