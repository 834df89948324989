/*
 * Builds SQL statements line by line in a query's buffer and binds every value as a parameter.
 * Each public function checks the query pointer, appends its lines, then converts the value text
 * with convertValue and binds it with bindConverted. Errors from binding in AddSetClause and
 * AddFilter go through raiseWithColumn, which adds the column name and keeps the error's class.
 * NewKey makes sure the key's generator exists, creating it if needed. It then draws a number from
 * the generator and moves it past the table's highest key.
 */
#include "foundation/DbMisc.h"

#include "foundation/PGUtils.h"

#include <QSqlQuery>
#include <QVariant>

namespace DbMisc
{
namespace
{
// Shown in a refusal message in place of an empty value, so the message still names something
// between its brackets.
const QString emptyValueText = QStringLiteral("<Empty>");

// Called first by each function here that takes a query pointer, before anything is added or
// bound.
void checkQuery(const TDbQuery *query)
{
    if (!query)
        throw EDbMiscError(QStringLiteral("Query är nil"));
}

// Returned rather than thrown, so callers write throw refusedValue(...). For param "amount" and
// value "abc" the message reads "Parameter amount tillåter ej detta värde (abc)".
EDbMiscErrorInvalidValue refusedValue(const QString &param, const QString &value)
{
    return EDbMiscErrorInvalidValue(QStringLiteral("Parameter %1 tillåter ej detta värde (%2)").arg(param, value));
}

// The value converted for binding. A failed conversion is always reported
// as a refused value naming the parameter and the text.
QVariant convertValue(const QString &param, int kind, const QString &value)
{
    // Only EConvertError from the utility parsers is caught and turned into a refused value. The
    // refusal thrown for a bad flag is not an EConvertError, so it passes through unchanged.
    try {
        switch (kind) {
        case vkText:
            return QVariant(value);
        case vkDecimal:
            return QVariant(TTulloUtilNumeric::StrToFloat(value));
        case vkInteger:
            return QVariant(qint64(TTulloUtilNumeric::StrToInt(value)));
        case vkDate:
            return QVariant(TTulloUtilTimeDate::StrToDate(value));
        case vkFlag: {
            // A flag is stored as 0 or 1; any other number would read back
            // as false and so is no flag.
            const int flag = TTulloUtilNumeric::StrToInt(value);
            if (flag != 0 && flag != 1)
                throw refusedValue(param, value);
            return QVariant(qint64(flag));
        }
        // A kind outside 0..4 leaves the switch and reaches the invalid-type error below.
        default:
            break;
        }
    } catch (const EConvertError &) {
        throw refusedValue(param, value);
    }
    throw EDbMiscErrorInvalidType(QStringLiteral("Ogiltig parameter typ för parameter %1").arg(param));
}

// The setter is chosen from the variant's stored type, not from the kind. A flag arrives as qint64
// and binds through SetInteger, and text falls to the default and binds through SetText.
void bindConverted(TDbQuery *query, const QString &param, const QVariant &converted)
{
    switch (converted.typeId()) {
    case QMetaType::Double:
        query->SetFloat(param, converted.toDouble());
        break;
    case QMetaType::LongLong:
        query->SetInteger(param, converted.toLongLong());
        break;
    case QMetaType::QDate:
        query->SetDate(param, converted.toDate());
        break;
    default:
        query->SetText(param, converted.toString());
        break;
    }
}

// The three like operators share one SQL operator; their wildcards come from likePattern. An
// unknown op throws with the column named.
QString sqlOperator(int op, const QString &column)
{
    switch (op) {
    case foContains:
    case foEndsWith:
    case foStartsWith:
        return QStringLiteral("like");
    case foEquals:
        return QStringLiteral("=");
    case foAtLeast:
        return QStringLiteral(">=");
    case foGreater:
        return QStringLiteral(">");
    case foAtMost:
        return QStringLiteral("<=");
    case foLess:
        return QStringLiteral("<");
    default:
        throw EDbMiscError(QStringLiteral("Ogiltig operatortyp. Kolumn: %1").arg(column));
    }
}

// For "ab", foContains gives "%ab%", foEndsWith "%ab" and foStartsWith "ab%". Every other operator
// returns the value untouched.
QString likePattern(int op, const QString &value)
{
    switch (op) {
    case foContains:
        return QLatin1Char('%') + value + QLatin1Char('%');
    case foEndsWith:
        return QLatin1Char('%') + value;
    case foStartsWith:
        return value + QLatin1Char('%');
    default:
        return value;
    }
}

// Raises the error again, of its own class, with the column named.
[[noreturn]] void raiseWithColumn(const EDbMiscError &error, const QString &column)
{
    // For example "Parameter p tillåter ej detta värde (x)" becomes "Parameter p tillåter ej detta
    // värde (x). Kolumn: name".
    const QString message = error.Message() + QStringLiteral(". Kolumn: %1").arg(column);
    // Each known subclass is tested in turn so callers can still catch by class. An error of none
    // of them is raised again as a plain EDbMiscError.
    if (dynamic_cast<const EDbMiscErrorInvalidValue *>(&error))
        throw EDbMiscErrorInvalidValue(message);
    if (dynamic_cast<const EDbMiscErrorInvalidType *>(&error))
        throw EDbMiscErrorInvalidType(message);
    if (dynamic_cast<const EDbMiscErrorNotActive *>(&error))
        throw EDbMiscErrorNotActive(message);
    throw EDbMiscError(message);
}
} // namespace

void AddLine(TDbQuery *query, const QString &line)
{
    checkQuery(query);
    query->Add(line);
}

void BindParam(TDbQuery *query, const QString &param, int kind, bool nullable, const QString &value)
{
    checkQuery(query);
    // A nullable column with an empty value never reaches here through AddValue or AddSetClause,
    // because both write null instead. A direct call like that is rejected as an internal misuse.
    if (value.isEmpty()) {
        if (nullable)
            throw EDbMiscError(QStringLiteral("Ogiltigt internt funktionsanrop"));
        if (kind != vkText)
            throw refusedValue(param, emptyValueText);
        // An empty value for a non-nullable text column is stored as a single blank. AddFilter's
        // "!" and "*" search for that same blank.
        query->SetText(param, QStringLiteral(" "));
        return;
    }
    bindConverted(query, param, convertValue(param, kind, value));
}

void AddValue(TDbQuery *query, const QString &param, int kind, const QString &separator, bool nullable,
              const QString &value)
{
    checkQuery(query);
    // An empty value for a non-nullable column goes on to BindParam. There it becomes " " for
    // text, or a refusal for any other kind.
    if (value.isEmpty() && nullable) {
        query->Add(QStringLiteral("null") + separator);
        return;
    }
    // The parameter line is added before binding. If BindParam throws, the line stays in the
    // buffer.
    query->Add(QLatin1Char(':') + param + separator);
    BindParam(query, param, kind, nullable, value);
}

void AddSetClause(TDbQuery *query, const QString &column, const QString &param, const QString &separator,
                  bool nullable, const QString &value, int kind)
{
    checkQuery(query);
    // The test trims, unlike BindParam's. So "  " in a nullable column becomes null, while in a
    // non-nullable text column it is bound as typed.
    if (nullable && value.trimmed().isEmpty()) {
        query->Add(column + QStringLiteral(" = null") + separator);
        return;
    }
    query->Add(column + QStringLiteral(" = :") + param + separator);
    try {
        BindParam(query, param, kind, nullable, value);
    } catch (const EDbMiscError &error) {
        raiseWithColumn(error, column);
    }
}

void AddFilter(TDbQuery *query, const QString &column, int op, bool nullable, const QString &value, int kind,
               const QString &param)
{
    checkQuery(query);
    // Text takes operators 0..3 and every other kind 3..7. A flag with foEquals passes this test
    // but is stopped by the kind check further down. Before that check, "!" and "*" can still
    // search a flag column.
    const bool operatorFits = kind == vkText ? (op >= foContains && op <= foEquals) : (op >= foEquals && op <= foLess);
    if (!operatorFits)
        throw EDbMiscError(QStringLiteral("Ogiltig operator. Kolumn: %1").arg(column));
    if (kind == vkDecimal && op == foEquals)
        throw EDbMiscError(QStringLiteral("Jämförelser med flyttal är osäkra. Kolumn: %1").arg(column));

    // Nothing is added, so a blank search field puts no limit on the result.
    if (value.isEmpty() || (kind == vkDate && value == EmptyDateMask))
        return;

    if (value == QLatin1String("!")) {
        if (nullable)
            query->Add(QStringLiteral("and ") + column + QStringLiteral(" is null"));
        else if (kind == vkText)
            query->Add(QStringLiteral("and ") + column + QStringLiteral(" = ' '"));
        else
            throw EDbMiscError(QStringLiteral("Varken null eller tom kan sökas. Kolumn: %1").arg(column));
        return;
    }
    if (value == QLatin1String("*")) {
        if (nullable)
            query->Add(QStringLiteral("and ") + column + QStringLiteral(" is not null"));
        else if (kind == vkText)
            query->Add(QStringLiteral("and ") + column + QStringLiteral(" <> ' '"));
        else
            throw EDbMiscError(QStringLiteral("Varken icke-null eller icke-tom kan sökas. Kolumn: %1").arg(column));
        return;
    }

    // For column "name", foStartsWith and param "p" this gives "and name like :p".
    const QString line = QStringLiteral("and ") + column + QLatin1Char(' ') + sqlOperator(op, column)
                         + QStringLiteral(" :") + param;
    if (kind < vkText || kind > vkDate)
        throw EDbMiscError(QStringLiteral("Ogiltig parametertyp. Kolumn: %1").arg(column));
    // Converted before anything is written, so that a refused value leaves
    // the statement as it was. The user's text is only ever bound: a "%" or
    // "_" in it acts as a wildcard of the like, never as SQL.
    QVariant converted;
    try {
        // For text, the pattern with its wildcards is what gets converted and bound. "ab" searched
        // with foContains binds "%ab%".
        converted = convertValue(param, kind, kind == vkText ? likePattern(op, value) : value);
    } catch (const EDbMiscError &error) {
        raiseWithColumn(error, column);
    }
    // Reached only after conversion succeeded, so a refused value adds no line.
    query->Add(line);
    bindConverted(query, param, converted);
}

void AddInList(TDbQuery *query, const QString &column, const QString &param, const QStringList *values)
{
    checkQuery(query);
    if (!values)
        throw EDbMiscErrorInvalidValue(QStringLiteral("Parameter är nil"));
    if (column.trimmed().isEmpty())
        throw EDbMiscErrorInvalidValue(QStringLiteral("Ogiltigt kolumnnams (%1)").arg(column));

    const qsizetype count = values->size();
    // An empty list adds no condition, so it does not match zero rows.
    if (count == 0)
        return;
    if (count == 1) {
        query->Add(QStringLiteral("and ") + column + QStringLiteral(" = ") + QLatin1Char(':') + param);
        query->SetText(param, values->first());
        return;
    }
    // For three values and param "k" this adds "and (col = :k0", "or col = :k1" and "or col =
    // :k2)". Each parameter is bound to its text.
    for (qsizetype i = 0; i < count; ++i) {
        const QString name = param + QString::number(i);
        if (i == 0)
            query->Add(QStringLiteral("and (") + column + QStringLiteral(" = :") + name);
        else if (i < count - 1)
            query->Add(QStringLiteral("or ") + column + QStringLiteral(" = :") + name);
        else
            query->Add(QStringLiteral("or ") + column + QStringLiteral(" = :") + name + QLatin1Char(')'));
        query->SetText(name, values->at(i));
    }
}

QString GetColumn(TDbQuery *query, const QString &column, int kind)
{
    checkQuery(query);
    if (!query->Active())
        throw EDbMiscErrorNotActive(QStringLiteral("SQL-frågan ej aktiv"));
    // The index is looked up once and reused for the text, the scale and the float read below.
    const int index = query->FieldIndex(column);
    QString text = query->FieldAsText(index);
    // Only a text column has blanks at its ends, and a list reads thousands
    // of fields: the rest need no call to trim them.
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
        text = std::move(text).trimmed();
    // A column with two decimals reads as two decimals already.
    if (kind == vkDecimal && !text.isEmpty() && query->FieldScale(index) != 2)
        return TTulloUtilString::FormatFixed(2, query->FieldAsFloat(index));
    return text;
}

namespace
{
bool generatorExists(TDbConnection &connection, const QString &generator)
{
    // The name is upper-cased to match how the catalog stores an unquoted name, such as the one
    // created in createGenerator.
    return connection.ReadOnlyNumber(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = '%1'")
                                         .arg(generator.toUpper()))
           > 0;
}

// Creates the sequence in its own committed transaction. It refuses when the connection is already
// in a transaction.
void createGenerator(TDbConnection &connection, const QString &generator)
{
    // Data definition commits on its own; inside another transaction the
    // generator could not be used before that one ends.
    if (connection.InTransaction())
        throw EDbMiscError(QStringLiteral("Nummerserien %1 saknas i dagboken").arg(generator));
    // A failed create still counts as success if the generator exists afterwards. Otherwise the
    // client error is raised again.
    try {
        TDbTransactionGuard transaction(connection);
        QSqlQuery query(connection.Database());
        if (!query.exec(QStringLiteral("create sequence ") + generator))
            throw EDbClientError(query.lastError(), QString());
        query.finish();
        // Reached only when exec succeeded; a failed exec throws before the commit.
        transaction.Commit();
    } catch (const EDbClientError &) {
        // Another computer may have made it at the same moment.
        if (!generatorExists(connection, generator))
            throw;
    }
}
} // namespace

qint32 NewKey(TDbConnection &connection, const TRowKey &key)
{
    const QString generator = QString::fromLatin1(key.Generator);
    // A generator missing from the catalog is created before the first number is drawn.
    if (!generatorExists(connection, generator))
        createGenerator(connection, generator);
    TDbQuery query(connection);
    // One statement both advances the generator by one and reads the table's current highest key.
    query.Add(QStringLiteral("select gen_id(%1, 1), (select max(%2) from %3) from rdb$database")
                  .arg(generator, QLatin1String(key.Column), QLatin1String(key.Table)));
    query.Open();
    qint64 number = query.FieldAsInteger(0);
    const qint64 highest = query.FieldAsInteger(1);
    query.Close();
    // Rows numbered before the generator was made, or by a program that
    // knew none, lie above it: the generator moves past them. Each step of
    // a generator is taken whole, so the number stays this call's alone.
    if (number <= highest) {
        // If the generator gave 5 and the table holds 9, the step is 9 - 5 + 1 = 5. The generator
        // then returns 10, just above the highest row.
        query.Clear();
        query.Add(QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(highest - number + 1));
        query.Open();
        number = query.FieldAsInteger(0);
        query.Close();
    }
    return qint32(number);
}
} // namespace DbMisc
