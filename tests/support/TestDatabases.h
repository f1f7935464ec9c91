#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A fresh pair of databases in a temporary folder, made by the project's own
// make-databases script from db/. The script runs once per kind for as long
// as the SQL under db/ stays the same (the result is kept in the temporary
// folder, named after a fingerprint of the sources); each fixture copies that
// pair, so tests never see each other's rows.
//
// With FITONEX_TEST_SERVER set (for example "localhost:") the connections go
// through that Firebird server instead of the embedded engine, and the files
// are made readable to the server's account.
class TestDatabases
{
public:
    enum class Kind {
        Empty, // schema, towns and provinces; no other rows
        Demo,  // the demo practice: knowledge base in Italian, language copies, patients
    };

    explicit TestDatabases(Kind kind = Kind::Empty);
    ~TestDatabases();

    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    QString dir() const { return m_dir.path(); }
    QString knowledgePath() const;    // DBFitox.gdb
    QString prescriptionsPath() const; // DBFxRicette.gdb

    // "" for the embedded engine, or the server prefix of FITONEX_TEST_SERVER.
    static QString serverPrefix();
    static QString sourceDir();

    // Opens a connection to one of the files under a unique name; it is
    // closed and removed when the fixture goes.
    QSqlDatabase open(const QString &path);

private:
    QTemporaryDir m_dir;
    QString m_error;
    QStringList m_connections;
};
