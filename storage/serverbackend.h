// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/databasebackend.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

struct pg_conn;

// A PostgreSQL server reached through libpq, for several workstations sharing one warehouse.
// The address is a connection URI (postgresql://user:password@host:5432/warehouse) or any
// connection text libpq accepts.

// Opens the server; null on failure with error set (an unreachable server, a wrong password).
std::unique_ptr<DatabaseBackend> openServerBackend(const QString& address, bool readOnly,
                                                   QString& error);

// How long the program waits for the server, at most. A workstation whose cable is pulled gets
// its answer within the call deadline; the server ends the transaction of a workstation that
// vanished in the middle of one after the idle time, so that the others wait at most that long.
struct ServerTimeouts {
    int connectSeconds = 5;            // connect_timeout (libpq counts 2 at least)
    int keepalivesIdleSeconds = 5;     // TCP keepalives: a silent peer is asked after 5 s,
    int keepalivesIntervalSeconds = 2; // then every 2 s,
    int keepalivesCount = 3;           // and given up after 3 unanswered probes
    int tcpUserTimeoutMs = 10000;      // sent data unacknowledged this long breaks the link
    int statementMs = 15000;           // statement_timeout of every session
    int idleInTransactionMs = 10000;   // idle_in_transaction_session_timeout
    int callDeadlineMs = 20000;        // the program's own wait for any answer
    int outageMemoryMs = 5000;         // after a failed connection or a call that timed out,
                                       // actions fail at once this long
};
const ServerTimeouts& serverTimeouts();
// Tests shorten the figures; connections opened afterwards use them.
void setServerTimeouts(const ServerTimeouts& figures);

// The connection parameters passed to libpq for an address, in order: the time-outs and
// keepalives above (the address may set its own), the address itself, then the encoding.
QList<std::pair<QByteArray, QByteArray>> serverConnectionParameters(const QString& address);

// A raw connection with the session settings the service relies on (UTF-8, ISO dates, lock
// time-out, no notices on the terminal), for the schema tool; null on failure with error set.
// The caller closes it with PQfinish. needsPassword, when given, tells whether a failure was the
// server asking for a password that was not given.
pg_conn* connectToServer(const QString& address, QString& error, bool* needsPassword = nullptr);

// Whether a connection text or URI carries a password (which then shows in process lists and
// shell histories).
bool addressHoldsPassword(const QString& address);

// The transaction-level lock every stock writer takes first, on every workstation: while one
// holds it, the others wait, as on one PC the embedded file's write lock makes them wait. Its
// second key is the schema that holds the tables.
constexpr int kStockWriterLock = 20180305;
