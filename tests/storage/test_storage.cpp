// SPDX-License-Identifier: GPL-3.0-or-later
// The database service against real database files in temporary folders, and against the test
// cluster when run as test_storage_server.
#include "core/passwordhash.h"
#include "storage/database.h"
#include "storage/databasefile.h"
#include "storage/newdatabase.h"
#include "storage/recordset.h"
#include "storage/statementtext.h"
#include "tests/support/commalocale.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>

class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void deliveredDatabaseHasAdminAndUnits();
    void newDatabaseNeverOverwrites();
    void missingFileRefusesToOpen();
    void failedOpenKeepsPreviousConnection();
    void connectionText();
    void kindsAndNullsFollowDeclaredTypes();
    void displayForms_data();
    void displayForms();
    void dateTimeDisplay();
    void numbersIgnoreTheLocale();
    void readsOnEmptyResultsAndMissingColumns();
    void fatalErrorsForWrongKinds();
    void fatalErrorText();
    void recordSetTableHoldsThirty();
    void rollbackUndoesBothStatements();
    void accessDeleteForm();
    void squareBrackets();
    void boundValuesKeepQuotes();
    void nonTextArgumentsAreSkipped();
    void boundValuesMustFillTheParameters_data();
    void boundValuesMustFillTheParameters();
    void failuresTellDuplicatesFromOthers();
    void emptyTextParameter();
    void textsAreStoredWholeOrRefused();
    void numberColumnsRefuseText();
    void documentNumbersAreUnique();
    void userNamesCompareWithoutCase();
    void newSaleReadsZeroReturnedAndEmptyRemark();
    void failingQueriesReadAsEmpty();
    void lotIndexesJoinOlderFiles();
    void backupsHoldEveryCommittedRow_data();
    void backupsHoldEveryCommittedRow();

    void statementsForEachDatabase_data();
    void statementsForEachDatabase();
    void wholeRowsOfATable_data();
    void wholeRowsOfATable();
    void rowsKeepTheOrderTheyWereWrittenIn();
    void tablesAndColumnsInOrder();
    void olderDatabasesGetTheAddedTables();
    void columnNamesKeepTheirSpelling();
    void likeSearchesIgnoreCaseAndBackslashes();
    void connectionFile();
    void readOnlyRefusesWrites();
    void serverSetUpKeepsExistingData();
    void schemaToolOnTheServer();
    void failedStatementFailsTheCommit();
    void lostConnectionComesBack();
    void immediateTransactionsExcludeOtherWriters();
};

void TestStorage::deliveredDatabaseHasAdminAndUnits()
{
    TestEnvironment env;
    // The password "admin" as an Argon2id string at the interactive limits.
    const QString stored = env.value(
        QStringLiteral("select 密码 from 用户登录模块 where 用户名=? "), {QStringLiteral("admin")});
    QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")),
             qPrintable(stored));
    QCOMPARE(checkPassword(stored, QStringLiteral("admin")), PasswordCheck::Matches);
    QCOMPARE(env.value(QStringLiteral("select 默认单位 from 系统信息管理模块")), kDeliveredUnits);
    for (const char* table : {"总数据库模块", "入库管理模块", "出库管理模块", "销售管理模块",
                              "退货管理模块", "借用管理模块", "归还管理模块", "问题处理模块"})
        QCOMPARE(env.count(QString::fromUtf8(table)), 0);
}

void TestStorage::newDatabaseNeverOverwrites()
{
    TestProgramDirectory dir;
    Database db;
    QVERIFY(db.NewOpenDatabase(dir.databasePath()));
    QVERIFY(db.ExecuteSql(QStringLiteral("insert into 系统信息管理模块(默认单位)values(?)"),
                          {QStringLiteral("盒")}));
    db.CloseDatabase();
    QVERIFY(!createDatabaseFile(dir.databasePath()).isEmpty());
    QVERIFY(db.NewOpenDatabase(dir.databasePath()));
    const int h = db.OpenTable(QStringLiteral("select count(*) as n from 系统信息管理模块"));
    QCOMPARE(db.readNumber(h, QStringLiteral("n")), 2);
    // Neither the refused creation nor the first one leaves a half-made file behind.
    QCOMPARE(
        QDir(dir.path()).entryList({QStringLiteral("datalx.mdb*")}, QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("datalx.mdb")});
    QTemporaryDir empty;
    QVERIFY(!createDatabaseFile(empty.filePath(QStringLiteral("missing/datalx.mdb"))).isEmpty());
    QVERIFY(QDir(empty.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestStorage::missingFileRefusesToOpen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("datalx.mdb"));
    Database db;
    QVERIFY(!db.NewOpenDatabase(path));
    QVERIFY(!db.isOpen());
    QVERIFY(!QFile::exists(path)); // never a new empty file
    QCOMPARE(db.ExecuteSql(QStringLiteral("select 1")), 0);
    QCOMPARE(db.OpenTable(QStringLiteral("select 1")), 0);

    // A file that is not a database is a failed open too.
    QFile junk(path);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a database, just some text that is long enough to be read");
    junk.close();
    QVERIFY(!db.NewOpenDatabase(path));
}

void TestStorage::failedOpenKeepsPreviousConnection()
{
    TestEnvironment env;
    env.addStock(QStringLiteral("rk1"), QStringLiteral("A1"), QStringLiteral("螺丝"),
                 QStringLiteral("5"));
    QTemporaryDir elsewhere;
    QVERIFY(
        !env.db().NewOpenDatabase(TestProgramDirectory::unreachableDatabasePath(elsewhere.path())));
    QVERIFY(env.db().isOpen());
    QCOMPARE(env.count(QStringLiteral("总数据库模块")), 1);

    // A successful open replaces the connection and closes its record sets.
    const int h = env.db().OpenTable(QStringLiteral("select * from 总数据库模块"));
    QVERIFY(h);
    TestProgramDirectory other;
    QVERIFY(env.db().NewOpenDatabase(other.databasePath()));
    QCOMPARE(env.db().openRecordSetCount(), 0);
    QCOMPARE(env.count(QStringLiteral("总数据库模块")), 0);
}

void TestStorage::connectionText()
{
    Database db;
    db.NewOpenDatabase(QStringLiteral("C:\\仓库\\datalx.mdb"), QStringLiteral("admin"),
                       QStringLiteral("Korb4719qe"));
    QCOMPARE(db.connectionText(),
             QStringLiteral("ODBC;DBQ=C:\\仓库\\datalx.mdb;DefaultDir=C:\\仓库;Driver={Microsoft "
                            "Access Driver (*.mdb)};FIL=MS Access;UID=admin;PWD=Korb4719qe;"));
    db.NewOpenDatabase(QStringLiteral("/tmp/datalx.mdb"));
    QCOMPARE(db.connectionText(), QStringLiteral("ODBC;DBQ=/tmp/datalx.mdb;Driver={Microsoft "
                                                 "Access Driver (*.mdb)};FIL=MS Access;"));
}

void TestStorage::kindsAndNullsFollowDeclaredTypes()
{
    TestEnvironment env;
    Database& db = env.db();
    // The same kinds from each database's own type names; the server has no one-byte integer,
    // and its numeric keeps the digits it was given.
    QVERIFY(db.ExecuteSql(
        onServer() ? QStringLiteral("create table 类型(t text, i integer, s smallint, b smallint, "
                                    "r double precision, f real, y boolean, d timestamp, "
                                    "x bytea, n numeric)")
                   : QStringLiteral("create table 类型(t TEXT, i INTEGER, s SMALLINT, b TINYINT, "
                                    "r REAL, f SINGLE, y BIT, d DATETIME, x BLOB, n NUMERIC)")));
    QVERIFY(db.ExecuteSql(QStringLiteral("insert into 类型 values(?,?,?,?,?,?,?,?,?,?)"),
                          {QStringLiteral("文本"), QStringLiteral("42"), QStringLiteral("7"),
                           QStringLiteral("3"), QStringLiteral("2.5"), QStringLiteral("1.25"),
                           QStringLiteral("1"), QStringLiteral("2018-3-5 08:30:00"),
                           QByteArray("\x01\x02", 2), QStringLiteral("12.50")}));
    QVERIFY(db.ExecuteSql(QStringLiteral("insert into 类型(t) values(null)")));

    int h = db.OpenTable(QStringLiteral("select * from 类型"));
    QVERIFY(h);
    struct Expect {
        const char* column;
        FieldKind kind;
        const char* display;
    };
    const Expect full[] = {{"t", FieldKind::Text, "文本"},
                           {"i", FieldKind::LongInteger, "42"},
                           {"s", FieldKind::ShortInteger, "7"},
                           {"b", onServer() ? FieldKind::ShortInteger : FieldKind::Byte, "3"},
                           {"r", FieldKind::Double, "2.5"},
                           {"f", FieldKind::Single, "1.25"},
                           {"y", FieldKind::Boolean, "真"},
                           {"d", FieldKind::DateTime, "2018年3月5日8时30分"},
                           {"x", FieldKind::Bytes, "\x01\x02"},
                           {"n", FieldKind::Text, onServer() ? "12.50" : "12.5"}};
    for (const Expect& e : full) {
        const QString column = QString::fromUtf8(e.column);
        const FieldValue v = db.ReadColByName(h, column);
        QCOMPARE(int(v.kind()), int(e.kind));
        QCOMPARE(v.forDisplay(), QString::fromUtf8(e.display));
        // The list fill's shortcuts: the display text, and a text's stored bytes.
        QCOMPARE(db.readDisplay(h, column), QString::fromUtf8(e.display));
        const std::optional<QByteArrayView> bytes = db.readTextBytes(h, column);
        QCOMPARE(bytes.has_value(), e.kind == FieldKind::Text);
        if (bytes)
            QCOMPARE(bytes->toByteArray(), QByteArray(e.display));
    }
    QCOMPARE(db.readNumber(h, QStringLiteral("r")), 2);
    QCOMPARE(db.ReadColByName(h, QStringLiteral("x")).bytesValue(), QByteArray("\x01\x02", 2));

    // The NULL row: each column's empty value of its kind.
    db.MoveNext(h);
    QVERIFY(!db.IsEOF(h));
    const Expect empty[] = {{"t", FieldKind::Text, ""},          {"i", FieldKind::LongInteger, "0"},
                            {"s", FieldKind::ShortInteger, "0"}, {"r", FieldKind::Double, "0"},
                            {"y", FieldKind::Boolean, "假"},     {"d", FieldKind::DateTime, ""},
                            {"x", FieldKind::Bytes, ""},         {"n", FieldKind::Text, ""}};
    for (const Expect& e : empty) {
        const FieldValue v = db.ReadColByName(h, QString::fromUtf8(e.column));
        QCOMPARE(int(v.kind()), int(e.kind));
        QCOMPARE(v.forDisplay(), QString::fromUtf8(e.display));
    }
    QCOMPARE(db.readNumber(h, QStringLiteral("i")), 0);
    QCOMPARE(db.readText(h, QStringLiteral("t")), QString());
    QCOMPARE(db.readDisplay(h, QStringLiteral("t")), QString());
    QVERIFY(!db.readTextBytes(h, QStringLiteral("t")));
    db.MoveNext(h);
    QVERIFY(db.IsEOF(h));
    QVERIFY(!db.IsBOF(h));
    db.CloseTable(h);

    // Read one row at a time (as long lists are filled), the rows show the same; a query that
    // fails says so.
    QList<QHash<QString, QString>> streamed;
    QVERIFY(
        db.forEachRow(QStringLiteral("select * from 类型"), {}, [&streamed](const RecordSet& set) {
            QHash<QString, QString> row;
            for (int c = 0; c < int(set.columnCount()); ++c)
                row.insert(set.names()[std::size_t(c)], set.currentDisplay(c));
            streamed.append(row);
        }));
    QCOMPARE(streamed.size(), 2);
    for (const Expect& e : full)
        QCOMPARE(streamed.at(0).value(QString::fromUtf8(e.column)), QString::fromUtf8(e.display));
    for (const Expect& e : empty)
        QCOMPARE(streamed.at(1).value(QString::fromUtf8(e.column)), QString::fromUtf8(e.display));
    QVERIFY(
        !db.forEachRow(QStringLiteral("select * from 不存在模块"), {}, [](const RecordSet&) {}));
    QCOMPARE(db.lastFailure(), StatementFailure::Other);
    QCOMPARE(db.openRecordSetCount(), 0);
    QVERIFY(env.fatalErrors().isEmpty());
}

void TestStorage::displayForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<double>("real");
    QTest::newRow("whole") << "12"
                           << "12" << qint64(12) << 12.0;
    QTest::newRow("whole real") << "12.0"
                                << "12" << qint64(12) << 12.0;
    QTest::newRow("half") << "12.5"
                          << "12.5" << qint64(12) << 12.5;
    QTest::newRow("7.9 truncates") << "7.9"
                                   << "7.9" << qint64(7) << 7.9;
    QTest::newRow("negative truncates toward zero") << "-2.5"
                                                    << "-2.5" << qint64(-2) << -2.5;
    QTest::newRow("tenth") << "0.1"
                           << "0.1" << qint64(0) << 0.1;
    QTest::newRow("13 digits") << "1234567.891234567"
                               << "1234567.891235" << qint64(1234567) << 1234567.891234567;
    QTest::newRow("14 digits") << "12345678901234"
                               << "1.234567890123e+13" << qint64(12345678901234)
                               << 12345678901234.0;
    QTest::newRow("small") << "0.00001"
                           << "1e-05" << qint64(0) << 0.00001;
}

void TestStorage::displayForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(qint64, number);
    QFETCH(double, real);
    TestEnvironment env;
    env.addStock(QStringLiteral("rk1"), QStringLiteral("A"), QStringLiteral("甲"), stored);
    const int h = env.db().OpenTable(QStringLiteral("select * from 总数据库模块"));
    QCOMPARE(env.db().readDisplay(h, QStringLiteral("产品库存")), shown);
    QCOMPARE(env.db().readNumber(h, QStringLiteral("产品库存")), number);
    QCOMPARE(env.db().readReal(h, QStringLiteral("产品库存")), real);
    QCOMPARE(env.db().ReadColByName(h, QStringLiteral("产品库存")).asReal(), real);
    env.db().CloseTable(h);
    // A number written back reads the same.
    QCOMPARE(numberText(real), shown);
}

void TestStorage::dateTimeDisplay()
{
    auto shown = [](const char* text) {
        return FieldValue::dateTime(QDateTime::fromString(QString::fromLatin1(text),
                                                          QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .forDisplay();
    };
    QCOMPARE(shown("2018-03-05 00:00:00"), QStringLiteral("2018年3月5日"));
    QCOMPARE(shown("2018-03-05 08:30:00"), QStringLiteral("2018年3月5日8时30分"));
    QCOMPARE(shown("2018-03-05 08:30:05"), QStringLiteral("2018年3月5日8时30分5秒"));
    QCOMPARE(shown("2018-03-05 08:00:00"), QStringLiteral("2018年3月5日8时"));
    QCOMPARE(shown("2018-12-25 23:00:59"), QStringLiteral("2018年12月25日23时0分59秒"));
}

void TestStorage::numbersIgnoreTheLocale()
{
    // What printf writes in the C locale is the form, digit for digit.
    const double values[] = {0, 7.5, -2.5, 0.1, 1.0 / 3, 95, 1e13, 1e-5, 5e-324, 123456789012345.0};
    std::setlocale(LC_NUMERIC, "C");
    QStringList printed;
    QStringList printedSingle;
    for (double value : values) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.13g", value);
        printed.append(QString::fromLatin1(buffer));
        std::snprintf(buffer, sizeof buffer, "%.6g", value);
        printedSingle.append(QString::fromLatin1(buffer));
    }

    // Under a comma-decimal locale nothing changes: in lists, statements and the single form.
    CommaDecimalLocale german;
    if (!german.isActive())
        QSKIP("no comma-decimal locale could be made on this system");
    QStringList written;
    QStringList writtenSingle;
    QStringList shown;
    for (double value : values) {
        written.append(numberText(value));
        writtenSingle.append(singleNumberText(value));
        shown.append(FieldValue::real(FieldKind::Double, value).forDisplay());
    }
    QCOMPARE(written, printed);
    QCOMPARE(writtenSingle, printedSingle);
    QCOMPARE(shown, printed);
    QCOMPARE(numberText(7.5), QStringLiteral("7.5"));
    QCOMPARE(FieldValue::real(FieldKind::Single, 1234567).forDisplay(),
             QStringLiteral("1.23457e+06"));
}

void TestStorage::readsOnEmptyResultsAndMissingColumns()
{
    TestEnvironment env;
    Database& db = env.db();
    const int h = db.OpenTable(QStringLiteral("select * from 总数据库模块 where 入库单号=? "),
                               {QStringLiteral("rk-none")});
    QVERIFY(h);
    QVERIFY(db.IsEOF(h));
    QVERIFY(db.IsBOF(h));
    QCOMPARE(db.readNumber(h, QStringLiteral("产品库存")), 0); // returns rely on this
    QCOMPARE(db.readReal(h, QStringLiteral("产品库存")), 0.0);
    QCOMPARE(db.readText(h, QStringLiteral("产品名称")), QString());
    QCOMPARE(int(db.ReadColByName(h, QStringLiteral("产品库存")).kind()), int(FieldKind::Double));
    // A missing column and handle 0 give an empty text; handle 0 is at its end and beginning.
    QCOMPARE(int(db.ReadColByName(h, QStringLiteral("无此列")).kind()), int(FieldKind::Text));
    QCOMPARE(db.readText(0, QStringLiteral("产品名称")), QString());
    QVERIFY(db.IsEOF(0));
    QVERIFY(db.IsBOF(0));
    db.MoveNext(0);
    db.CloseTable(h);
    QVERIFY(env.fatalErrors().isEmpty());
}

void TestStorage::fatalErrorsForWrongKinds()
{
    TestEnvironment env;
    env.addStock(QStringLiteral("rk1"), QStringLiteral("A"), QStringLiteral("甲"),
                 QStringLiteral("3"));
    Database& db = env.db();
    const int h = db.OpenTable(QStringLiteral("select * from 总数据库模块"));
    db.readText(h, QStringLiteral("产品库存"));   // a number read as text
    db.readNumber(h, QStringLiteral("产品名称")); // a text read as a number
    db.readNumber(h, QStringLiteral("无此列"));   // the empty text of a missing column
    db.readReal(h, QStringLiteral("产品名称"));   // the fraction-keeping read alike
    db.readReal(h, QStringLiteral("无此列"));
    const QString numberError = QStringLiteral("2:未得到所需要的数值型数据");
    QCOMPARE(env.fatalErrors(), QStringList({QStringLiteral("5:数据或数组类型不匹配"), numberError,
                                             numberError, numberError, numberError}));
    db.CloseTable(h);
}

void TestStorage::fatalErrorText()
{
    QCOMPARE(
        fatalDataErrorText(5, QStringLiteral("数据或数组类型不匹配")),
        QStringLiteral("运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：数据或数组类型不匹配\r\n"));
}

void TestStorage::recordSetTableHoldsThirty()
{
    TestEnvironment env;
    Database& db = env.db();
    QList<int> handles;
    for (int i = 0; i < Database::kMaxRecordSets; ++i) {
        const int h = db.OpenTable(QStringLiteral("select * from 用户登录模块"));
        QVERIFY(h > 0);
        QVERIFY(!handles.contains(h));
        handles.append(h);
    }
    QCOMPARE(db.OpenTable(QStringLiteral("select * from 用户登录模块")), 0);
    QCOMPARE(db.OpenTable(QString()), 0);
    // Closing one frees its place; handle 0 closes all.
    db.CloseTable(handles.at(4));
    QCOMPARE(db.OpenTable(QStringLiteral("select * from 用户登录模块")), handles.at(4));
    db.CloseTable(0);
    QCOMPARE(db.openRecordSetCount(), 0);
    QVERIFY(db.OpenTable(QStringLiteral("select * from 用户登录模块")) > 0);
}

void TestStorage::rollbackUndoesBothStatements()
{
    TestEnvironment env;
    Database& db = env.db();
    env.addStock(QStringLiteral("rk1"), QStringLiteral("A"), QStringLiteral("甲"),
                 QStringLiteral("10"));
    QVERIFY(db.BeginTrans());
    QVERIFY(!db.BeginTrans()); // no nesting
    QVERIFY(db.ExecuteSql(QStringLiteral("update 总数据库模块 set 产品库存=? where 入库单号=? "),
                          {QStringLiteral("7"), QStringLiteral("rk1")}));
    QVERIFY(db.ExecuteSql(
        QStringLiteral("insert into 出库管理模块(出库单号,入库单号,出库数量)values(?,?,?)"),
        {QStringLiteral("ck1"), QStringLiteral("rk1"), QStringLiteral("3")}));
    db.RollbackTrans();
    QCOMPARE(env.value(QStringLiteral("select 产品库存 from 总数据库模块")), QStringLiteral("10"));
    QCOMPARE(env.count(QStringLiteral("出库管理模块")), 0);

    {
        Transaction transaction(db, TransactionMode::Immediate);
        QVERIFY(transaction.isActive());
        QVERIFY(db.ExecuteSql(QStringLiteral("update 总数据库模块 set 产品库存=? "),
                              {QStringLiteral("1")}));
    } // not committed: rolled back
    QCOMPARE(env.value(QStringLiteral("select 产品库存 from 总数据库模块")), QStringLiteral("10"));

    {
        Transaction transaction(db);
        QVERIFY(db.ExecuteSql(QStringLiteral("update 总数据库模块 set 产品库存=? "),
                              {QStringLiteral("2")}));
        QVERIFY(transaction.commit());
    }
    QCOMPARE(env.value(QStringLiteral("select 产品库存 from 总数据库模块")), QStringLiteral("2"));
}

void TestStorage::accessDeleteForm()
{
    TestEnvironment env;
    env.addStock(QStringLiteral("rk1"), QStringLiteral("A"), QStringLiteral("甲"),
                 QStringLiteral("1"));
    env.addStock(QStringLiteral("rk2"), QStringLiteral("B"), QStringLiteral("乙"),
                 QStringLiteral("1"));
    QCOMPARE(
        Database::adaptStatement(QStringLiteral("delete * from 总数据库模块 where 入库单号='x'")),
        QStringLiteral("delete from 总数据库模块 where 入库单号='x'"));
    QCOMPARE(Database::adaptStatement(QStringLiteral("DELETE *FROM t")),
             QStringLiteral("DELETE FROM t"));
    QCOMPARE(env.db().ExecuteSql(QStringLiteral("delete * from 总数据库模块 where 入库单号=? "),
                                 {QStringLiteral("rk1")}),
             1);
    QCOMPARE(env.count(QStringLiteral("总数据库模块")), 1);
    QCOMPARE(env.db().ExecuteSql(QStringLiteral("delete * from 总数据库模块")), 1);
    QCOMPARE(env.count(QStringLiteral("总数据库模块")), 0);
}

void TestStorage::squareBrackets()
{
    QCOMPARE(Database::adaptStatement(QStringLiteral("select [a b] from [t] where x='[y]'")),
             QStringLiteral("select \"a b\" from \"t\" where x='[y]'"));
    QCOMPARE(Database::adaptStatement(QStringLiteral("select 'it''s [x]' || [[")),
             QStringLiteral("select 'it''s [x]' || ["));
    TestEnvironment env;
    QVERIFY(env.db().ExecuteSql(
        QStringLiteral("insert into [总数据库模块]([入库单号],[产品库存])values(?,?)"),
        {QStringLiteral("rk[1]"), QStringLiteral("4")}));
    QCOMPARE(env.value(QStringLiteral("select 入库单号 from 总数据库模块")),
             QStringLiteral("rk[1]"));
    // A quoted name finds its column whatever the letter case, and the result keeps its spelling.
    QVERIFY(env.db().ExecuteSql(QStringLiteral("update [总数据库模块] set [产品ID]=? "),
                                {QStringLiteral("A1")}));
    const int h =
        env.db().OpenTable(QStringLiteral("select [产品ID] from 总数据库模块 where \"产品id\"=? "),
                           {QStringLiteral("A1")});
    QCOMPARE(env.db().columnNames(h), QStringList({"产品ID"}));
    QCOMPARE(env.db().readText(h, QStringLiteral("产品ID")), QStringLiteral("A1"));
    env.db().CloseTable(h);
}

void TestStorage::boundValuesKeepQuotes()
{
    TestEnvironment env;
    const QString name = QStringLiteral("O'Brien \"大\" 螺丝");
    env.addStock(QStringLiteral("rk1"), QStringLiteral("ID'1"), name, QStringLiteral("1"));
    env.addStock(QStringLiteral("rk2"), QStringLiteral("ID2"), QStringLiteral("其他"),
                 QStringLiteral("1"));
    QCOMPARE(env.value(QStringLiteral("select 产品名称 from 总数据库模块 where 产品名称 like ? "),
                       {QStringLiteral("%'Brien%")}),
             name);
    QCOMPARE(env.value(QStringLiteral("select count(*) from 总数据库模块 where 产品ID=? "),
                       {QStringLiteral("' or '1'='1")}),
             QStringLiteral("0"));
    QCOMPARE(env.count(QStringLiteral("总数据库模块")), 2);
}

void TestStorage::nonTextArgumentsAreSkipped()
{
    TestEnvironment env;
    QVERIFY(
        env.db().ExecuteSql(QStringLiteral("insert into 总数据库模块(入库单号,产品ID)values(?,?)"),
                            {QStringLiteral("rk1"), QVariant(42), QStringLiteral("third")}));
    // The third argument became parameter 2.
    QCOMPARE(env.value(QStringLiteral("select 产品ID from 总数据库模块")), QStringLiteral("third"));

    // Queries count their values the same way: too few or too many give no record set.
    const QString query = QStringLiteral("select * from 总数据库模块 where 入库单号=? ");
    QCOMPARE(env.db().OpenTable(query), 0);
    QCOMPARE(env.db().OpenTable(query, {QStringLiteral("rk1"), QStringLiteral("rk1")}), 0);
    const int handle = env.db().OpenTable(query, {QVariant(1), QStringLiteral("rk1")});
    QVERIFY(handle);
    QCOMPARE(env.db().readText(handle, QStringLiteral("产品ID")), QStringLiteral("third"));
    env.db().CloseTable(handle);
}

void TestStorage::boundValuesMustFillTheParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<bool>("runs");
    const QString insert =
        QStringLiteral("insert into 总数据库模块(入库单号,产品ID,产品名称)values(?,?,?)");
    const QString rk = QStringLiteral("rk1");
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("甲");
    QTest::newRow("exact") << insert << QVariantList{rk, a, b} << true;
    QTest::newRow("one short") << insert << QVariantList{rk, a} << false;
    QTest::newRow("one over") << insert << QVariantList{rk, a, b, b} << false;
    QTest::newRow("a skipped value leaves one short")
        << insert << QVariantList{rk, QVariant(42), a} << false;
    QTest::newRow("values for a statement without any")
        << QStringLiteral("delete from 总数据库模块") << QVariantList{rk} << false;
    QTest::newRow("a quoted ? is no parameter")
        << QStringLiteral("insert into 总数据库模块(入库单号,产品ID)values(?,'?')")
        << QVariantList{rk} << true;
}

void TestStorage::boundValuesMustFillTheParameters()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(bool, runs);
    TestEnvironment env;
    env.addStock(QStringLiteral("rk0"), QStringLiteral("Z"), QStringLiteral("乙"),
                 QStringLiteral("1"));
    Database& db = env.db();
    QCOMPARE(db.ExecuteSql(sql, params), runs ? 1 : 0);
    QCOMPARE(db.lastFailure(), runs ? StatementFailure::None : StatementFailure::Other);
    // A refused statement changed nothing.
    QCOMPARE(env.count(QStringLiteral("总数据库模块")), runs ? 2 : 1);
}

void TestStorage::failuresTellDuplicatesFromOthers()
{
    TestEnvironment env;
    Database& db = env.db();
    const QString insert = QStringLiteral("insert into 销售管理模块(销售单号,销售数量)values(?,?)");
    QCOMPARE(db.ExecuteSql(insert, {QStringLiteral("xs1"), QStringLiteral("3")}), 1);
    QCOMPARE(db.lastFailure(), StatementFailure::None);
    QCOMPARE(db.ExecuteSql(insert, {QStringLiteral("xs1"), QStringLiteral("3")}), 0);
    QCOMPARE(db.lastFailure(), StatementFailure::DuplicateKey);
    // A number column refusing text is another failure; so is a missing table.
    QCOMPARE(db.ExecuteSql(insert, {QStringLiteral("xs2"), QStringLiteral("3abc")}), 0);
    QCOMPARE(db.lastFailure(), StatementFailure::Other);
    QCOMPARE(db.OpenTable(QStringLiteral("select * from 无此表")), 0);
    QCOMPARE(db.lastFailure(), StatementFailure::Other);
    const int handle = db.OpenTable(QStringLiteral("select * from 销售管理模块"));
    QCOMPARE(db.lastFailure(), StatementFailure::None);
    db.CloseTable(handle);
}

void TestStorage::emptyTextParameter()
{
    TestEnvironment env;
    QVERIFY(env.db().ExecuteSql(
        QStringLiteral("insert into 总数据库模块(入库单号,产品ID,产品库存)values(?,?,?)"),
        {QStringLiteral("rk1"), QString(), QStringLiteral("3")}));
    QCOMPARE(env.value(QStringLiteral("select count(*) from 总数据库模块 where 产品ID = ''")),
             QStringLiteral("1"));
    QCOMPARE(env.db().ExecuteSql(QString()), 0);
}

void TestStorage::textsAreStoredWholeOrRefused()
{
    // A NUL character inside a text: the file keeps it; a server that cannot store it refuses
    // the statement instead of storing the text cut short at it.
    TestEnvironment env;
    const QString remark = QStringLiteral("前") + QChar(0) + QStringLiteral("后");
    const bool stored =
        env.db().ExecuteSql(QStringLiteral("insert into 总数据库模块(入库单号,备注)values(?,?)"),
                            {QStringLiteral("rk1"), remark});
    QCOMPARE(stored, !onServer());
    QCOMPARE(env.value(QStringLiteral("select 备注 from 总数据库模块")),
             stored ? remark : QString());
    QCOMPARE(env.value(QStringLiteral("select count(*) from 总数据库模块 where 备注 like ? "),
                       {QStringLiteral("前") + QChar(0) + QStringLiteral("%")}),
             stored ? QStringLiteral("1") : QString());
}

void TestStorage::numberColumnsRefuseText()
{
    TestEnvironment env;
    Database& db = env.db();
    const QString insert = QStringLiteral(
        "insert into "
        "总数据库模块(入库单号,产品ID,产品名称,产品库存,产品单位,备注)values(?,?,?,?,?,?)");
    QCOMPARE(
        db.ExecuteSql(insert, {QStringLiteral("rk1"), QStringLiteral("A"), QStringLiteral("甲"),
                               QStringLiteral("2abc"), QStringLiteral("个"), QString()}),
        0);
    QCOMPARE(
        db.ExecuteSql(insert, {QStringLiteral("rk2"), QStringLiteral("A"), QStringLiteral("甲"),
                               QString(), QStringLiteral("个"), QString()}),
        0);
    QCOMPARE(
        db.ExecuteSql(insert, {QStringLiteral("rk3"), QStringLiteral("A"), QStringLiteral("甲"),
                               QStringLiteral("7.5"), QStringLiteral("个"), QString()}),
        1);
    QCOMPARE(db.ExecuteSql(QStringLiteral("update 总数据库模块 set 产品库存=? where 入库单号=? "),
                           {QStringLiteral("x"), QStringLiteral("rk3")}),
             0);
    QCOMPARE(env.value(QStringLiteral("select 产品库存 from 总数据库模块")), QStringLiteral("7.5"));
    QCOMPARE(db.ExecuteSql(QStringLiteral("insert into 借用管理模块(借用单号,借用数量)values(?,?)"),
                           {QStringLiteral("jy1"), QStringLiteral("2abc")}),
             0);
}

void TestStorage::documentNumbersAreUnique()
{
    TestEnvironment env;
    Database& db = env.db();
    const QList<QPair<const char*, const char*>> keys = {
        {"总数据库模块", "入库单号"}, {"入库管理模块", "入库单号"}, {"出库管理模块", "出库单号"},
        {"销售管理模块", "销售单号"}, {"退货管理模块", "退货单号"}, {"借用管理模块", "借用单号"},
        {"归还管理模块", "归还单号"}, {"问题处理模块", "问题单号"}};
    for (const auto& [table, column] : keys) {
        const QString insert = QStringLiteral("insert into %1(%2)values(?)")
                                   .arg(QString::fromUtf8(table), QString::fromUtf8(column));
        QCOMPARE(db.ExecuteSql(insert, {QStringLiteral("x201835972")}), 1);
        QCOMPARE(db.ExecuteSql(insert, {QStringLiteral("x201835972")}), 0);
    }
}

void TestStorage::userNamesCompareWithoutCase()
{
    TestEnvironment env;
    Database& db = env.db();
    const QString insert = QStringLiteral("insert into 用户登录模块(用户名,密码)values(?,?)");
    QCOMPARE(db.ExecuteSql(insert, {QStringLiteral("ADMIN"), QStringLiteral("x")}), 0);
    QCOMPARE(db.ExecuteSql(insert, {QStringLiteral("zhang"), QStringLiteral("x")}), 1);
    QCOMPARE(env.value(QStringLiteral("select 用户名 from 用户登录模块 where 用户名=? "),
                       {QStringLiteral("Admin")}),
             QStringLiteral("admin"));
}

void TestStorage::newSaleReadsZeroReturnedAndEmptyRemark()
{
    TestEnvironment env;
    Database& db = env.db();
    QVERIFY(db.ExecuteSql(
        QStringLiteral(
            "insert into 销售管理模块(销售单号,入库单号,产品ID,产品名称,销售数量,产品单位,"
            "销售单价,销售时间,销售人员)values(?,?,?,?,?,?,?,?,?)"),
        {QStringLiteral("xs1"), QStringLiteral("rk1"), QStringLiteral("A"), QStringLiteral("甲"),
         QStringLiteral("3"), QStringLiteral("个"), QString(), QStringLiteral("2018-3-5"),
         QStringLiteral("admin")}));
    QVERIFY(db.ExecuteSql(QStringLiteral("insert into 借用管理模块(借用单号,借用数量)values(?,?)"),
                          {QStringLiteral("jy1"), QStringLiteral("2")}));
    int h = db.OpenTable(QStringLiteral("select * from 销售管理模块"));
    QCOMPARE(db.readNumber(h, QStringLiteral("退货记录")), 0);
    QCOMPARE(db.readNumber(h, QStringLiteral("销售数量")), 3);
    QCOMPARE(db.readText(h, QStringLiteral("备注")), QString());
    QCOMPARE(db.readText(h, QStringLiteral("销售单价")), QString());
    db.CloseTable(h);
    h = db.OpenTable(QStringLiteral("select * from 借用管理模块"));
    QCOMPARE(db.readNumber(h, QStringLiteral("归还记录")), 0);
    db.CloseTable(h);
    QVERIFY(env.fatalErrors().isEmpty());
}

void TestStorage::failingQueriesReadAsEmpty()
{
    TestEnvironment env;
    Database& db = env.db();
    const int h = db.OpenTable(QStringLiteral("select * from 不存在模块"));
    QCOMPARE(h, 0);
    int rows = 0;
    while (!db.IsEOF(h)) {
        ++rows;
        db.MoveNext(h);
    }
    QCOMPARE(rows, 0);
    QCOMPARE(db.ExecuteSql(QStringLiteral("update 不存在模块 set a=1")), 0);
    QVERIFY(!db.lastError().isEmpty());
}

void TestStorage::lotIndexesJoinOlderFiles()
{
    if (onServer())
        QSKIP("the file's own indexes");
    // A file made before the lot indexes gets them when it is opened for writing, not when it
    // is only read; the lot's documents are then found through them.
    TestProgramDirectory dir;
    const QString tables[] = {QStringLiteral("出库管理模块"), QStringLiteral("销售管理模块"),
                              QStringLiteral("退货管理模块"), QStringLiteral("借用管理模块"),
                              QStringLiteral("归还管理模块"), QStringLiteral("问题处理模块")};
    const auto lotIndexes = [&dir] {
        Database reader;
        if (!reader.NewOpenDatabase(dir.databasePath(), {}, {}, true))
            return -1;
        const int h = reader.OpenTable(QStringLiteral("select count(*) as n from sqlite_master "
                                                      "where type='index' and name like ?"),
                                       {QStringLiteral("%模块_入库单号")});
        // The stock table's and the stock-in table's own unique indexes are counted too.
        return int(reader.readNumber(h, QStringLiteral("n"))) - 2;
    };
    QCOMPARE(lotIndexes(), 6);
    {
        Database db;
        QVERIFY(db.NewOpenDatabase(dir.databasePath()));
        for (const QString& table : tables)
            QVERIFY(
                db.ExecuteSql(QStringLiteral("drop index ") + table + QStringLiteral("_入库单号")));
    }
    QCOMPARE(lotIndexes(), 0);
    Database db;
    QVERIFY(db.NewOpenDatabase(dir.databasePath()));
    QCOMPARE(lotIndexes(), 6);
    const int h = db.OpenTable(QStringLiteral("explain query plan select * from 销售管理模块 "
                                              "where 入库单号=?"),
                               {QStringLiteral("rk1")});
    QVERIFY(db.readDisplay(h, QStringLiteral("detail"))
                .contains(QStringLiteral("销售管理模块_入库单号")));
}

void TestStorage::backupsHoldEveryCommittedRow_data()
{
    QTest::addColumn<QString>("journal");
    QTest::newRow("rollback journal: the file's bytes") << "delete";
    QTest::newRow("write-ahead log: the database's pages") << "wal";
}

void TestStorage::backupsHoldEveryCommittedRow()
{
    if (onServer())
        QSKIP("backups of the file");
    QFETCH(QString, journal);
    // Committed rows that a write-ahead log still holds beside the file are in the backup too,
    // and a backup is refused inside a transaction.
    TestProgramDirectory dir;
    Database db;
    QVERIFY(db.NewOpenDatabase(dir.databasePath()));
    QVERIFY(db.ExecuteSql(QStringLiteral("PRAGMA journal_mode=") + journal));
    QVERIFY(db.BeginTrans());
    for (int i = 0; i < 500; ++i)
        QVERIFY(db.ExecuteSql(QStringLiteral("insert into 总数据库模块(入库单号,产品名称,产品库存)"
                                             "values(?,?,'1')"),
                              {QStringLiteral("rk%1").arg(i), QString(200, QChar(0x87BA))}));
    const QString backup = QDir(dir.path()).filePath(QStringLiteral("备份.mdb"));
    QVERIFY(!db.backupTo(backup));
    QVERIFY(db.CommitTrans());
    QVERIFY(db.backupTo(backup));
    QVERIFY(isWarehouseDatabase(backup));
    Database copy;
    QVERIFY(copy.NewOpenDatabase(backup));
    const int h = copy.OpenTable(QStringLiteral("select count(*) as n from 总数据库模块"));
    QCOMPARE(copy.readNumber(h, QStringLiteral("n")), 500);
}

void TestStorage::statementsForEachDatabase_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("parameters");

    QTest::newRow("marks") << "insert into t(a,b)values(?,?)"
                           << "insert into t(a,b)values(?,?)"
                           << "insert into t(a,b)values($1,$2)" << 2;
    QTest::newRow("marks in literals, names and comments stay")
        << "select '?', \"a?\" from t -- ?\n where a=? /* ? */"
        << "select '?', \"a?\" from t -- ?\n where a=? /* ? */"
        << "select '?', \"a?\" from t -- ?\n where a=$1 /* ? */" << 1;
    QTest::newRow("access forms") << "delete * from [总数据库模块] where [入库单号]=? "
                                  << "delete from \"总数据库模块\" where \"入库单号\"=? "
                                  << "delete from \"总数据库模块\" where \"入库单号\"=$1 " << 1;
    QTest::newRow("quoted names lose their capitals")
        << "select [产品ID] as \"N\"\"1\" from t where a='Ab'"
        << "select \"产品ID\" as \"N\"\"1\" from t where a='Ab'"
        << "select \"产品id\" as \"n\"\"1\" from t where a='Ab'" << 0;
    QTest::newRow("like a mark") << "select * from t where 产品名称 like ? "
                                 << "select * from t where 产品名称 like ? "
                                 << "select * from t where 产品名称 ilike $1 escape '' " << 1;
    QTest::newRow("like a literal, then more")
        << "select * from t where a LIKE '%x''y%' and b not like ?)"
        << "select * from t where a LIKE '%x''y%' and b not like ?)"
        << "select * from t where a ilike '%x''y%' escape '' and b not ilike $1 escape '')" << 1;
    QTest::newRow("like with its own escape") << "select * from t where a like ? escape '!'"
                                              << "select * from t where a like ? escape '!'"
                                              << "select * from t where a ilike $1 escape '!'" << 1;
    QTest::newRow("like an expression") << "select * from t where a like ? || b"
                                        << "select * from t where a like ? || b"
                                        << "select * from t where a ilike $1 || b" << 1;
    QTest::newRow("like inside a word or literal stays") << "select likely, 'like' from t"
                                                         << "select likely, 'like' from t"
                                                         << "select likely, 'like' from t" << 0;
}

void TestStorage::statementsForEachDatabase()
{
    QFETCH(QString, written);
    QFETCH(QString, file);
    QFETCH(QString, server);
    QFETCH(int, parameters);
    QCOMPARE(Database::adaptStatement(written), file);
    const ServerStatement statement = serverStatement(written);
    QCOMPARE(QString::fromUtf8(statement.text), server);
    QCOMPARE(statement.parameterCount, parameters);
}

void TestStorage::wholeRowsOfATable_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("table");
    QTest::newRow("all rows") << "select * from 总数据库模块"
                              << "总数据库模块";
    QTest::newRow("no blank after the star") << "select *from 用户登录模块"
                                             << "用户登录模块";
    QTest::newRow("with a condition") << "select * from 销售管理模块 where 产品ID like ? "
                                      << "销售管理模块";
    QTest::newRow("bracketed name") << "SELECT * FROM [借用管理模块] WHERE 借用单号=? "
                                    << "借用管理模块";
    QTest::newRow("own order") << "select * from 总数据库模块 order by 产品名称"
                               << "";
    QTest::newRow("columns") << "select 产品名称 from 总数据库模块"
                             << "";
    QTest::newRow("count") << "select count(*) from 总数据库模块"
                           << "";
    QTest::newRow("two tables") << "select * from 总数据库模块, 销售管理模块"
                                << "";
    QTest::newRow("a subquery") << "select * from 总数据库模块 where 入库单号 in "
                                   "(select 入库单号 from 销售管理模块)"
                                << "";
    QTest::newRow("an order word in a literal")
        << "select * from 总数据库模块 where 备注='order by'"
        << "总数据库模块";
}

void TestStorage::wholeRowsOfATable()
{
    QFETCH(QString, written);
    QFETCH(QString, table);
    QCOMPARE(serverStatement(written).wholeRowsOf, table);
}

void TestStorage::rowsKeepTheOrderTheyWereWrittenIn()
{
    // Lists show the lots in the order they were taken in, also after a sale changed one.
    TestEnvironment env;
    for (const char* lot : {"rk3", "rk1", "rk2"})
        env.addStock(QString::fromUtf8(lot), QStringLiteral("A"), QStringLiteral("甲"),
                     QStringLiteral("5"));
    for (const char* lot : {"rk3", "rk1"})
        QVERIFY(env.db().ExecuteSql(
            QStringLiteral("update 总数据库模块 set 产品库存=? where 入库单号=? "),
            {QStringLiteral("4"), QString::fromUtf8(lot)}));
    auto lots = [&](const QString& sql, const QVariantList& params = {}) {
        QStringList listed;
        const int h = env.db().OpenTable(sql, params);
        for (; !env.db().IsEOF(h); env.db().MoveNext(h))
            listed.append(env.db().readText(h, QStringLiteral("入库单号")));
        env.db().CloseTable(h);
        return listed;
    };
    const QStringList written = {QStringLiteral("rk3"), QStringLiteral("rk1"),
                                 QStringLiteral("rk2")};
    QCOMPARE(lots(QStringLiteral("select * from 总数据库模块")), written);
    QCOMPARE(lots(QStringLiteral("select * from 总数据库模块 where 产品ID like ? "),
                  {QStringLiteral("%A%")}),
             written);
}

void TestStorage::tablesAndColumnsInOrder()
{
    // Every table with its columns in order: the windows read them by name and the record
    // details list them in this order, whichever database holds them.
    const QList<QPair<const char*, const char*>> tables = {
        {"总数据库模块", "入库单号,产品ID,产品名称,产品库存,产品单位,备注"},
        {"入库管理模块", "入库单号,产品ID,产品名称,入库数量,产品单位,入库时间,入库人员,备注"},
        {"出库管理模块", "出库单号,入库单号,产品ID,产品名称,出库数量,产品单位,出库原因,出库时间,"
                         "操作人员,备注"},
        {"销售管理模块", "销售单号,入库单号,产品ID,产品名称,销售数量,产品单位,销售单价,销售时间,"
                         "销售人员,退货记录,备注"},
        {"退货管理模块", "退货单号,销售单号,入库单号,产品ID,产品名称,退货数量,产品单位,退货原因,"
                         "是否影响二次销售,退货时间,操作人员,备注"},
        {"借用管理模块", "借用单号,入库单号,产品ID,产品名称,借用数量,产品单位,借用人员单位,"
                         "借用时间,审批人员,备注,归还记录"},
        {"归还管理模块", "归还单号,借用单号,入库单号,产品ID,产品名称,归还数量,产品单位,归还人员,"
                         "是否影响二次销售,归还时间,接收人员,备注"},
        {"问题处理模块", "问题单号,入库单号,销售单号,退货单号,借用单号,归还单号,产品ID,产品名称,"
                         "问题数量,产品单位,问题原因,发现时间,录入人员,备注"},
        {"用户登录模块", "用户名,密码"},
        {"系统信息管理模块", "默认单位"},
        {"库存预警", "产品ID,最低库存"}};
    TestEnvironment env;
    for (const auto& [table, columns] : tables) {
        const int h =
            env.db().OpenTable(QStringLiteral("select * from ") + QString::fromUtf8(table));
        QVERIFY2(h, table);
        QCOMPARE(env.db().columnNames(h).join(QLatin1Char(',')), QString::fromUtf8(columns));
        env.db().CloseTable(h);
    }
}

void TestStorage::olderDatabasesGetTheAddedTables()
{
    TestProgramDirectory dir;
    const QString path = dir.databasePath();
    const QString present =
        onServer() ? QStringLiteral("select count(*) as n from pg_catalog.pg_class c join "
                                    "pg_catalog.pg_namespace s on s.oid = c.relnamespace where "
                                    "s.nspname = current_schema() and c.relname in (?,?,?,?)")
                   : QStringLiteral("select count(*) as n from sqlite_master where name in "
                                    "(?,?,?,?)");
    // The server keeps unquoted names in small letters.
    QVariantList added;
    for (const char* name :
         {"库存预警", "库存预警_产品ID", "总数据库模块_产品ID", "销售管理模块_销售时间"})
        added.append(onServer() ? QString::fromUtf8(name).toLower() : QString::fromUtf8(name));
    const auto countAdded = [&](Database& db) {
        const int h = db.OpenTable(present, added);
        const qint64 n = h ? db.readNumber(h, QStringLiteral("n")) : -1;
        db.CloseTable(h);
        return n;
    };
    {
        // A database from before the added tables, holding a lot.
        Database db;
        QVERIFY(db.NewOpenDatabase(path));
        QCOMPARE(countAdded(db), 4);
        QVERIFY(db.ExecuteSql(
            QStringLiteral("insert into 总数据库模块(入库单号,产品ID,产品库存)values(?,?,?)"),
            {QStringLiteral("rk1"), QStringLiteral("A"), QStringLiteral("3")}));
        QVERIFY(db.ExecuteSql(QStringLiteral("drop table 库存预警")));
        QVERIFY(db.ExecuteSql(QStringLiteral("drop index 总数据库模块_产品ID")));
        QVERIFY(db.ExecuteSql(QStringLiteral("drop index 销售管理模块_销售时间")));
        QCOMPARE(countAdded(db), 0);
    }
    // A backup from before them is a whole warehouse database: it restores.
    if (!onServer())
        QVERIFY(isWarehouseDatabase(path));
    {
        // Opened read-only it stays as it is.
        Database db;
        QVERIFY(db.NewOpenDatabase(path, {}, {}, true));
        QCOMPARE(countAdded(db), 0);
    }
    Database db;
    QVERIFY(db.NewOpenDatabase(path));
    QCOMPARE(countAdded(db), 4);
    const QString minimum = QStringLiteral("insert into 库存预警(产品ID,最低库存)values(?,?)");
    QVERIFY(db.ExecuteSql(minimum, {QStringLiteral("A"), QStringLiteral("7.5")}));
    QCOMPARE(db.ExecuteSql(minimum, {QStringLiteral("A"), QStringLiteral("2")}), 0);
    QCOMPARE(db.ExecuteSql(minimum, {QStringLiteral("B"), QStringLiteral("2abc")}), 0);
    int h = db.OpenTable(QStringLiteral("select * from 库存预警"));
    QCOMPARE(db.readReal(h, QStringLiteral("最低库存")), 7.5);
    db.CloseTable(h);
    // Nothing else changed.
    h = db.OpenTable(QStringLiteral("select * from 总数据库模块"));
    QCOMPARE(db.readText(h, QStringLiteral("入库单号")), QStringLiteral("rk1"));
    db.CloseTable(h);
    if (!onServer()) {
        QVERIFY(isWarehouseDatabase(path));
        // Present with other columns, it is not the table the program needs.
        db.CloseDatabase();
        Database other;
        QVERIFY(other.NewOpenDatabase(path));
        QVERIFY(other.ExecuteSql(QStringLiteral("drop table 库存预警")));
        QVERIFY(other.ExecuteSql(QStringLiteral("create table 库存预警 (产品ID TEXT)")));
        other.CloseDatabase();
        QVERIFY(!isWarehouseDatabase(path));
    }
}

void TestStorage::columnNamesKeepTheirSpelling()
{
    TestEnvironment env;
    env.addStock(QStringLiteral("rk1"), QStringLiteral("A-1"), QStringLiteral("甲"),
                 QStringLiteral("4"));
    Database& db = env.db();
    const int h = db.OpenTable(
        QStringLiteral("select 产品ID, count(*) as N, 产品名称 as Name from 总数据库模块 "
                       "group by 产品ID, 产品名称"));
    QCOMPARE(db.columnNames(h), QStringList({"产品ID", "N", "Name"}));
    QCOMPARE(db.readText(h, QStringLiteral("产品ID")), QStringLiteral("A-1"));
    QCOMPARE(db.readNumber(h, QStringLiteral("N")), 1);
    db.CloseTable(h);
    QVERIFY(env.fatalErrors().isEmpty());
}

void TestStorage::likeSearchesIgnoreCaseAndBackslashes()
{
    TestEnvironment env;
    env.addStock(QStringLiteral("rk1"), QStringLiteral("AbC-9"), QStringLiteral("螺丝 M6"),
                 QStringLiteral("1"));
    env.addStock(QStringLiteral("rk2"), QStringLiteral("x\\y_z"), QStringLiteral("垫片"),
                 QStringLiteral("1"));
    auto found = [&](const QString& pattern) {
        return env.value(QStringLiteral("select 入库单号 from 总数据库模块 where 产品ID like ? "),
                         {pattern});
    };
    QCOMPARE(found(QStringLiteral("%abc%")), QStringLiteral("rk1"));
    QCOMPARE(found(QStringLiteral("%ABC-9%")), QStringLiteral("rk1"));
    // A backslash is an ordinary character, "_" any one character, "%" any run.
    QCOMPARE(found(QStringLiteral("%x\\y%")), QStringLiteral("rk2"));
    QCOMPARE(found(QStringLiteral("%\\y_z")), QStringLiteral("rk2"));
    QCOMPARE(found(QStringLiteral("xy%")), QString());
    QCOMPARE(env.value(QStringLiteral("select 入库单号 from 总数据库模块 where 产品名称 like "
                                      "'%m6%'")),
             QStringLiteral("rk1"));
}

void TestStorage::connectionFile()
{
    QTemporaryDir dir;
    const QString connection = QDir(dir.path()).filePath(QStringLiteral("datalx.conn"));
    QCOMPARE(Database::connectionFilePath(QDir(dir.path()).filePath(QStringLiteral("datalx.mdb"))),
             connection);
    auto write = [&](const QByteArray& text) {
        QFile file(connection);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write("# the shop's server\n\n  postgresql://lager:geheim@srv:5432/warehouse  \r\nignored\n");
    QCOMPARE(Database::readServerAddress(connection),
             QStringLiteral("postgresql://lager:geheim@srv:5432/warehouse"));
    QCOMPARE(Database::readServerAddress(connection + QStringLiteral(".none")), QString());

    // A connection file without an address is a failed open, even beside a good file: the
    // workstation was meant to use the server.
    write("# nothing yet\n");
    QVERIFY(createDatabaseFile(QDir(dir.path()).filePath(QStringLiteral("datalx.mdb"))).isEmpty());
    Database db;
    QVERIFY(!db.NewOpenDatabase(QDir(dir.path()).filePath(QStringLiteral("datalx.mdb"))));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.isServer());
    QFile::remove(connection);
    QVERIFY(db.NewOpenDatabase(QDir(dir.path()).filePath(QStringLiteral("datalx.mdb"))));
    QVERIFY(!db.isServer());

    TestEnvironment env;
    QCOMPARE(env.db().isServer(), onServer());
}

void TestStorage::readOnlyRefusesWrites()
{
    TestProgramDirectory dir;
    Database db;
    QVERIFY(db.NewOpenDatabase(dir.databasePath(), {}, {}, true));
    QCOMPARE(db.ExecuteSql(QStringLiteral("insert into 系统信息管理模块(默认单位)values(?)"),
                           {QStringLiteral("盒")}),
             0);
    const int h = db.OpenTable(QStringLiteral("select * from 系统信息管理模块"));
    QCOMPARE(db.readText(h, QStringLiteral("默认单位")), kDeliveredUnits);
}

void TestStorage::serverSetUpKeepsExistingData()
{
    if (!onServer())
        QSKIP("the server's set-up");
    TestEnvironment env;
    Database& db = env.db();
    QVERIFY(db.ExecuteSql(QStringLiteral("insert into 用户登录模块(用户名,密码)values(?,?)"),
                          {QStringLiteral("zhang"), QStringLiteral("x")}));
    env.addStock(QStringLiteral("rk1"), QStringLiteral("A"), QStringLiteral("甲"),
                 QStringLiteral("3"));
    const QString address =
        Database::readServerAddress(Database::connectionFilePath(env.context().databasePath()));

    // Everything exists: nothing changes.
    ServerSetup setup = setUpServerDatabase(address);
    QCOMPARE(setup.error, QString());
    QCOMPARE(setup.createdTables, QStringList());
    QCOMPARE(env.count(QStringLiteral("用户登录模块")), 2);
    QCOMPARE(env.count(QStringLiteral("系统信息管理模块")), 1);
    QCOMPARE(env.count(QStringLiteral("总数据库模块")), 1);

    // A missing table is made again, with its first rows; the others keep theirs.
    QVERIFY(db.ExecuteSql(QStringLiteral("drop table 系统信息管理模块")));
    setup = setUpServerDatabase(address);
    QCOMPARE(setup.createdTables, QStringList{QStringLiteral("系统信息管理模块")});
    QCOMPARE(env.value(QStringLiteral("select 默认单位 from 系统信息管理模块")), kDeliveredUnits);
    QCOMPARE(env.count(QStringLiteral("用户登录模块")), 2);
    QCOMPARE(env.count(QStringLiteral("总数据库模块")), 1);

    // A server that is not there: a message, nothing made.
    setup = setUpServerDatabase(QStringLiteral("postgresql:///x?host=/nonexistent"));
    QVERIFY(!setup.error.isEmpty());
}

void TestStorage::schemaToolOnTheServer()
{
    if (!onServer())
        QSKIP("the server's set-up");
    TestProgramDirectory dir;
    const QString tool =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarnel-makedb"));
    QProcess run;
    run.start(tool, {QStringLiteral("--server"), dir.serverAddress()});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.readAllStandardOutput(), QByteArray("all tables exist; nothing changed\n"));
    run.start(tool,
              {QStringLiteral("--server"), QStringLiteral("postgresql:///x?host=/nonexistent")});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY(run.readAllStandardError().startsWith("cannot set up the server database: "));
    // A password on the command line is refused before anything is tried, with the ways to
    // give it instead.
    run.start(tool, {QStringLiteral("--server"),
                     QStringLiteral("postgresql://owner:secret@localhost/warehouse")});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 2);
    const QByteArray said = run.readAllStandardError();
    QVERIFY(said.contains("PGPASSWORD") && said.contains("~/.pgpass"));
}

void TestStorage::failedStatementFailsTheCommit()
{
    TestEnvironment env;
    Database& db = env.db();
    env.addStock(QStringLiteral("rk1"), QStringLiteral("A"), QStringLiteral("甲"),
                 QStringLiteral("3"));
    QVERIFY(db.BeginTrans(TransactionMode::Immediate));
    QVERIFY(db.ExecuteSql(QStringLiteral("update 总数据库模块 set 产品库存=? "),
                          {QStringLiteral("1")}));
    QCOMPARE(db.ExecuteSql(QStringLiteral("insert into 总数据库模块(入库单号)values(?)"),
                           {QStringLiteral("rk1")}),
             0);
    // The server ends a transaction with a failed statement in a rollback; the file keeps the
    // statements that worked. Either way the commit reports what happened.
    const bool committed = db.CommitTrans();
    QCOMPARE(committed, !onServer());
    QVERIFY(!db.inTransaction());
    QCOMPARE(env.value(QStringLiteral("select 产品库存 from 总数据库模块")),
             committed ? QStringLiteral("1") : QStringLiteral("3"));
}

void TestStorage::lostConnectionComesBack()
{
    if (!onServer())
        QSKIP("a server connection");
    TestEnvironment env;
    Database& db = env.db();
    // The server ends this workstation's session (a restart, a dropped network).
    QCOMPARE(db.ExecuteSql(QStringLiteral("select pg_terminate_backend(pg_backend_pid())")), 0);
    QCOMPARE(env.count(QStringLiteral("用户登录模块")), 1);
    env.addStock(QStringLiteral("rk1"), QStringLiteral("A"), QStringLiteral("甲"),
                 QStringLiteral("3"));
    QCOMPARE(env.value(QStringLiteral("select 产品库存 from 总数据库模块")), QStringLiteral("3"));
}

void TestStorage::immediateTransactionsExcludeOtherWriters()
{
    TestEnvironment env;
    Database other;
    QVERIFY(other.NewOpenDatabase(env.context().databasePath()));
    other.setBusyTimeout(0);
    QVERIFY(env.db().BeginTrans(TransactionMode::Immediate));
    // A second writer of the same warehouse is refused at once (it would wait without the
    // zero time-out) ...
    QVERIFY(!other.BeginTrans(TransactionMode::Immediate));
    QVERIFY(!other.inTransaction());
    // ... and may start once the first is done.
    env.db().RollbackTrans();
    QVERIFY(other.BeginTrans(TransactionMode::Immediate));
    other.RollbackTrans();

    // Another warehouse (another file, another schema on the server) does not wait.
    TestEnvironment elsewhere;
    QVERIFY(env.db().BeginTrans(TransactionMode::Immediate));
    elsewhere.db().setBusyTimeout(0);
    QVERIFY(elsewhere.db().BeginTrans(TransactionMode::Immediate));
    elsewhere.db().RollbackTrans();
    env.db().RollbackTrans();
}

QTEST_GUILESS_MAIN(TestStorage)
#include "test_storage.moc"
