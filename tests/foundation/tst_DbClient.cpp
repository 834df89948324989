// The database layer against a real diary made from the project's schema.

#include "DiaryDatabase.h"
#include "TestDiary.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

#include <unistd.h>

// Tests the database client classes against real diaries made from the project's schema, mostly
// one fresh TTestDiary per test, so every test starts from empty tables. A query is used in a
// fixed order: Add builds the statement text, the Set calls bind named parameters, then Open runs
// a select and ExecSQL anything else. After that the Field calls read the current row and Next
// moves on until Eof, and Clear comes before new text. The helpers count and insertSession wrap
// that pattern. bothWays gives data-driven tests an extra select column, so the same rows are read
// through the engine's buffers and through the driver. The metatype declaration lets
// TDbOpenFailure serve as a column in the connect-failure data table.
Q_DECLARE_METATYPE(TDbOpenFailure)

class tst_DbClient : public QObject
{
    Q_OBJECT

private:
    // Returns the single value of a count(*) select. The table name is pasted into the text rather
    // than bound, since a parameter cannot stand for a table name.
    static int count(TDbConnection &connection, const QString &table)
    {
        TDbQuery query(connection);
        query.Add(QStringLiteral("select count(*) from ") + table);
        query.Open();
        return int(query.FieldAsInteger(0));
    }

    // Inserts one TrainingSession row with a fixed date, activity RUN and weather -1, and only
    // number and place varying. A clashing number makes ExecSQL throw EDbClientError, which
    // rollbackLeavesNothingBehind relies on. A QCOMPARE failure here returns only from this
    // helper; the calling test still records it.
    static void insertSession(TDbConnection &connection, int nr, const QString &place)
    {
        TDbQuery query(connection);
        query.Add(QStringLiteral("insert into TrainingSession"));
        query.Add(QStringLiteral("(SessionNr, SessionDate, SessionActivity, SessionPlace, SessionWeather)"));
        query.Add(QStringLiteral("values(:snr, :sdate, :sact, :splace, :swea)"));
        query.SetInteger(QStringLiteral("snr"), nr);
        query.SetDate(QStringLiteral("sdate"), QDate(2024, 5, 17));
        query.SetText(QStringLiteral("sact"), QStringLiteral("RUN"));
        query.SetText(QStringLiteral("splace"), place);
        query.SetInteger(QStringLiteral("swea"), -1);
        query.ExecSQL();
        QCOMPARE(query.RowsAffected(), 1);
    }

    // Rows read from the engine's buffers, and through the driver: the
    // same columns with the session's text object added.
    static void bothWays()
    {
        // The suffix is pasted straight after the last selected column, so a non-empty one must
        // begin with a comma; the empty row leaves the select free of text objects.
        QTest::addColumn<QString>("extra");
        QTest::newRow("engine's buffers") << "";
        QTest::newRow("driver") << ", SessionComment";
    }

private slots:
    // Three rows 1..3: the update matches SessionNr >= 2, so 2 rows; deleting 99 matches none;
    // deleting 3 matches one, leaving rows 1 and 2.
    void rowsAffectedByInsertUpdateDelete()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        for (int nr = 1; nr <= 3; ++nr)
            insertSession(db, nr, QStringLiteral("Slottsskogen"));

        TDbQuery query(db);
        query.Add(QStringLiteral("update TrainingSession set"));
        query.Add(QStringLiteral("SessionPlace = :splace"));
        query.Add(QStringLiteral("where SessionNr >= :snr"));
        query.SetText(QStringLiteral("splace"), QStringLiteral("Delsjön"));
        query.SetInteger(QStringLiteral("snr"), 2);
        query.ExecSQL();
        QCOMPARE(query.RowsAffected(), 2);

        // Clear is needed because Add appends; without it the delete text would be added to the
        // update.
        query.Clear();
        query.Add(QStringLiteral("delete from TrainingSession"));
        query.Add(QStringLiteral("where SessionNr = :snr"));
        query.SetInteger(QStringLiteral("snr"), 99);
        query.ExecSQL();
        QCOMPARE(query.RowsAffected(), 0);

        // Only the parameter changes, so the same delete text runs again, now matching row 3.
        query.SetInteger(QStringLiteral("snr"), 3);
        query.ExecSQL();
        QCOMPARE(query.RowsAffected(), 1);
        QCOMPARE(count(db, QStringLiteral("TrainingSession")), 2);
    }

    void valuesReadBackAsText()
    {
        // Swedish text, dates, nulls and decimals read back the same
        // whatever the locale of the desktop.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The German default locale writes decimals with a comma, so the "80.00" and "-12.50"
        // checks below show FieldAsText does not follow the default locale.
        TTestDiary diary;
        auto &db = diary.Connection();
        TDbQuery query(db);
        query.Add(QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionPlace, SessionWeight,"));
        query.Add(QStringLiteral("SessionTemperature, SessionWind, SessionComment)"));
        // SessionWind is written as a literal null so that FieldIsNull and the empty text of a
        // null can be checked.
        query.Add(QStringLiteral("values(:snr, :sdate, :splace, :swei, :stemp, null, :scom)"));
        query.SetInteger(QStringLiteral("snr"), 7);
        query.SetDate(QStringLiteral("sdate"), QDate(2008, 2, 29));
        query.SetText(QStringLiteral("splace"), QStringLiteral("Åre – Östersund"));
        // The whole number 80 reads back as "80.00": the text keeps two places, as
        // decimalsKeepTwoPlaces checks row by row.
        query.SetFloat(QStringLiteral("swei"), 80);
        query.SetFloat(QStringLiteral("stemp"), -12.5);
        query.SetText(QStringLiteral("scom"), QStringLiteral("Första raden\r\nandra raden"));
        query.ExecSQL();

        query.Clear();
        query.Add(QStringLiteral("select * from TrainingSession where SessionNr = :snr"));
        query.SetInteger(QStringLiteral("snr"), 7);
        query.Open();
        QVERIFY(!query.Eof());
        QCOMPARE(query.FieldAsText(QStringLiteral("SessionWeight")), QStringLiteral("80.00"));
        QCOMPARE(query.FieldAsText(QStringLiteral("SessionTemperature")), QStringLiteral("-12.50"));
        QCOMPARE(query.FieldAsFloat(QStringLiteral("SessionTemperature")), -12.5);
        QCOMPARE(query.FieldAsText(QStringLiteral("SessionDate")), QStringLiteral("2008-02-29"));
        // The lower-case name finds SessionPlace, so field lookup by name ignores case.
        QCOMPARE(query.FieldAsText(QStringLiteral("sessionplace")), QStringLiteral("Åre – Östersund"));
        // The CR LF pair inside the comment survives the round trip unchanged.
        QCOMPARE(query.FieldAsText(QStringLiteral("SessionComment")), QStringLiteral("Första raden\r\nandra raden"));
        QVERIFY(query.FieldIsNull(QStringLiteral("SessionWind")));
        // A null field reads as a null QString, not as "0" or "null".
        QCOMPARE(query.FieldAsText(QStringLiteral("SessionWind")), QString());
        QCOMPARE(query.FieldAsInteger(QStringLiteral("SessionNr")), 7);
        // Only row 7 exists, so one Next reaches Eof, and any field read after that throws.
        query.Next();
        QVERIFY(query.Eof());
        QVERIFY_THROWS_EXCEPTION(EDbClientError, query.FieldAsText(0));
        QLocale::setDefault(QLocale::c());
    }

    // Each row writes a double into Running.Duration and expects this text back. For example 45.3
    // is held as 45.2999… in binary, yet must read "45.30", so the conversion rounds rather than
    // cuts off.
    void decimalsKeepTwoPlaces_data()
    {
        QTest::addColumn<double>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("whole") << 80.0 << "80.00";
        QTest::newRow("one decimal") << 12.5 << "12.50";
        QTest::newRow("duration 45.30") << 45.3 << "45.30";
        QTest::newRow("duration 65.59") << 65.59 << "65.59";
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("large") << 99999.99 << "99999.99";
    }

    // A fresh diary per row keeps Running empty, so the fixed Nr 1 never clashes between rows.
    void decimalsKeepTwoPlaces()
    {
        QFETCH(double, written);
        QFETCH(QString, read);
        TTestDiary diary;
        TDbQuery query(diary.Connection());
        query.Add(QStringLiteral("insert into Running (Nr, Duration) values(1, :dur)"));
        query.SetFloat(QStringLiteral("dur"), written);
        query.ExecSQL();
        query.Clear();
        query.Add(QStringLiteral("select Duration from Running"));
        query.Open();
        QCOMPARE(query.FieldAsText(0), read);
    }

    // A result without text objects is read from the engine's own buffers,
    // one with them through the driver. Each kind of column reads alike both
    // ways; the second select adds a text object to take the driver's way.
    void everyKindOfColumnReadsAlikeBothWays_data()
    {
        // expression is selected as column V, and text is what V must read as.
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("padded"); // a char column: the text is padded with blanks
        QTest::newRow("decimal") << "cast(80 as numeric(18,2))" << "80.00" << false;
        QTest::newRow("negative fraction") << "cast(-0.05 as numeric(18,2))" << "-0.05" << false;
        QTest::newRow("negative decimal") << "cast(-12.5 as numeric(18,2))" << "-12.50" << false;
        QTest::newRow("zero decimal") << "cast(0 as numeric(18,2))" << "0.00" << false;
        QTest::newRow("large decimal") << "cast(123456789012.34 as numeric(18,2))" << "123456789012.34" << false;
        QTest::newRow("four places in an integer") << "cast(-12.3456 as numeric(9,4))" << "-12.3456" << false;
        QTest::newRow("one place in a smallint") << "cast(3.5 as numeric(4,1))" << "3.5" << false;
        QTest::newRow("smallint") << "cast(-7 as smallint)" << "-7" << false;
        QTest::newRow("integer") << "cast(2147483647 as integer)" << "2147483647" << false;
        QTest::newRow("bigint") << "cast(-9007199254740993 as bigint)" << "-9007199254740993" << false;
        // The double rows must read as "0.1" and "0.5", not with every binary digit printed.
        QTest::newRow("double") << "cast(0.1 as double precision)" << "0.1" << false;
        QTest::newRow("float") << "cast(0.5 as float)" << "0.5" << false;
        QTest::newRow("date") << "date '2008-02-29'" << "2008-02-29" << false;
        QTest::newRow("the engine's day zero") << "date '1858-11-17'" << "1858-11-17" << false;
        QTest::newRow("first date") << "date '0001-01-01'" << "0001-01-01" << false;
        QTest::newRow("last date") << "date '9999-12-31'" << "9999-12-31" << false;
        QTest::newRow("timestamp") << "timestamp '2024-05-17 06:30:15'" << "2024-05-17 06:30:15" << false;
        QTest::newRow("time") << "time '23:59:58'" << "23:59:58" << false;
        QTest::newRow("varchar") << "cast('Åre – Östersund' as varchar(40))" << "Åre – Östersund" << false;
        QTest::newRow("empty varchar") << "cast('' as varchar(10))" << "" << false;
        // char(5) pads "Åre" with blanks. Only the comparison with the expected text trims; the
        // two query paths must still agree on the padded text.
        QTest::newRow("char") << "cast('Åre' as char(5))" << "Åre" << true;
        QTest::newRow("boolean") << "true" << "true" << false;
        // Null rows expect empty text, and the null check below recognises them by their
        // "cast(null" prefix.
        QTest::newRow("null decimal") << "cast(null as numeric(18,2))" << "" << false;
        QTest::newRow("null date") << "cast(null as date)" << "" << false;
        QTest::newRow("null varchar") << "cast(null as varchar(10))" << "" << false;
        QTest::newRow("null integer") << "cast(null as integer)" << "" << false;
    }

    void everyKindOfColumnReadsAlikeBothWays()
    {
        QFETCH(QString, expression);
        QFETCH(QString, text);
        QFETCH(bool, padded);
        TTestDiary diary;
        TDbQuery direct(diary.Connection());
        // The select yields exactly one row, as the Next and Eof checks at the end require.
        direct.Add(QStringLiteral("select ") + expression + QStringLiteral(" as V from rdb$database"));
        direct.Open();
        TDbQuery driver(diary.Connection());
        // Column B is a text object, so this result is read through the driver while direct uses
        // the engine's buffers.
        driver.Add(QStringLiteral("select ") + expression + QStringLiteral(" as V, cast('x' as blob sub_type text) as B from rdb$database"));
        driver.Open();
        QVERIFY(!direct.Eof() && !driver.Eof());

        const QString read = direct.FieldAsText(QStringLiteral("V"));
        QCOMPARE(read, driver.FieldAsText(QStringLiteral("V")));
        QCOMPARE(padded ? read.trimmed() : read, text);
        QCOMPARE(direct.FieldIsNull(0), driver.FieldIsNull(0));
        QCOMPARE(direct.FieldIsNull(0), expression.startsWith(QStringLiteral("cast(null")));
        // Both paths must report the same scale, e.g. 2 for numeric(18,2) and 4 for numeric(9,4).
        QCOMPARE(direct.FieldScale(0), driver.FieldScale(0));
        QCOMPARE(driver.FieldAsText(QStringLiteral("B")), QStringLiteral("x"));
        // Numbers: the same value, or refused alike.
        const auto both = [&](auto read) {
            std::optional<double> fromDirect, fromDriver;
            try {
                fromDirect = double(read(direct));
            } catch (const EDbClientError &) {
            }
            try {
                fromDriver = double(read(driver));
            } catch (const EDbClientError &) {
            }
            QCOMPARE(fromDirect, fromDriver);
        };
        both([](TDbQuery &query) { return query.FieldAsFloat(0); });
        both([](TDbQuery &query) { return query.FieldAsInteger(0); });

        // After the single row both queries stand at Eof, and every field read on the direct one
        // must throw.
        direct.Next();
        driver.Next();
        QVERIFY(direct.Eof() && driver.Eof());
        QVERIFY_THROWS_EXCEPTION(EDbClientError, direct.FieldAsText(0));
        QVERIFY_THROWS_EXCEPTION(EDbClientError, direct.FieldIsNull(0));
        QVERIFY_THROWS_EXCEPTION(EDbClientError, direct.FieldAsInteger(0));
    }

    // A row the engine fails to give, after others it gave, raises the
    // engine's message either way, and the connection goes on.
    void aRowThatFailsHalfwayRaisesTheEngineMessage_data() { bothWays(); }

    // Six rows give Q = 10 / (4 - SessionNr): 3, 5 and 10 for rows 1 to 3, then a division by zero
    // at row 4.
    void aRowThatFailsHalfwayRaisesTheEngineMessage()
    {
        QFETCH(QString, extra);
        TTestDiary diary;
        auto &db = diary.Connection();
        for (int nr = 1; nr <= 6; ++nr)
            insertSession(db, nr, QStringLiteral("Slottsskogen"));
        TDbQuery query(db);
        query.Add(QStringLiteral("select SessionNr, 10 / (4 - SessionNr) as Q") + extra);
        // Read along the key, so that the rows come one by one as computed.
        query.Add(QStringLiteral("from TrainingSession plan (TrainingSession order PK_TrainingSession) order by SessionNr"));
        // The failure surfaces from Next when row 4 is fetched, after rows 1 to 3 were already
        // read.
        query.Open();
        QList<qint64> read;
        try {
            for (; !query.Eof(); query.Next())
                read.append(query.FieldAsInteger(QStringLiteral("SessionNr")));
            // Reached only if the loop ends without an exception, i.e. the engine delivered every
            // row.
            QFAIL("the fourth row should have failed");
        } catch (const EDbClientError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("divide by zero"), Qt::CaseInsensitive), qPrintable(e.Message()));
            QVERIFY(!e.DatabaseText().isEmpty());
        }
        QCOMPARE(read, (QList<qint64>{1, 2, 3}));
        // Closing the failed query and then counting on the same connection shows the connection
        // still works and the select changed nothing.
        query.Close();
        QCOMPARE(count(db, QStringLiteral("TrainingSession")), 6);
    }

    // A select run again with other parameters reads the new rows, through
    // the engine's buffers and through the driver alike; a changed text is
    // prepared anew, and a statement that outlived its transaction still
    // reads what the current one sees.
    void selectsRunAgainWithOtherParameters_data() { bothWays(); }

    // Rows 1 to 3 carry the places "Plats 1" to "Plats 3".
    void selectsRunAgainWithOtherParameters()
    {
        QFETCH(QString, extra);
        TTestDiary diary;
        auto &db = diary.Connection();
        for (int nr = 1; nr <= 3; ++nr)
            insertSession(db, nr, QStringLiteral("Plats %1").arg(nr));
        TDbQuery query(db);
        // Rebinds snr and runs the select again. It returns the place of the first row, "-" for no
        // row, or "more than one row" if a second row follows.
        const auto placeOf = [&query](int nr) {
            query.SetInteger(QStringLiteral("snr"), nr);
            query.Reopen();
            const QString place = query.Eof() ? QStringLiteral("-") : query.FieldAsText(QStringLiteral("SessionPlace"));
            query.Next();
            return query.Eof() ? place : QStringLiteral("more than one row");
        };
        query.Add(QStringLiteral("select SessionNr, SessionPlace") + extra + QStringLiteral(" from TrainingSession where SessionNr = :snr"));
        QCOMPARE(placeOf(2), QStringLiteral("Plats 2"));
        QCOMPARE(placeOf(3), QStringLiteral("Plats 3"));
        QCOMPARE(placeOf(99), QStringLiteral("-"));
        // placeOf must also work after Close, since Reopen runs a closed query too.
        query.Close();
        QCOMPARE(placeOf(1), QStringLiteral("Plats 1"));

        // The changed text (> instead of =) must be prepared anew; with snr 1, rows 2 and 3 match.
        query.Clear();
        query.Add(QStringLiteral("select SessionNr, SessionPlace") + extra + QStringLiteral(" from TrainingSession where SessionNr > :snr"));
        query.SetInteger(QStringLiteral("snr"), 1);
        query.Reopen();
        QCOMPARE(query.FieldAsInteger(0), 2);

        // Within a transaction the statement is run again as prepared, and
        // sees what the transaction wrote.
        db.StartTransaction();
        // With > 0 all three rows match; with > 2 only row 3 does.
        QCOMPARE(placeOf(0), QStringLiteral("more than one row"));
        QCOMPARE(placeOf(2), QStringLiteral("Plats 3"));
        // Row 4, written by this open transaction, is visible to the same statement at once.
        insertSession(db, 4, QStringLiteral("Fyra"));
        QCOMPARE(placeOf(3), QStringLiteral("Fyra"));
        db.Commit();
        // The next transaction sees its own writes too.
        db.StartTransaction();
        // Row 7 is seen inside its transaction and gone after the rollback, while row 4 committed
        // earlier stays, leaving 4 rows.
        insertSession(db, 7, QStringLiteral("Ny"));
        QCOMPARE(placeOf(6), QStringLiteral("Ny"));
        db.Rollback();
        QCOMPARE(placeOf(6), QStringLiteral("-"));
        QCOMPARE(placeOf(3), QStringLiteral("Fyra"));
        QCOMPARE(count(db, QStringLiteral("TrainingSession")), 4);
    }

    // Row 1 is written before the transaction starts and must survive its rollback.
    void rollbackLeavesNothingBehind()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        insertSession(db, 1, QStringLiteral("kept"));

        db.StartTransaction();
        QVERIFY(db.InTransaction());
        insertSession(db, 2, QStringLiteral("gone"));
        TDbQuery query(db);
        // The Running row is written as literal text, without parameters, inside the same
        // transaction.
        query.Add(QStringLiteral("insert into Running (Nr, Duration, Distance, Comment) values(2, 45.30, 10, ' ')"));
        query.ExecSQL();
        // A second row with the same key fails inside the transaction ...
        QVERIFY_THROWS_EXCEPTION(EDbClientError, insertSession(db, 2, QStringLiteral("duplicate")));
        QVERIFY(db.InTransaction());
        // ... and the rollback takes back everything the transaction wrote.
        db.Rollback();
        QVERIFY(!db.InTransaction());
        QCOMPARE(count(db, QStringLiteral("TrainingSession")), 1);
        QCOMPARE(count(db, QStringLiteral("Running")), 0);
    }

    // The first guard commits explicitly before leaving its scope, so row 1 is kept.
    void commitKeepsAndGuardRollsBack()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        {
            TDbTransactionGuard transaction(db);
            insertSession(db, 1, QStringLiteral("committed"));
            transaction.Commit();
        }
        try {
            // This guard is destroyed while the exception unwinds without Commit being called; the
            // checks below show row 2 was rolled back and no transaction is left open.
            TDbTransactionGuard transaction(db);
            insertSession(db, 2, QStringLiteral("unwound"));
            throw EException(QStringLiteral("the entry could not be completed"));
        } catch (const EException &) {
        }
        QVERIFY(!db.InTransaction());
        QCOMPARE(count(db, QStringLiteral("TrainingSession")), 1);

        // A disconnect drops an open transaction; what it wrote is not kept.
        db.StartTransaction();
        insertSession(db, 3, QStringLiteral("lost at close"));
        // Closing with an open transaction drops it, so row 3 is gone after reopening and the
        // count stays 1.
        db.Close();
        QVERIFY(!db.InTransaction());
        db.Open();
        QCOMPARE(count(db, QStringLiteral("TrainingSession")), 1);
    }

    // Commit or Rollback with no transaction, and a second StartTransaction while one is open,
    // each throw. The last Rollback ends the one transaction that was opened.
    void transactionMisuseIsReported()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        QVERIFY_THROWS_EXCEPTION(EDbClientError, db.Commit());
        QVERIFY_THROWS_EXCEPTION(EDbClientError, db.Rollback());
        db.StartTransaction();
        QVERIFY_THROWS_EXCEPTION(EDbClientError, db.StartTransaction());
        db.Rollback();
    }

    void failingStatementsRaiseTheClientError_data()
    {
        // select chooses Open or ExecSQL, and engineSays is a piece of the engine's message,
        // matched ignoring case.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("engineSays");
        QTest::newRow("unknown table") << "select * from NoSuchTable" << true << "NOSUCHTABLE";
        QTest::newRow("unknown column") << "select NoSuchColumn from TrainingSession" << true << "NOSUCHCOLUMN";
        QTest::newRow("syntax") << "update TrainingSession sett x = 1" << false << "Token unknown";
        QTest::newRow("text into integer") << "insert into TrainingSession (SessionNr) values('tio')" << false << "conversion error";
        QTest::newRow("missing key") << "insert into TrainingSession (SessionPlace) values('x')" << false << "SESSIONNR";
    }

    void failingStatementsRaiseTheClientError()
    {
        QFETCH(QString, statement);
        QFETCH(bool, select);
        QFETCH(QString, engineSays);
        TTestDiary diary;
        TDbQuery query(diary.Connection());
        query.Add(statement);
        try {
            if (select)
                query.Open();
            else
                query.ExecSQL();
            QFAIL("the statement should have failed");
        } catch (const EDbClientError &e) {
            QVERIFY2(e.Message().contains(engineSays, Qt::CaseInsensitive), qPrintable(e.Message()));
            QVERIFY(!e.DatabaseText().isEmpty());
        }
        // A failed Open or ExecSQL leaves the query inactive.
        QVERIFY(!query.Active());
        // The connection stays usable after the failure.
        QCOMPARE(count(diary.Connection(), QStringLiteral("TrainingSession")), 0);
    }

    // A field read before any Open throws. On an empty table Open lands straight on Eof, so an
    // unknown name and even index 0 throw.
    void fieldsThatDoNotExist()
    {
        TTestDiary diary;
        TDbQuery query(diary.Connection());
        QVERIFY_THROWS_EXCEPTION(EDbClientError, query.FieldAsText(QStringLiteral("SessionNr")));
        query.Add(QStringLiteral("select SessionNr from TrainingSession"));
        query.Open();
        QVERIFY(query.Eof());
        QVERIFY_THROWS_EXCEPTION(EDbClientError, query.FieldIndex(QStringLiteral("NoSuchField")));
        QVERIFY_THROWS_EXCEPTION(EDbClientError, query.FieldAsText(0));
    }

    // Every way a connect fails carries the engine's message and says what
    // the cause is; a file that fails to open is left byte for byte as it
    // was.
    void failedConnectsCarryTheEngineMessage_data()
    {
        // kind chooses how the file is prepared; failure is the cause the error must report.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<TDbOpenFailure>("failure");
        QTest::newRow("missing file") << "missing" << TDbOpenFailure::Other;
        QTest::newRow("damaged file") << "damaged" << TDbOpenFailure::Damaged;
        QTest::newRow("no server") << "server" << TDbOpenFailure::Unreachable;
        QTest::newRow("empty name") << "empty" << TDbOpenFailure::Other;
        QTest::newRow("zero bytes") << "zero" << TDbOpenFailure::Damaged;
        QTest::newRow("diary cut short to its first pages") << "truncated" << TDbOpenFailure::Damaged;
        QTest::newRow("random bytes") << "random" << TDbOpenFailure::Damaged;
        QTest::newRow("open in another process") << "held" << TDbOpenFailure::InUse;
        QTest::newRow("file this user may not read") << "unreadable" << TDbOpenFailure::AccessDenied;
        QTest::newRow("file this user may not write") << "unwritable" << TDbOpenFailure::AccessDenied;
    }

    void failedConnectsCarryTheEngineMessage()
    {
        QFETCH(QString, kind);
        QFETCH(TDbOpenFailure, failure);
        // Only the two permission rows are skipped for root; every other row still runs.
        if ((kind == QLatin1String("unreadable") || kind == QLatin1String("unwritable")) && ::geteuid() == 0)
            QSKIP("Run as root: file permissions do not keep root out, so the engine opens the file anyway.");
        QTemporaryDir dir;
        QString name;
        // The file lies in a temporary directory that QTemporaryDir removes when the test returns.
        const QString path = dir.path() + QStringLiteral("/Corvale1.gdb");
        // A QVERIFY or QCOMPARE failure inside this lambda returns only from the lambda.
        auto write = [&path](const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        };
        // held lives until the test returns, so it keeps the diary held for the whole connect
        // attempt.
        std::unique_ptr<THeldDiary> held;
        if (kind == QLatin1String("missing")) {
            name = path;
        } else if (kind == QLatin1String("damaged")) {
            name = path;
            // 64 KiB of the same byte, which is not a diary.
            write(QByteArray(64 * 1024, 'x'));
        } else if (kind == QLatin1String("server")) {
            // Nothing listens on this port of the loopback interface.
            name = QStringLiteral("127.0.0.1/1:") + path;
        } else if (kind == QLatin1String("empty")) {
            name = QString();
        } else if (kind == QLatin1String("zero")) {
            name = path;
            write(QByteArray());
        } else if (kind == QLatin1String("random")) {
            name = path;
            // The fixed seed makes every run write the same 256 KiB.
            QByteArray bytes(256 * 1024, Qt::Uninitialized);
            QRandomGenerator generator(14);
            for (char &c : bytes)
                c = char(generator.bounded(256));
            write(bytes);
        } else {
            // The truncated, held and permission rows all start from a real diary made from the
            // schema and then change it.
            name = path;
            DiaryDatabase::Create(path, QStringLiteral(TERNVALL_SCHEMA_FILE));
            if (kind == QLatin1String("truncated"))
                QVERIFY(QFile::resize(path, 64 * 1024));
            else if (kind == QLatin1String("held"))
                held = std::make_unique<THeldDiary>(path);
            else if (kind == QLatin1String("unreadable"))
                QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            else if (kind == QLatin1String("unwritable"))
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        }
        // before stays null when no file was read, as for a missing file, an empty name or the
        // server row. The byte comparison after the connect is then skipped.
        QByteArray before;
        if (QFileInfo(path).isFile() && kind != QLatin1String("unreadable")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            before = file.readAll();
        }

        // Each kind gets its own connection name.
        TDbConnection connection(QStringLiteral("failing-") + kind);
        connection.SetDatabaseName(name);
        // Assigning replaces the whole parameter list of NAME=VALUE strings.
        connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
        try {
            connection.Open();
            QFAIL("the connection should have failed");
        } catch (const EDbClientError &e) {
            // The engine's text must be non-empty and included in the message, and the cause must
            // match the row's expected failure.
            QVERIFY2(!e.DatabaseText().trimmed().isEmpty(), qPrintable(e.Message()));
            QVERIFY(e.Message().contains(e.DatabaseText().trimmed()));
            QVERIFY2(e.OpenFailure() == failure, qPrintable(e.Message()));
        }
        QVERIFY(!connection.Connected());
        // The connect attempt must leave the file exactly as it was before.
        if (!before.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == before);
        }
    }

    // A number read in a transaction of its own that cannot write: it sees
    // what is committed, leaves the default transaction alone and refuses
    // any change.
    void readOnlyNumbers()
    {
        // ReadOnlyNumber runs apart from the default transaction. max over no rows reads as 0, and
        // inside the open transaction it still counts 1 because row 2 is not yet committed.
        TTestDiary diary;
        auto &db = diary.Connection();
        insertSession(db, 1, QStringLiteral("Slottsskogen"));
        QCOMPARE(db.ReadOnlyNumber(QStringLiteral("select count(*) from TrainingSession")), 1);
        QCOMPARE(db.ReadOnlyNumber(QStringLiteral("select max(SessionNr) from TrainingSession where SessionNr > 5")), 0);
        db.StartTransaction();
        insertSession(db, 2, QStringLiteral("Delsjön"));
        QCOMPARE(db.ReadOnlyNumber(QStringLiteral("select count(*) from TrainingSession")), 1);
        // The read-only call leaves the default transaction open.
        QVERIFY(db.InTransaction());
        db.Commit();
        QCOMPARE(db.ReadOnlyNumber(QStringLiteral("select count(*) from TrainingSession")), 2);
        // A delete is refused and an unknown table throws; the count of 2 afterwards confirms
        // nothing was deleted.
        QVERIFY_THROWS_EXCEPTION(EDbClientError, db.ReadOnlyNumber(QStringLiteral("delete from TrainingSession")));
        QVERIFY_THROWS_EXCEPTION(EDbClientError, db.ReadOnlyNumber(QStringLiteral("select count(*) from NoSuchTable")));
        QCOMPARE(count(db, QStringLiteral("TrainingSession")), 2);
        db.Close();
        // With the connection closed, ReadOnlyNumber throws too.
        QVERIFY_THROWS_EXCEPTION(EDbClientError, db.ReadOnlyNumber(QStringLiteral("select count(*) from TrainingSession")));
    }

    void queriesNeedAConnection()
    {
        // The query is built while the connection is open; Open after Close must throw rather than
        // reconnect.
        TTestDiary diary;
        TDbQuery query(diary.Connection());
        diary.Connection().Close();
        query.Add(QStringLiteral("select * from TrainingSession"));
        QVERIFY_THROWS_EXCEPTION(EDbClientError, query.Open());
    }
};

// Runs the test slots in order under a QCoreApplication; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_DbClient)
#include "tst_DbClient.moc"
