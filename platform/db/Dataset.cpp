/*
 * Implements the in-memory dataset. open() binds the named parameters positionally, fetches every
 * row into m_rows with per-column fixes, and drops the query before it changes any state.
 * Navigation moves m_current over those rows. edit, insert and append fill m_buffer, with
 * m_original holding the row as it was read, and setValue converts input to the column's kind.
 * post and deleteRow run the edit statements through the shared transaction and only then change
 * m_rows and emit the row signals. Moving the current row posts a pending edit first. After a
 * rollback, transactionEnded re-reads the rows this dataset wrote.
 */
#include "Dataset.h"

#include "DbError.h"
#include "SqlText.h"
#include "Transaction.h"
#include "text/TextRules.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <limits>

namespace {

QString engineText(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// Parameter keys are stored upper-cased, so "nome" and "NOME" address one parameter.
QString upperName(const QString &name)
{
    return name.toUpper();
}

// 0.1 + 0.2 with 2 decimals: f is 100, 30.000000000000004 rounds to 30, and the result is 0.3.
double roundTo(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

// A typed date: ISO, then day/month/year with a four-digit year (the way
// dates are written here), then the locale's own short form.
QDate parseDate(const QString &text)
{
    QDate d = QDate::fromString(text, Qt::ISODate);
    // Each later format is tried only while every earlier one failed, so the first format that
    // reads the text wins.
    for (const char *format : {"d/M/yyyy", "d.M.yyyy", "d-M-yyyy"}) {
        if (!d.isValid())
            d = QDate::fromString(text, QLatin1String(format));
    }
    if (!d.isValid())
        d = QLocale().toDate(text, QLocale::ShortFormat);
    return d;
}

bool isIntegerType(int id)
{
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Short
           || id == QMetaType::UInt || id == QMetaType::ULongLong;
}

} // namespace

// Attaching is what lets the transaction call transactionEnded. Because m_transaction is a
// QPointer, a transaction destroyed first is not detached from in the destructor.
Dataset::Dataset(const QString &name, Transaction *transaction, QObject *parent)
    : QObject(parent)
    , m_transaction(transaction)
{
    setObjectName(name);
    if (m_transaction)
        m_transaction->attach(this);
}

Dataset::~Dataset()
{
    if (m_transaction)
        m_transaction->detach(this);
}

QSqlDatabase Dataset::database() const
{
    // Without a transaction the result is an invalid connection that is never open, so
    // readyDatabase and run throw.
    return m_transaction ? m_transaction->database() : QSqlDatabase();
}

// --- statement and parameters

void Dataset::setSql(const QString &sql)
{
    // Closing first means rows fetched by the old statement are never shown under the new one.
    close();
    m_sql = sql;
    m_paramNames = SqlText::paramNames(sql);
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(upperName(name), value);
}

QVariant Dataset::param(const QString &name) const
{
    const QString k = upperName(name);
    if (m_params.contains(k))
        return m_params.value(k);
    // An explicit value wins over a default; with neither, an invalid QVariant is returned.
    return m_paramDefaults.value(k);
}

void Dataset::setParamDefault(const QString &name, const QVariant &value)
{
    m_paramDefaults.insert(upperName(name), value);
}

void Dataset::clearParams()
{
    // Defaults survive, so a cleared parameter falls back to its default.
    m_params.clear();
}

QVariantList Dataset::paramValues(const QStringList &names, const QVariantMap &extra) const
{
    QVariantList out;
    out.reserve(names.size());
    for (const QString &n : names) {
        const QString k = upperName(n);
        // extra carries the edit values, already upper-cased, and they override parameters of the
        // same name.
        if (extra.contains(k))
            out << extra.value(k);
        else
            out << param(k);
    }
    return out;
}

// --- life cycle

QSqlDatabase Dataset::readyDatabase() const
{
    if (m_sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("%1 has no statement").arg(objectName()));
    QSqlDatabase db = database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database of %1 is not open").arg(objectName()), m_sql);
    return db;
}

void Dataset::prepare()
{
    // An open dataset is left alone. prepare only asks the engine to check the statement, fetches
    // nothing and stops at Prepared.
    if (isActive())
        return;
    QSqlDatabase db = readyDatabase();
    const SqlText::Parsed parsed = SqlText::parse(m_sql);
    QSqlQuery q(db);
    if (!q.prepare(SqlText::positional(parsed, paramValues(parsed.params, {}))))
        throw DbError(engineText(q.lastError()), m_sql);
    setState(State::Prepared);
}

void Dataset::open()
{
    if (isActive())
        return;
    QSqlDatabase db = readyDatabase();

    QString sql = m_sql;
    // The chosen ordering item's expression replaces the statement's own ORDER BY. An empty
    // expression keeps the statement's order.
    const QString order = m_presentation.orderingExpression(m_presentation.orderingItemNo);
    if (!order.isEmpty())
        sql = SqlText::withoutOrderBy(sql) + QLatin1String("\nORDER BY ") + order;

    const SqlText::Parsed parsed = SqlText::parse(sql);
    const QVariantList values = paramValues(parsed.params, {});
    QVector<QVector<QVariant>> rows;
    QStringList columns;
    QVector<QMetaType> types;
    QVector<int> scales;
    QVector<int> lengths;
    {
        // The query lives only inside this block, so it is gone before any member or signal
        // changes. A throw here leaves the previous rows and state untouched.
        QSqlQuery q(db);
        // The rows are read once, in order.
        q.setForwardOnly(true);
        if (!q.prepare(SqlText::positional(parsed, values)))
            throw DbError(engineText(q.lastError()), sql);
        SqlText::bind(q, values);
        if (!q.exec())
            throw DbError(engineText(q.lastError()), sql);

        const QSqlRecord rec = q.record();
        const int n = rec.count();
        // How each column's raw value must be mended, decided once: reading
        // the record per row costs a metadata round trip on NUMERIC columns.
        enum Fix { None, Utf8Text, Round };
        QVector<Fix> fixes(n, None);
        for (int i = 0; i < n; ++i) {
            const QSqlField f = rec.field(i);
            columns << f.name();
            QMetaType t = f.metaType();
            int scale = 0;
            if (t.id() == QMetaType::QByteArray) {
                fixes[i] = Utf8Text; // text blobs arrive as their UTF-8 bytes
                t = QMetaType::fromType<QString>();
            } else if (t.id() == QMetaType::Double && f.precision() > 0) {
                fixes[i] = Round; // NUMERIC(p,s) arrives as an inexact double
                scale = f.precision();
            }
            types << t;
            scales << scale;
            // The driver talks UTF-8, and the engine gives text lengths in
            // its bytes: four to a character.
            lengths << (t.id() == QMetaType::QString && f.length() > 0 ? int(f.length()) / 4 : 0);
        }
        while (q.next()) {
            QVector<QVariant> row(n);
            for (int i = 0; i < n; ++i) {
                // NULL stays the invalid QVariant that the row was created with.
                if (q.isNull(i))
                    continue;
                const QVariant v = q.value(i);
                switch (fixes.at(i)) {
                case None:
                    row[i] = v;
                    break;
                case Utf8Text:
                    row[i] = QString::fromUtf8(v.toByteArray());
                    break;
                case Round:
                    row[i] = roundTo(v.toDouble(), scales.at(i));
                    break;
                }
            }
            rows.append(std::move(row));
        }
        // An error during the fetch throws instead of opening on a partial set of rows.
        if (q.lastError().type() != QSqlError::NoError)
            throw DbError(engineText(q.lastError()), sql);
    }

    // Views get aboutToReset before the members are swapped and reset after. A non-empty result
    // starts on row 0 with eof cleared.
    emit aboutToReset();
    m_columns = columns;
    m_types = types;
    m_scales = scales;
    m_lengths = lengths;
    m_rows = std::move(rows);
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_rows.isEmpty();
    m_buffer.clear();
    m_original.clear();
    setState(State::Browse);
    emit reset();
    emit currentRowChanged(m_current);
    emit dataChanged();
}

void Dataset::close()
{
    // A Prepared dataset with no rows gets past this check and only changes state, with no reset
    // signals.
    if (m_state == State::Inactive && m_rows.isEmpty())
        return;
    const bool hadRows = !m_rows.isEmpty() || isActive();
    if (hadRows)
        emit aboutToReset();
    m_rows.clear();
    m_buffer.clear();
    m_original.clear();
    m_current = -1;
    m_eof = true;
    setState(State::Inactive);
    if (hadRows) {
        emit reset();
        emit currentRowChanged(-1);
        emit dataChanged();
    }
}

void Dataset::refresh()
{
    // The current row's key values are captured before the rows go, so that the same row can be
    // found again after reopening.
    const QStringList keys = keyFields();
    QVariantList keyValues;
    const int position = m_current;
    if (m_current >= 0) {
        for (const QString &k : keys) {
            const int c = columnIndex(k);
            keyValues << (c >= 0 ? m_rows.at(m_current).at(c) : QVariant());
        }
    }
    // An unposted edit is discarded, not written.
    if (isEditing())
        cancel();
    // If open() throws here, the dataset stays closed.
    close();
    open();
    if (position < 0 || m_rows.isEmpty())
        return;
    if (!keys.isEmpty() && !keyValues.isEmpty()) {
        QVector<int> cols;
        for (const QString &k : keys)
            cols << columnIndex(k);
        for (int r = 0; r < m_rows.size(); ++r) {
            bool match = true;
            for (int i = 0; i < cols.size() && match; ++i)
                match = cols.at(i) >= 0 && m_rows.at(r).at(cols.at(i)) == keyValues.at(i);
            if (match) {
                setCurrentRow(r);
                return;
            }
        }
    }
    // Without a key match, the old position is kept but clamped: position 7 with 5 rows left gives
    // row 4.
    setCurrentRow(qMin(position, rowCount() - 1));
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    // The signal fires only on a real change.
    emit stateChanged(state);
}

// --- rows and columns

void Dataset::setCurrentRow(int row)
{
    if (m_rows.isEmpty())
        return;
    // If the post throws, the move does not happen and the edit stays.
    if (isEditing())
        post();
    // With 10 rows, -3 becomes 0 and 99 becomes 9. eof is cleared even when the row does not
    // change, so first() after running off the end starts over.
    row = qBound(0, row, rowCount() - 1);
    m_eof = false;
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
    emit dataChanged();
}

void Dataset::next()
{
    if (m_rows.isEmpty())
        return;
    // On the last row, next only sets eof; the row stays current and no signal fires.
    if (m_current >= rowCount() - 1) {
        m_eof = true;
        return;
    }
    setCurrentRow(m_current + 1);
}

void Dataset::prior()
{
    // On row 0 nothing happens; no flag is set.
    if (m_current > 0)
        setCurrentRow(m_current - 1);
}

int Dataset::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Dataset::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QVariant();
    return m_rows.at(row).at(column);
}

QVariant Dataset::value(int column) const
{
    // During an insert every buffer value is NULL until setValue fills it.
    if (isEditing())
        return m_buffer.value(column);
    return value(m_current, column);
}

QVariant Dataset::value(const QString &column) const
{
    const int c = columnIndex(column);
    // An unknown column throws only while open; a closed dataset answers NULL.
    if (c < 0 && isActive())
        throw DbError(QStringLiteral("%1: no column %2").arg(objectName(), column));
    return value(c);
}

bool Dataset::locate(const QString &column, const QVariant &value)
{
    const int c = columnIndex(column);
    if (c < 0)
        return false;
    const QString wanted = value.toString();
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows.at(r).at(c);
        // Comparison is by text, so 12 matches an integer 12 or the text "12". NULL never matches.
        if (v.isValid() && v.toString() == wanted) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

// --- editing

void Dataset::setEditStatements(const QString &insertSql, const QString &updateSql,
                                 const QString &deleteSql)
{
    m_insertSql = insertSql;
    m_updateSql = updateSql;
    m_deleteSql = deleteSql;
}

QStringList Dataset::keyFields() const
{
    if (!m_keyFields.isEmpty())
        return m_keyFields;
    QStringList out;
    // Update parameters :OLD_ID and :OLD_RIGA give ID and RIGA. The delete statement is read only
    // when there is no update statement.
    const QString source = m_updateSql.isEmpty() ? m_deleteSql : m_updateSql;
    for (const QString &p : SqlText::paramNames(source)) {
        if (p.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
            out << p.mid(4);
    }
    return out;
}

void Dataset::requireActive(const char *what) const
{
    if (!isActive())
        throw DbError(QStringLiteral("%1 is not open (%2)").arg(objectName(), QLatin1String(what)));
}

void Dataset::startInsert(int position)
{
    if (m_readOnly || m_insertSql.isEmpty())
        throw DbError(QStringLiteral("%1 cannot insert rows").arg(objectName()));
    // Inserting opens a closed dataset and posts a running edit before the hook.
    if (!isActive())
        open();
    if (isEditing())
        post();
    // The hook runs first; when it fails the dataset stays as it was.
    if (m_beforeInsert)
        m_beforeInsert();
    m_buffer = QVector<QVariant>(columnCount());
    // An all-NULL original gives the insert statement NULL for every OLD_ parameter.
    m_original = QVector<QVariant>(columnCount());
    m_insertAt = position;
    setState(State::Insert);
    emit dataChanged();
}

void Dataset::insert()
{
    // The new row goes at the current position, that is, before the current row; -1 means at the
    // end.
    startInsert(m_current < 0 ? 0 : m_current);
}

void Dataset::append()
{
    startInsert(-1);
}

void Dataset::edit()
{
    // Calling edit during an edit or an insert changes nothing.
    if (isEditing())
        return;
    requireActive("edit");
    if (m_readOnly || m_updateSql.isEmpty())
        throw DbError(QStringLiteral("%1 cannot change rows").arg(objectName()));
    if (m_current < 0)
        throw DbError(QStringLiteral("%1 has no row to change").arg(objectName()));
    // The snapshot supplies the OLD_ values that find the row as it was read.
    m_original = m_rows.at(m_current);
    m_buffer = m_original;
    setState(State::Edit);
    emit dataChanged();
}

QVariant Dataset::convert(int column, const QVariant &value) const
{
    // Integer kinds other than LongLong are all held to the int range, so 3000000000 is refused
    // for any of them.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int type = m_types.value(column).id();
    const QString name = m_columns.value(column);
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    const auto refuse = [&]() -> DbError {
        return DbError(QStringLiteral("'%1' is not a valid value for %2").arg(value.toString(), name));
    };

    if (isIntegerType(type)) {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        // Empty or blank text means NULL; text is trimmed first, so " 42 " gives 42.
        if (isText && text.isEmpty())
            return QVariant();
        bool ok = false;
        const qlonglong v = isText ? text.toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok)
            throw refuse();
        if (type == QMetaType::LongLong)
            return QVariant(v);
        // A 32-bit column would keep only the low bits of a larger number.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw refuse();
        return QVariant(int(v));
    }
    if (type == QMetaType::Double) {
        double v = 0;
        bool ok = false;
        if (isText) {
            if (text.isEmpty())
                return QVariant();
            // "12,50" and "12.50" are both twelve and a half; a separator of
            // thousands is never guessed ("1,250" is 1.25, not 1250).
            QString t = text;
            // "12,50" becomes "12.50". "1.250,50" has a dot and is kept as it is; the C locale
            // rejects it, and it goes to TextRules::localeNumber with the system locale.
            if (t.contains(u',') && !t.contains(u'.'))
                t.replace(u',', u'.');
            QLocale c = QLocale::c();
            c.setNumberOptions(QLocale::RejectGroupSeparator);
            v = c.toDouble(t, &ok);
            if (!ok)
                v = TextRules::localeNumber(text, QLocale::system(), &ok);
        } else {
            v = value.toDouble(&ok);
        }
        const int scale = m_scales.value(column);
        // NUMERIC is a scaled 64-bit integer: anything beyond would wrap.
        if (!ok || !std::isfinite(v) || std::fabs(v) * std::pow(10.0, scale) >= 9.2e18)
            throw refuse();
        // A value with more decimals than the column holds is rounded: 3.14159 with scale 2 gives
        // 3.14.
        return scale > 0 ? roundTo(v, scale) : v;
    }
    if (type == QMetaType::QDate) {
        if (value.typeId() == QMetaType::QDate)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (text.isEmpty())
            return QVariant();
        const QDate d = parseDate(text);
        if (!d.isValid())
            throw refuse();
        return d;
    }
    if (type == QMetaType::QDateTime) {
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (text.isEmpty())
            return QVariant();
        // The parse tries ISO first, then the locale's short form, then a plain date taken at
        // midnight.
        QDateTime d = QDateTime::fromString(text, Qt::ISODate);
        if (!d.isValid())
            d = QLocale().toDateTime(text, QLocale::ShortFormat);
        if (!d.isValid()) {
            const QDate day = parseDate(text);
            if (day.isValid())
                d = QDateTime(day, QTime(0, 0));
        }
        if (!d.isValid())
            throw refuse();
        return d;
    }
    if (type == QMetaType::QString) {
        const QString s = value.toString();
        // Upper-casing applies only to columns the presentation marks as upper-case.
        return m_presentation.isUpperCase(name) ? s.toUpper() : s;
    }
    return value;
}

void Dataset::setValue(int column, const QVariant &value)
{
    if (!isEditing())
        throw DbError(QStringLiteral("%1 is not being edited").arg(objectName()));
    if (column < 0 || column >= m_buffer.size())
        throw DbError(QStringLiteral("%1: no column %2").arg(objectName()).arg(column));
    const QVariant v = convert(column, value);
    // No signal when the converted value is already there. Validity is compared too, so NULL
    // against a value always counts as a change, even where the two compare equal.
    if (m_buffer.at(column) == v && m_buffer.at(column).isValid() == v.isValid())
        return;
    m_buffer[column] = v;
    emit dataChanged();
}

void Dataset::setValue(const QString &column, const QVariant &value)
{
    const int c = columnIndex(column);
    if (c < 0)
        throw DbError(QStringLiteral("%1: no column %2").arg(objectName(), column));
    setValue(c, value);
}

QVariantMap Dataset::editValues() const
{
    // By name, first column of a name wins: a join's own table comes first.
    QVariantMap out;
    // Columns ID and NOME give the keys ID, OLD_ID, NOME and OLD_NOME.
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString k = upperName(m_columns.at(i));
        if (!out.contains(k))
            out.insert(k, m_buffer.value(i));
        const QString old = QLatin1String("OLD_") + k;
        if (!out.contains(old))
            out.insert(old, m_original.value(i));
    }
    return out;
}

int Dataset::run(const QString &sql, const QVariantMap &values)
{
    if (sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("%1 cannot be changed").arg(objectName()));
    QSqlDatabase db = database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database of %1 is not open").arg(objectName()), sql);
    // m_transaction is not null here, because without it database() is not open and the call threw
    // above.
    m_transaction->startIfNone();
    const SqlText::Parsed parsed = SqlText::parse(sql);
    const QVariantList params = paramValues(parsed.params, values);
    QSqlQuery q(db);
    if (!q.prepare(SqlText::positional(parsed, params)))
        throw DbError(engineText(q.lastError()), sql);
    SqlText::bind(q, params);
    if (!q.exec())
        throw DbError(engineText(q.lastError()), sql);
    const int touched = q.numRowsAffected();
    // Any non-zero count, -1 included, marks rows as waiting for the commit.
    if (touched != 0)
        m_pending = true;
    return touched;
}

void Dataset::runOnReadRow(const QString &sql, const QVariantMap &values)
{
    // The statement finds the row by the key it had when it was read. No
    // row means another user deleted it, or changed its key, since then:
    // saying nothing would lose this write without a word. (-1: the driver
    // cannot tell, and the write stands.)
    if (run(sql, values) == 0)
        throw DbError(QStringLiteral("Il record è stato modificato o cancellato da un altro utente"),
                      sql);
}

void Dataset::execute(QSqlDatabase db, const QString &sql, const QVariantMap &params)
{
    const SqlText::Parsed parsed = SqlText::parse(sql);
    QVariantList values;
    for (const QString &p : parsed.params) {
        QVariant v;
        // Names are matched case-insensitively by a linear scan, and a parameter with no entry is
        // bound as NULL. No transaction is started here.
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            if (it.key().compare(p, Qt::CaseInsensitive) == 0) {
                v = it.value();
                break;
            }
        }
        values << v;
    }
    QSqlQuery q(db);
    if (!q.prepare(SqlText::positional(parsed, values)))
        throw DbError(engineText(q.lastError()), sql);
    SqlText::bind(q, values);
    if (!q.exec())
        throw DbError(engineText(q.lastError()), sql);
}

void Dataset::post()
{
    if (m_state == State::Insert) {
        // The statement runs first, so a failure leaves the buffer and the state as they were.
        run(m_insertSql, editValues());
        // m_insertAt of -1, or one beyond the rows, means the end. Insert at row 2 of 5: the new
        // row takes index 2 and the old row 2 moves to 3.
        const int at = (m_insertAt < 0 || m_insertAt > rowCount()) ? rowCount() : m_insertAt;
        emit aboutToInsertRow(at);
        // The buffer as typed is stored, so values the engine sets itself are not shown until a
        // refresh.
        m_rows.insert(at, m_buffer);
        m_buffer.clear();
        m_original.clear();
        m_current = at;
        m_eof = false;
        setState(State::Browse);
        emit rowInserted(at);
        emit currentRowChanged(at);
        emit dataChanged();
    } else if (m_state == State::Edit) {
        runOnReadRow(m_updateSql, editValues());
        m_rows[m_current] = m_buffer;
        m_buffer.clear();
        m_original.clear();
        setState(State::Browse);
        emit rowChanged(m_current);
        emit dataChanged();
    }
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_original.clear();
    setState(State::Browse);
    emit dataChanged();
}

void Dataset::deleteRow()
{
    // A row being inserted is not in the database, so dropping the buffer is enough.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    requireActive("delete");
    if (m_readOnly || m_deleteSql.isEmpty())
        throw DbError(QStringLiteral("%1 cannot delete rows").arg(objectName()));
    if (m_current < 0)
        throw DbError(QStringLiteral("%1 has no row to delete").arg(objectName()));
    m_original = m_rows.at(m_current);
    // The buffers are filled only so that editValues supplies this row's OLD_ values.
    m_buffer = m_original;
    try {
        runOnReadRow(m_deleteSql, editValues());
    } catch (...) {
        m_buffer.clear();
        m_original.clear();
        throw;
    }
    m_buffer.clear();
    m_original.clear();
    const int removed = m_current;
    emit aboutToRemoveRow(removed);
    m_rows.removeAt(removed);
    emit rowRemoved(removed);
    // Deleting the last of 5 rows (index 4) makes row 3 current.
    m_current = m_rows.isEmpty() ? -1 : qMin(removed, rowCount() - 1);
    m_eof = m_rows.isEmpty();
    emit currentRowChanged(m_current);
    emit dataChanged();
}

void Dataset::applyUpdates()
{
    if (isEditing())
        post();
}

void Dataset::transactionEnded(bool committed)
{
    const bool hadPending = m_pending;
    // Pending is cleared on commit and rollback alike.
    m_pending = false;
    if (!committed && hadPending && isActive()) {
        // What this dataset posted is undone: show the rows as they are.
        try {
            refresh();
        } catch (const DbError &) {
            // A failed re-read closes the dataset rather than throwing into the transaction that
            // called this.
            close();
        }
    }
}
