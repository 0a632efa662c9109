// SPDX-License-Identifier: GPL-3.0-or-later
// Counters on a bad network: a workstation reaches the test's own cluster through a forwarder
// that cuts or holds the link at chosen moments, while a second connection works beside it.
// Sales and returns run through the real stock-reduction and return code; the stock list through
// the main window. The cluster is stopped and started again by the test.
#include "app/mainwindow.h"
#include "core/clock.h"
#include "core/context.h"
#include "movements/documentnumbers.h"
#include "movements/stockreduction.h"
#include "returns/returnaction.h"
#include "storage/database.h"
#include "storage/newdatabase.h"
#include "storage/serverbackend.h"
#include "tests/support/forwarder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testdatabase.h"
#include "ui/reportlist.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using Steady = std::chrono::steady_clock;
using Forward = Forwarder::Fault;

double secondsSince(Steady::time_point start)
{
    return std::chrono::duration<double>(Steady::now() - start).count();
}

// Short figures for the cases that need no real ones: the whole suite stays quick.
ServerTimeouts quickTimeouts()
{
    return {.connectSeconds = 2,
            .statementMs = 4000,
            .idleInTransactionMs = 3000,
            .callDeadlineMs = 4000,
            .outageMemoryMs = 1000};
}

const QString kSaleInsert = QStringLiteral(
    "insert into 销售管理模块(销售单号,入库单号,产品ID,产品名称,销售数量,产品单位,销售单价,"
    "销售时间,销售人员)values(?,?,?,?,?,?,?,?,?)");

// A sale of screws from the lot on a day, by a user, as the sales window stores it.
QVariantList saleRow(const QString& sale, const QString& lot, const QString& sold,
                     const QString& day, const QString& user)
{
    return {sale, lot, "6901", "螺丝", sold, "个", "3.5", day, user};
}

// A program directory whose datalx.conn names the address.
bool writeConnectionFile(const QTemporaryDir& dir, const QString& address)
{
    QFile file(QDir(dir.path()).filePath(kServerConnectionFileName));
    return file.open(QIODevice::WriteOnly) && file.write(address.toUtf8() + '\n') > 0;
}

void cluster(const char* action)
{
    const QString script = QString::fromLocal8Bit(qgetenv("TARNEL_PGCLUSTER_SCRIPT"));
    const QString state = QString::fromLocal8Bit(qgetenv("TARNEL_TEST_PGCLUSTER"));
    QCOMPARE(QProcess::execute(script, {QString::fromLatin1(action), state}), 0);
}

QString socketFolder(const QString& address)
{
    static const QRegularExpression host(QStringLiteral("host=([^&]+)"));
    return host.match(address).captured(1);
}

// The address with the server reached over TCP at the forwarder's port.
QString forwardedAddress(const QString& address, quint16 port)
{
    QString forwarded = address;
    return forwarded.replace(QStringLiteral("host=") + socketFolder(address),
                             QStringLiteral("host=127.0.0.1&port=%1").arg(port));
}

// A workstation of its own: a program directory whose datalx.conn names the address, a context
// with scripted dialogs over it, and the sales window's product list.
struct Counter {
    explicit Counter(const QString& address, const QString& user = QStringLiteral("admin"))
    {
        if (!writeConnectionFile(dir, address))
            qFatal("cannot write datalx.conn");
        context = std::make_unique<AppContext>(dialogs, clock, dir.path());
        context->setSessionUser(user);
        opened = context->database().NewOpenDatabase(context->databasePath());
    }

    // A sale of the quantity from the lot, as the sales window makes it.
    StockReductionOutcome sell(const QString& lot, qint64 quantity)
    {
        StockReduction sale;
        sale.lot = lot;
        sale.comparison = StockComparison::WholeNumbers;
        sale.wholeQuantity = quantity;
        sale.insertSql = kSaleInsert;
        sale.insertParams =
            saleRow(DocumentNumbers::of(*context).make(QStringLiteral("xs")), lot,
                    QString::number(quantity), QStringLiteral("2018-3-5"), context->sessionUser());
        sale.numberPrefix = QStringLiteral("xs");
        dialogs.answerMessage();
        return reduceStockAndRecord(*context, nullptr, &products, sale);
    }

    // A return of the quantity of a sale back into stock.
    bool giveBack(const QString& sale, const QString& lot, const QString& quantity)
    {
        ReturnEntry entry;
        entry.choice = ReturnChoice::DoesNotAffect;
        entry.hasCurrentRow = true;
        entry.selection = {sale, lot, QStringLiteral("6901"), QStringLiteral("螺丝"),
                           QStringLiteral("个")};
        entry.quantityText = quantity;
        entry.detailText = QStringLiteral("质量问题");
        dialogs.answerMessage();
        return performReturn(*context, nullptr, ReturnKind::sales(), entry, {}).committed;
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock{QDateTime(QDate(2018, 3, 5), QTime(9, 7, 2))};
    std::unique_ptr<AppContext> context;
    ReportList products;
    bool opened = false;
};

// The stock of lot rk1 (10 screws), and a sale xs1 of 5 of them when asked.
void addStockAndSale(TestEnvironment& env, bool sold)
{
    env.addStock(QStringLiteral("rk1"), QStringLiteral("6901"), QStringLiteral("螺丝"),
                 QStringLiteral("10"));
    if (sold)
        QVERIFY(env.db().ExecuteSql(kSaleInsert, saleRow("xs1", "rk1", "5", "2018-3-1", "admin")));
}

// Another counter's sale of one piece over a connection of its own, on a thread of its own
// (the first counter's thread waits for the server meanwhile).
bool sellBeside(const QString& address, const QString& lot, const QString& number)
{
    QTemporaryDir dir;
    Database db;
    if (!writeConnectionFile(dir, address) ||
        !db.NewOpenDatabase(QDir(dir.path()).filePath(QStringLiteral("datalx.mdb"))))
        return false;
    Transaction sale(db, TransactionMode::Immediate);
    return sale.isActive() &&
           db.ExecuteSql(QStringLiteral("update 总数据库模块 set 产品库存=产品库存-1 where "
                                        "入库单号=? and 产品库存>=1 "),
                         {lot}) &&
           db.rowsAffected() == 1 &&
           db.ExecuteSql(
               QStringLiteral("insert into 销售管理模块(销售单号,入库单号,销售数量)values(?,?,?)"),
               {number, lot, QStringLiteral("1")}) &&
           sale.commit();
}

enum class Fault {
    CommitReached,   // the link breaks just after COMMIT reached the server
    CommitLost,      // the link breaks and COMMIT never reaches the server
    CommitUnsettled, // as CommitReached, and the server cannot be reached afterwards
    Freeze,          // the link holds everything in the middle of the sale
    Stuck,           // the link holds everything between two sales
    Restart,         // the cluster restarts between two sales
    ServerDown,      // the cluster is stopped
};

} // namespace

class TestBadNetwork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!onServer())
            QSKIP("a bad network needs a server");
    }

    void cleanup() { setServerTimeouts(ServerTimeouts()); }

    void faults_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("returning"); // a return of sold goods rather than a sale

        QTest::newRow("sale, cut after COMMIT reached the server") << Fault::CommitReached << false;
        QTest::newRow("sale, cut before COMMIT reached the server") << Fault::CommitLost << false;
        QTest::newRow("sale, cut after COMMIT, server unreachable")
            << Fault::CommitUnsettled << false;
        QTest::newRow("return, cut after COMMIT reached the server")
            << Fault::CommitReached << true;
        QTest::newRow("return, cut before COMMIT reached the server") << Fault::CommitLost << true;
        QTest::newRow("return, cut after COMMIT, server unreachable")
            << Fault::CommitUnsettled << true;
        QTest::newRow("sale on a frozen link") << Fault::Freeze << false;
        QTest::newRow("link stuck between two sales") << Fault::Stuck << false;
        QTest::newRow("cluster restart between two sales") << Fault::Restart << false;
        QTest::newRow("server stopped") << Fault::ServerDown << false;
    }

    void faults()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, returning);
        // The freeze runs with the real figures: it proves the bounds a counter sees.
        if (fault != Fault::Freeze)
            setServerTimeouts(quickTimeouts());

        TestEnvironment env; // the direct link, for setting up and checking
        addStockAndSale(env, returning);
        const QString address = env.serverAddress();
        Forwarder forwarder(socketFolder(address) + QStringLiteral("/.s.PGSQL.5432"));
        Counter counter(forwardedAddress(address, forwarder.port()));
        QVERIFY(counter.opened);
        auto stock = [&] {
            return env.value(
                QStringLiteral("select 产品库存 from 总数据库模块 where 入库单号='rk1'"));
        };
        const QString documents =
            returning ? QStringLiteral("退货管理模块") : QStringLiteral("销售管理模块");
        const int documentsBefore = env.count(documents);
        // A sale from rk1 with no boxes shown yet; the link passing again, and the wait until the
        // moment in which actions fail at once has passed.
        const auto sell = [&](qint64 quantity) {
            counter.dialogs.clear();
            return counter.sell(QStringLiteral("rk1"), quantity);
        };
        const auto resume = [&](int waitMs) {
            forwarder.pass();
            QTest::qWait(waitMs);
        };

        switch (fault) {
        case Fault::CommitReached:
        case Fault::CommitLost:
        case Fault::CommitUnsettled: {
            forwarder.faultAt(QByteArray("COMMIT", 7),
                              fault == Fault::CommitReached ? Forward::CutAfterSending
                              : fault == Fault::CommitLost  ? Forward::CutBeforeSending
                                                            : Forward::CutAfterSendingAndHold);
            if (returning)
                counter.giveBack(QStringLiteral("xs1"), QStringLiteral("rk1"), QStringLiteral("2"));
            else
                sell(2);
            QVERIFY(forwarder.fired());
            const QString told = fault == Fault::CommitReached ? QStringLiteral("操作成功")
                                 : fault == Fault::CommitLost  ? QStringLiteral("操作失败")
                                                               : kCommitUnconfirmed;
            QCOMPARE(counter.dialogs.texts(), QStringList{told});
            QCOMPARE(counter.dialogs.last().title, QStringLiteral("提示"));
            // Stored exactly as the server got it, and never twice.
            const bool stored = fault != Fault::CommitLost;
            QCOMPARE(env.count(documents), documentsBefore + (stored ? 1 : 0));
            QCOMPARE(stock(), !stored     ? QStringLiteral("10")
                              : returning ? QStringLiteral("12")
                                          : QStringLiteral("8"));
            // Once the link is back, the counter works again.
            resume(quickTimeouts().outageMemoryMs);
            QCOMPARE(sell(1), StockReductionOutcome::Done);
            QCOMPARE(env.count(QStringLiteral("销售管理模块")),
                     (returning ? 1 : 0) + (stored && !returning ? 1 : 0) + 1);
            break;
        }
        case Fault::Freeze: {
            // The link holds still once the sale has the writers' lock and sends its update. The
            // other counter, on a link of its own, waits for that lock meanwhile.
            forwarder.faultAt("update 总数据库模块", Forward::HoldBeforeSending);
            std::atomic<double> besideAfter = -1;
            std::thread beside([&] {
                while (!forwarder.fired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (sellBeside(address, QStringLiteral("rk1"), QStringLiteral("xs-beside")))
                    besideAfter = secondsSince(forwarder.firedAt());
            });
            const StockReductionOutcome outcome = sell(2);
            const double answerAfter = secondsSince(forwarder.firedAt());
            beside.join();
            qInfo("freeze to the frozen counter's message: %.1f s; to the other counter's sale: "
                  "%.1f s",
                  answerAfter, besideAfter.load());
            QVERIFY(forwarder.fired());
            QCOMPARE(outcome, StockReductionOutcome::Refused);
            QCOMPARE(counter.dialogs.texts(), QStringList{QStringLiteral("操作失败")});
            QVERIFY2(answerAfter < 25, qPrintable(QString::number(answerAfter)));
            QVERIFY2(besideAfter >= 0 && besideAfter < 25,
                     qPrintable(QString::number(besideAfter)));
            QCOMPARE(stock(), QStringLiteral("9"));
            // Traffic passes again: the frozen counter sells without a new start, once the moment
            // in which it fails at once has passed.
            resume(ServerTimeouts().outageMemoryMs);
            QCOMPARE(sell(2), StockReductionOutcome::Done);
            QCOMPARE(stock(), QStringLiteral("7"));
            QCOMPARE(env.count(documents), documentsBefore + 2);
            break;
        }
        case Fault::Stuck: {
            // The first press waits for its answer no longer than the deadline (it is not tried
            // again over a new link); the next ones fail at once for a moment.
            QCOMPARE(sell(1), StockReductionOutcome::Done);
            forwarder.hold();
            const double deadline = quickTimeouts().callDeadlineMs / 1000.0;
            for (const double bound : {deadline + 1, 0.5}) {
                const Steady::time_point pressed = Steady::now();
                QCOMPARE(sell(1), StockReductionOutcome::Refused);
                QVERIFY2(secondsSince(pressed) < bound, qPrintable(QString::number(bound)));
            }
            resume(quickTimeouts().outageMemoryMs);
            QCOMPARE(sell(1), StockReductionOutcome::Done);
            QCOMPARE(stock(), QStringLiteral("8"));
            break;
        }
        case Fault::Restart: {
            QCOMPARE(sell(2), StockReductionOutcome::Done);
            cluster("down");
            cluster("up");
            const Steady::time_point restarted = Steady::now();
            QCOMPARE(sell(2), StockReductionOutcome::Done);
            qInfo("restart to the first sale: %.2f s", secondsSince(restarted));
            QCOMPARE(counter.dialogs.texts(), QStringList{QStringLiteral("操作成功")});
            QCOMPARE(stock(), QStringLiteral("6"));
            QCOMPARE(env.count(documents), documentsBefore + 2);
            break;
        }
        case Fault::ServerDown: {
            MainWindow window(*counter.context);
            window.show();
            cluster("down");
            // The stock list says so once, instead of showing an empty list without a word.
            const auto refresh = [&] {
                counter.dialogs.answerMessage();
                QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("按钮_刷新")),
                                  Qt::LeftButton);
            };
            refresh();
            QCOMPARE(counter.dialogs.texts(), QStringList{QStringLiteral("无法连接数据库服务器")});
            QCOMPARE(counter.dialogs.last().title, QStringLiteral("提示"));
            // Every press fails within the connection time-out of the real figures.
            for (int press = 0; press < 3; ++press) {
                const Steady::time_point pressed = Steady::now();
                QCOMPARE(sell(1), StockReductionOutcome::Refused);
                QVERIFY(secondsSince(pressed) < ServerTimeouts().connectSeconds);
                QCOMPARE(counter.dialogs.texts(), QStringList{QStringLiteral("操作失败")});
            }
            cluster("up");
            QTest::qWait(quickTimeouts().outageMemoryMs);
            counter.dialogs.clear();
            refresh();
            QCOMPARE(counter.dialogs.pending(), 1); // no box: the list is back
            QCOMPARE(window.findChild<ReportList*>(QStringLiteral("超级列表框主"))->rowCount(), 1);
            QCOMPARE(sell(1), StockReductionOutcome::Done);
            QCOMPARE(stock(), QStringLiteral("9"));
            break;
        }
        }
    }

    // The figures a workstation really uses: the connection parameters (the address may set its
    // own) and the server's limits of every session.
    void realFigures()
    {
        const QList<std::pair<QByteArray, QByteArray>> expected = {
            {"connect_timeout", "5"},       {"keepalives", "1"},
            {"keepalives_idle", "5"},       {"keepalives_interval", "2"},
            {"keepalives_count", "3"},      {"tcp_user_timeout", "10000"},
            {"application_name", "tarnel"}, {"dbname", "postgresql://h/w?connect_timeout=9"},
            {"client_encoding", "UTF8"}};
        QVERIFY(serverConnectionParameters(
                    QStringLiteral(" postgresql://h/w?connect_timeout=9 ")) == expected);
        QCOMPARE(ServerTimeouts().callDeadlineMs, 20000);
        // Addresses that hold a password are kept off the command line.
        for (const auto& [address, holds] :
             {std::pair{"postgresql://owner:secret@db.shop/warehouse", true},
              {"postgresql://owner@db.shop/warehouse", false},
              {"postgresql:///warehouse?password=secret", true},
              {"host=db.shop dbname=warehouse password=secret", true},
              {"host=db.shop dbname=warehouse user=owner", false}})
            QVERIFY2(addressHoldsPassword(QString::fromUtf8(address)) == holds, address);

        TestEnvironment env;
        const QStringList settings = {
            env.value(QStringLiteral("select current_setting('statement_timeout') as s")),
            env.value(
                QStringLiteral("select current_setting('idle_in_transaction_session_timeout') "
                               "as s")),
            env.value(QStringLiteral("select current_setting('lock_timeout') as s"))};
        QCOMPARE(settings, (QStringList{QStringLiteral("15s"), QStringLiteral("10s"),
                                        QStringLiteral("15s")}));
    }

    // An operator role as tarnel-makedb --grant gives it: every action of the windows works, and
    // no table can be dropped, changed or added.
    void operatorRole()
    {
        setServerTimeouts(quickTimeouts());
        TestEnvironment env;
        const QString role = QStringLiteral("operator_%1").arg(QCoreApplication::applicationPid());
        QVERIFY(
            env.db().ExecuteSql(QStringLiteral("create role ") + role + QStringLiteral(" login")));
        QCOMPARE(grantOperatorRole(env.serverAddress(), role), QString());
        // A table the owner adds later is covered as well.
        QVERIFY(env.db().ExecuteSql(QStringLiteral("create table 盘点记录 (入库单号 text)")));
        addStockAndSale(env, true);

        // Every table (the ten, the minimum stocks and the one added above): reading and writing
        // rows, nothing else. Given as the number of tables and those with other rights.
        const QString rights = env.value(
            QStringLiteral("select count(*) || ':' || coalesce(string_agg(tablename, ',') filter ("
                           "where not (has_table_privilege(r, t, 'select') and "
                           "has_table_privilege(r, t, 'insert') and has_table_privilege(r, t, "
                           "'update') and has_table_privilege(r, t, 'delete')) or "
                           "has_table_privilege(r, t, 'truncate,references,trigger')), '') as s "
                           "from (select tablename, format('%I', tablename) as t from pg_tables "
                           "where schemaname = current_schema()) as tables, "
                           "(select cast(? as text) as r) as who"),
            {role});
        QCOMPARE(rights, QStringLiteral("12:"));

        QString operatorAddress = env.serverAddress();
        operatorAddress.replace(QStringLiteral("user=tarnel"), QStringLiteral("user=") + role);
        {
            Counter counter(operatorAddress);
            QVERIFY(counter.opened);
            Database& db = counter.context->database();
            // The movements and returns, as the windows run them.
            QCOMPARE(counter.sell(QStringLiteral("rk1"), 2), StockReductionOutcome::Done);
            QVERIFY(counter.giveBack(QStringLiteral("xs1"), QStringLiteral("rk1"),
                                     QStringLiteral("1")));
            // Stock-in, accounts, the record details' clearing and the product deletion: rows only.
            QVERIFY(db.ExecuteSql(QStringLiteral("insert into 入库管理模块(入库单号) values(?)"),
                                  {QStringLiteral("rk2")}));
            QVERIFY(db.ExecuteSql(
                QStringLiteral("update 用户登录模块 set 密码=? where 用户名=? "),
                {QStringLiteral("21232f297a57a5a743894a0e4a801fc3"), QStringLiteral("admin")}));
            QVERIFY(db.ExecuteSql(QStringLiteral("delete * from 问题处理模块")));
            QVERIFY(db.ExecuteSql(QStringLiteral("select count(*) from 盘点记录")));
            {
                Transaction deletion(db, TransactionMode::Immediate);
                QVERIFY(
                    db.ExecuteSql(QStringLiteral("delete * from 总数据库模块 where 入库单号=? "),
                                  {QStringLiteral("rk1")}));
                QVERIFY(deletion.commit());
            }
            for (const char* refused :
                 {"drop table 销售管理模块", "alter table 总数据库模块 add column x text",
                  "create table 其他 (x text)", "truncate 入库管理模块"}) {
                QVERIFY2(!db.ExecuteSql(QString::fromUtf8(refused)), refused);
                QVERIFY(db.lastError().contains(QStringLiteral("must be owner")) ||
                        db.lastError().contains(QStringLiteral("permission denied")));
            }
            QVERIFY(counter.dialogs.pending() == 0);
        }
        QVERIFY(env.db().ExecuteSql(QStringLiteral("drop owned by ") + role));
        QVERIFY(env.db().ExecuteSql(QStringLiteral("drop role ") + role));
    }

    // "删除产品" takes the writers' lock of the movements: while another counter's sale holds it,
    // the lot stays (the deletion fails after the lock time-out), and it goes once the sale has
    // ended.
    void productDeletionWaitsForSales()
    {
        TestEnvironment env;
        addStockAndSale(env, false);
        Counter other(env.serverAddress());
        auto sale =
            std::make_unique<Transaction>(other.context->database(), TransactionMode::Immediate);
        QVERIFY(sale->isActive());
        MainWindow window(env.context());
        ReportList* stock = window.findChild<ReportList*>(QStringLiteral("超级列表框主"));
        env.context().refreshMainWindow();
        env.db().setBusyTimeout(300);
        for (const bool saleRunning : {true, false}) {
            if (!saleRunning)
                sale.reset();
            env.dialogs().clear();
            env.dialogs().answerMessage(MessageAnswer::Yes);
            env.dialogs().answerMessage();
            stock->setCurrentRow(0);
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("按钮_删除")),
                              Qt::LeftButton);
            QCOMPARE(env.dialogs().texts().value(1),
                     saleRunning ? QStringLiteral("删除产品失败") : QStringLiteral("删除产品成功"));
            QCOMPARE(env.count(QStringLiteral("总数据库模块")), saleRunning ? 1 : 0);
        }
    }
};

QTEST_MAIN(TestBadNetwork)
#include "test_badnetwork.moc"
