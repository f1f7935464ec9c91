#pragma once

#include "Presentation.h"
#include "Transaction.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QSqlDatabase;

// A query of the data module: statement text with named parameters, every
// row fetched into memory on open, a current row, a state and an edit buffer,
// and three edit statements (insert; update with :OLD_ key parameters, so a
// key may change; delete) that post changes through the shared transaction.
//
// The driver is used the one way that is safe with Firebird: each open
// prepares afresh, fetches all rows and lets the query go at once, so no
// snapshot or lock outlives the call.
class Dataset : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Inactive, // closed, no rows
        Prepared, // statement checked by the engine, no rows
        Browse,   // open, rows fetched, nothing being edited
        Edit,     // the current row is being changed in the edit buffer
        Insert,   // a new row is being filled in the edit buffer
    };
    Q_ENUM(State)

    Dataset(const QString &name, Transaction *transaction, QObject *parent = nullptr);
    ~Dataset() override;

    Transaction *transaction() const { return m_transaction; }
    QSqlDatabase database() const;

    // --- statement and parameters
    // Replacing the statement closes the dataset; parameters keep their
    // values where the new statement uses the same names.
    void setSql(const QString &sql);
    void setSql(const QStringList &lines) { setSql(lines.join(QLatin1Char('\n'))); }
    QString sql() const { return m_sql; }
    QStringList paramNames() const { return m_paramNames; }
    // Parameter names ignore case and take no colon. A parameter never set
    // is sent as its default, else as NULL.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void setParamDefault(const QString &name, const QVariant &value);
    void clearParams();

    // --- life cycle
    void prepare();
    void open();
    void close();
    // Re-runs the statement and returns to the row with the same key values
    // (or the same position when the dataset has no key).
    void refresh();
    State state() const { return m_state; }
    bool isActive() const { return m_state >= State::Browse; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // --- rows and columns
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentRow() const { return m_current; } // -1 when there is none
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void last() { setCurrentRow(rowCount() - 1); }
    void next();
    void prior();
    bool bof() const { return m_rows.isEmpty() || m_current <= 0; }
    bool eof() const { return m_rows.isEmpty() || m_eof; }

    QStringList columnNames() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    // Position of the first column of that name (case ignored), or -1.
    int columnIndex(const QString &name) const;
    QMetaType columnType(int column) const { return m_types.value(column); }
    // The most characters a text column holds (VARCHAR(n): n); 0 for other
    // columns and when the engine does not say.
    int columnLength(int column) const { return m_lengths.value(column); }
    // Values of a fetched row; NULL is an invalid QVariant.
    QVariant value(int row, int column) const;
    // The current row's value, or the edit buffer's while editing.
    QVariant value(const QString &column) const;
    QVariant value(int column) const;
    QString text(const QString &column) const { return value(column).toString(); }
    bool isNull(const QString &column) const { return !value(column).isValid(); }
    // Finds the first row whose column equals value (as text) and makes it
    // current; false and no move when none does.
    bool locate(const QString &column, const QVariant &value);

    // --- editing
    void setEditStatements(const QString &insertSql, const QString &updateSql,
                           const QString &deleteSql);
    QString insertSql() const { return m_insertSql; }
    QString updateSql() const { return m_updateSql; }
    QString deleteSql() const { return m_deleteSql; }
    // Key columns used by refresh(); taken from the update statement's
    // OLD_ parameters unless set.
    void setKeyFields(const QStringList &columns) { m_keyFields = columns; }
    QStringList keyFields() const;

    // Called before a new row enters insert state (the data module reads
    // the next key there).
    void setBeforeInsert(std::function<void()> hook) { m_beforeInsert = std::move(hook); }

    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void edit();
    // Writes the edit buffer; text is converted to the column's kind
    // (DbError when it does not fit) and upper-cased for upper-case columns.
    void setValue(const QString &column, const QVariant &value);
    void setValue(int column, const QVariant &value);
    // Post and deleteRow throw DbError when the row is no longer where it
    // was read (another user deleted it or changed its key); the dataset
    // stays as it was, an edit with what was typed.
    void post();
    void cancel();
    void deleteRow();
    // True while a row is being edited, or rows posted by this dataset wait
    // for their transaction's commit.
    bool hasPendingUpdates() const { return isEditing() || m_pending; }
    // Posts the row being edited, if any.
    void applyUpdates();

    Presentation &presentation() { return m_presentation; }
    const Presentation &presentation() const { return m_presentation; }

    // Runs a statement that returns no rows on this dataset's connection,
    // inside the shared transaction when one is active.
    static void execute(QSqlDatabase db, const QString &sql, const QVariantMap &params = {});

    // Called by the transaction when it ends.
    void transactionEnded(bool committed);

signals:
    void stateChanged(Dataset::State state);
    void currentRowChanged(int row);
    // The current row moved, or its values (or the edit buffer's) changed.
    void dataChanged();
    void aboutToReset();
    void reset(); // every row may have changed
    void rowChanged(int row);
    // Each about-to signal comes right before the rows change, its partner
    // right after, so views can follow.
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);

private:
    // The connection, once the statement and the database are there to run.
    QSqlDatabase readyDatabase() const;
    void setState(State state);
    QVariantList paramValues(const QStringList &names, const QVariantMap &extra) const;
    // Runs an edit statement in the shared transaction; the rows it touched,
    // or -1 when the driver cannot tell.
    int run(const QString &sql, const QVariantMap &values);
    // The same for a statement that writes the current row as it was read:
    // DbError when it finds no row.
    void runOnReadRow(const QString &sql, const QVariantMap &values);
    void startInsert(int position);
    QVariant convert(int column, const QVariant &value) const;
    QVariantMap editValues() const;
    void requireActive(const char *what) const;

    QString m_sql;
    QStringList m_paramNames;
    QVariantMap m_params;        // upper-case name -> value
    QVariantMap m_paramDefaults; // upper-case name -> value
    QString m_insertSql, m_updateSql, m_deleteSql;
    QStringList m_keyFields;
    std::function<void()> m_beforeInsert;
    QPointer<Transaction> m_transaction;
    Presentation m_presentation;

    State m_state = State::Inactive;
    bool m_readOnly = false;
    bool m_pending = false;
    bool m_eof = true;
    QStringList m_columns;
    QVector<QMetaType> m_types;
    QVector<int> m_scales; // decimals of NUMERIC columns, 0 otherwise
    QVector<int> m_lengths; // characters of text columns, 0 otherwise
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
    QVector<QVariant> m_buffer;   // edit buffer
    QVector<QVariant> m_original; // the row as it was before edit
    int m_insertAt = -1;          // where an inserted row goes on post
};
