// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/databasebackend.h"
#include "storage/fieldvalue.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class RecordSet;

// The file beside the database that names a server instead of the file: one PostgreSQL connection
// URI (postgresql://user:password@host:5432/warehouse).
inline const QString kServerConnectionFileName = QStringLiteral("datalx.conn");

// The application's one road to its data: a connection to datalx.mdb, or to the PostgreSQL server
// that datalx.conn beside it names, with a table of at most 30 open record sets. Both behave the
// same to the windows. Failures are results (false, 0, handle 0), never exceptions or windows.
//
// Values are bound as parameters, never pasted into SQL: pass them as texts (QString) or byte
// arrays (QByteArray); any other argument is skipped and the following ones move up one place.
// A statement whose "?" count differs from the count of values bound fails without running, so
// a value can never land in another column.
class Database
{
public:
    static constexpr int kMaxRecordSets = 30;
    // Milliseconds a backup waits for another connection's write to end before it gives up.
    static constexpr int kBackupWaitMs = 2000;

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file (which must exist), or the server when datalx.conn lies beside it. On
    // failure (a missing file, an unreachable server) the previous connection stays open. User
    // name and password are accepted for the connection text; the file itself needs none.
    bool NewOpenDatabase(const QString& path, const QString& user = {},
                         const QString& password = {}, bool readOnly = false,
                         bool noDialog = false);
    void CloseDatabase();
    bool isOpen() const;
    // True when the data lives on a server (several workstations), false for the file.
    bool isServer() const;
    // The connection text of the last open attempt ("ODBC;DBQ=...;").
    const QString& connectionText() const { return mConnectionText; }

    // Runs one statement: 1 on success, 0 on failure.
    int ExecuteSql(const QString& sql, const QVariantList& params = {});
    // The rows the last successful ExecuteSql inserted, changed or deleted (0 after a failure).
    qint64 rowsAffected() const { return mRowsAffected; }

    // Runs a query and keeps its whole result in memory: a handle, 0 on failure, for an empty
    // statement text, or when 30 record sets are open.
    int OpenTable(const QString& sql, const QVariantList& params = {});
    bool IsEOF(int handle) const;
    bool IsBOF(int handle) const;
    void MoveNext(int handle);
    FieldValue ReadColByName(int handle, const QString& column) const;
    // Runs a query and hands its rows to row one at a time, as they come: a record set that
    // stands on the row (read it with currentCell, currentDisplay...; its texts are valid during
    // the call only). Nothing of the result is kept, so a long list is filled without a copy of
    // the whole result in memory; no record set of the table of 30 is used. False when the query
    // failed, which may come after some rows were handed over.
    bool forEachRow(const QString& sql, const QVariantList& params,
                    const std::function<void(const RecordSet&)>& row);
    // Closes one record set; handle 0 closes all of them.
    void CloseTable(int handle);
    int openRecordSetCount() const;
    // The column names of a result, in order (empty for handle 0).
    QStringList columnNames(int handle) const;

    bool BeginTrans(TransactionMode mode = TransactionMode::Deferred);
    // Commits; a commit that fails rolls the transaction back and gives false. On a server whose
    // link broke after COMMIT was sent, lastFailure() is CommitUnknown: the transaction may be
    // stored, and only a look at the data (after the link is back) tells.
    bool CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    // How long a statement or an Immediate transaction waits for another writer before it
    // fails (15 seconds unless changed).
    void setBusyTimeout(int milliseconds);

    // The database's own text for the last failure, for diagnostics only.
    const QString& lastError() const { return mLastError; }
    // How the last ExecuteSql or OpenTable ended (None when it succeeded).
    StatementFailure lastFailure() const { return mLastFailure; }

    // The read forms of a field of the current row: the same as reading the FieldValue with
    // asText(), asNumber(), asReal() or forDisplay(), without building it on the common paths.
    QString readText(int handle, const QString& column) const;
    qint64 readNumber(int handle, const QString& column) const;
    double readReal(int handle, const QString& column) const;
    QString readDisplay(int handle, const QString& column) const;
    // A text field of the current row as its stored UTF-8 bytes, valid until the record set is
    // closed; nothing when the field holds no text (NULL, another kind, no such column). Lets a
    // long list keep the texts without decoding every one.
    std::optional<QByteArrayView> readTextBytes(int handle, const QString& column) const;

    // Writes a whole, consistent copy of the open file to path: copied by the database itself
    // under a read lock (waiting at most waitMs while another connection writes), into a new file
    // beside path that is checked (integrity and tables) and flushed to disk before it replaces
    // path in one step. False, with path as it was, when any step fails, within a transaction
    // (its changes are not the database's yet), and on a server (backed up with pg_dump).
    bool backupTo(const QString& path, int waitMs = kBackupWaitMs);

    // The statement text as the embedded file receives it: square brackets outside literals
    // become identifier quotes, and "delete * from" becomes "delete from".
    static QString adaptStatement(const QString& sql);

    // datalx.conn in the folder of the database path.
    static QString connectionFilePath(const QString& databasePath);
    // The server address in a connection file: its first line that is neither blank nor a
    // comment ("#"); empty when there is none.
    static QString readServerAddress(const QString& connectionFile);

private:
    RecordSet* recordSet(int handle) const;
    // Records the failure of the last statement from the backend's error state.
    void noteFailure();

    std::unique_ptr<DatabaseBackend> mBackend;
    std::unique_ptr<RecordSet> mRecordSets[kMaxRecordSets];
    QString mConnectionText;
    QString mLastError;
    StatementFailure mLastFailure = StatementFailure::None;
    qint64 mRowsAffected = 0;
    bool mInTransaction = false;
};

// Rolls back unless committed: the scoped form of BeginTrans / CommitTrans / RollbackTrans.
class Transaction
{
public:
    explicit Transaction(Database& db, TransactionMode mode = TransactionMode::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return mActive; }
    bool commit();
    void rollback();

private:
    Database& mDb;
    bool mActive = false;
};
