/*
 * Ties one control to one dataset column. `bind` routes the dataset's change, state, reset and
 * destruction signals into `notify`, which re-emits `refresh` unless this link is writing at that
 * moment. The accessors look up the column by name on every call, so with no dataset or no such
 * column they give -1, NULL, 0 or an empty string. `write` keeps a refused value's message back,
 * `finish` shows it once, and `notify` drops it when the dataset stops editing.
 */
#include "FieldLink.h"

#include "db/Dataset.h"
#include "db/DbError.h"
#include "ui/MessageService.h"

FieldLink::FieldLink(QObject *parent)
    : QObject(parent)
{}

void FieldLink::bind(Dataset *dataset, const QString &column)
{
    // Cuts the connections to the previous dataset so its signals no longer reach this link after
    // rebinding.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_column = column;
    m_pendingError.clear();
    if (dataset) {
        connect(dataset, &Dataset::dataChanged, this, &FieldLink::notify);
        connect(dataset, &Dataset::stateChanged, this, &FieldLink::notify);
        connect(dataset, &Dataset::reset, this, &FieldLink::notify);
        connect(dataset, &QObject::destroyed, this, &FieldLink::notify);
    }
    // Emitted even for a null dataset, so the control empties itself and takes its read-only look
    // at once.
    emit refresh();
}

int FieldLink::columnIndex() const
{
    return m_dataset ? m_dataset->columnIndex(m_column) : -1;
}

bool FieldLink::isEditable() const
{
    return m_dataset && m_dataset->isEditing() && columnIndex() >= 0;
}

bool FieldLink::isUpperCase() const
{
    return m_dataset && m_dataset->presentation().isUpperCase(m_column);
}

QVariant FieldLink::value() const
{
    const int c = columnIndex();
    return c < 0 ? QVariant() : m_dataset->value(c);
}

QMetaType FieldLink::type() const
{
    const int c = columnIndex();
    return c < 0 ? QMetaType() : m_dataset->columnType(c);
}

int FieldLink::maxLength() const
{
    const int c = columnIndex();
    return c < 0 ? 0 : m_dataset->columnLength(c);
}

QString FieldLink::displayFormat() const
{
    return m_dataset ? m_dataset->presentation().displayFormat(m_column) : QString();
}

void FieldLink::write(const QVariant &value)
{
    if (!isEditable())
        return;
    // Set around `setValue` so the `dataChanged` it raises is swallowed in `notify` and the
    // writing control is not refreshed under the cursor.
    m_writing = true;
    try {
        m_dataset->setValue(columnIndex(), value);
        // A good write drops any earlier pending error, so only a value that is still refused gets
        // reported.
        m_pendingError.clear();
    } catch (const DbError &e) {
        m_pendingError = e.message();
    }
    m_writing = false;
}

void FieldLink::finish()
{
    if (m_pendingError.isEmpty())
        return;
    // Copied and cleared before informing, so this message is reported only once.
    const QString text = m_pendingError;
    m_pendingError.clear();
    MessageService::instance().inform(text, MessageService::Kind::Error);
}

void FieldLink::notify()
{
    // The control that is writing already shows what it wrote; showing it
    // again would move its cursor under the user's fingers.
    if (m_writing)
        return;
    // Leaving edit or insert (or losing the dataset) discards the kept-back error, since the value
    // it concerned is gone.
    if (!m_dataset || !m_dataset->isEditing())
        m_pendingError.clear();
    emit refresh();
}
