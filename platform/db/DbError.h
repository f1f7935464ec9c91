#pragma once

#include <QString>

#include <stdexcept>

// An error of the database layer: the engine's own text, or ours when the
// layer itself refuses (a closed dataset, a value of the wrong kind).
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, const QString &sql = QString())
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_sql(sql)
    {}

    const QString &message() const { return m_message; }
    const QString &sql() const { return m_sql; }

private:
    QString m_message;
    QString m_sql;
};
