// Runs every SQL statement the program issues (fixtures/statements.sql)
// against a fresh database pair, so a schema that cannot take one of them is
// caught here rather than in a window. Each statement runs in a transaction
// that is rolled back, so statements do not see each other's changes.

#include "TestDatabases.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// One '-- param:' line: the name without its colon, the type keyword, the raw text after the
// second space, and the QVariant that toValue converts it to.
struct Param
{
    QString name;
    QString type;
    QString text;
    QVariant value;
};

// One block of the statements file. line is where its '-- name:' header sits and is used in
// failure messages. db must be 'knowledge' or 'prescriptions', and sql is the text lines joined by
// newlines, without the closing ';' line.
struct Statement
{
    int line = 0;
    QString name;
    QString db;
    QString sql;
    std::vector<Param> params;
    bool expectError = false;
    QString expectText; // part of the engine's message when an error is expected
};

// The parsed statements plus one message per format problem; parsing goes on after a problem, so
// every problem is reported at once.
struct StatementFile
{
    std::vector<Statement> statements;
    QStringList errors;
};

// The number of statements the file held when it was written; the file may
// grow, but fewer means blocks were lost.
constexpr size_t kExpectedStatements = 109;

bool toValue(Param &p, QString &error)
{
    bool ok = true;
    if (p.type == QLatin1String("int")) {
        p.value = p.text.toLongLong(&ok);
    } else if (p.type == QLatin1String("text")) {
        p.value = p.text;
    } else if (p.type == QLatin1String("decimal")) {
        p.value = p.text.toDouble(&ok);
    } else if (p.type == QLatin1String("date")) {
        const QDate d = QDate::fromString(p.text, Qt::ISODate);
        ok = d.isValid();
        p.value = d;
    } else if (p.type == QLatin1String("timestamp")) {
        const QDateTime t = QDateTime::fromString(p.text, Qt::ISODate);
        ok = t.isValid();
        p.value = t;
    } else if (p.type == QLatin1String("null")) {
        ok = p.text.isEmpty();
        p.value = QVariant();
    } else {
        error = QStringLiteral("unknown type %1").arg(p.type);
        return false;
    }
    if (!ok)
        error = QStringLiteral("bad %1 value '%2'").arg(p.type, p.text);
    return ok;
}

// Every ":Name" the statement uses, outside string literals and comments.
std::set<QString> placeholders(const QString &sql)
{
    std::set<QString> out;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A quote skips to the next quote. A doubled quote just closes and reopens the literal: in
        // 'it''s' the first skip stops at index 3, and the second runs from 4 to 6, so scanning
        // still resumes outside it.
        if (c == u'\'') {
            for (++i; i < n && sql.at(i) != u'\''; ++i) {
            }
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u':') {
            int j = i + 1;
            while (j < n
                   && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_' || sql.at(j) == u'$'))
                ++j;
            if (j > i + 1)
                out.insert(sql.mid(i + 1, j - i - 1));
            // Resuming at j - 1 lets the outer ++i look at the first character after the name, so
            // a quote or colon right behind it is still handled.
            i = j - 1;
        }
    }
    return out;
}

// Reads the statements file line by line as a small state machine. Outside a block, only blank
// lines and '--' lines are allowed until '-- name:' opens one. Inside a block, directive lines
// fill the header until the first other line starts the SQL text, and a line holding only ';'
// closes and validates the block. Problems are collected with their line numbers; a file that
// cannot be opened yields no statements and one error.
StatementFile parse(const QString &path)
{
    StatementFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        f.errors << QStringLiteral("cannot read %1").arg(path);
        return f;
    }
    QTextStream in(&file);
    // UTF-8 is set explicitly so that non-ASCII text in statements and params does not depend on
    // the locale.
    in.setEncoding(QStringConverter::Utf8);
    static const QRegularExpression directive(
        QStringLiteral("^-- (name|db|param|expect|note):\\s?(.*)$"));
    std::set<QString> names;
    // A null cur means no block is open; the loop uses this to choose between its three states.
    std::unique_ptr<Statement> cur;
    bool inText = false;
    QStringList text;
    int lineNo = 0;
    auto fail = [&](const QString &why) {
        f.errors << QStringLiteral("line %1: %2").arg(lineNo).arg(why);
    };

    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        if (!cur) {
            if (line.startsWith(QLatin1String("-- name:"))) {
                cur = std::make_unique<Statement>();
                cur->line = lineNo;
                // mid(8) drops the eight characters of the '-- name:' prefix.
                cur->name = line.mid(8).trimmed();
                inText = false;
                text.clear();
            } else if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("--"))) {
                fail(QStringLiteral("text outside a statement block"));
            }
            continue;
        }
        if (inText) {
            // Only a line that is exactly ';' ends the text, so a ';' at the end of an SQL line
            // stays part of the statement.
            if (line == QLatin1String(";")) {
                cur->sql = text.join(u'\n');
                // The block is moved out and cur reset before the checks, so a block that fails a
                // check is still recorded and the next '-- name:' is recognised.
                Statement s = std::move(*cur);
                cur.reset();
                if (s.db != QLatin1String("knowledge") && s.db != QLatin1String("prescriptions"))
                    fail(QStringLiteral("'%1' has no valid db").arg(s.name));
                std::set<QString> bound;
                for (const Param &p : s.params)
                    bound.insert(p.name);
                // The comparison is set equality: a param with no placeholder and a placeholder
                // with no param both fail, and a placeholder used twice needs only one param.
                if (bound != placeholders(s.sql))
                    fail(
                        QStringLiteral("'%1': the params do not match the statement's placeholders")
                            .arg(s.name));
                // insert returns false in second when the name was already seen.
                if (s.name.isEmpty() || !names.insert(s.name).second)
                    fail(QStringLiteral("'%1': empty or repeated name").arg(s.name));
                f.statements.push_back(std::move(s));
            } else {
                text << line;
            }
            continue;
        }
        const QRegularExpressionMatch m = directive.match(line);
        if (!m.hasMatch()) {
            // The first line that is not a directive ends the header and starts the text. A blank
            // or unknown '--' line in that position is flagged but still taken as text, so parsing
            // goes on.
            if (line.startsWith(QLatin1String("--")) || line.trimmed().isEmpty())
                fail(QStringLiteral("'%1': unknown header line").arg(cur->name));
            inText = true;
            text << line;
            continue;
        }
        const QString key = m.captured(1);
        const QString value = m.captured(2);
        if (key == QLatin1String("name")) {
            // A second '-- name:' before the ';' means the open block had no SQL; the error is
            // recorded and the line is otherwise ignored.
            fail(QStringLiteral("'%1' has no statement text").arg(cur->name));
        } else if (key == QLatin1String("db")) {
            cur->db = value.trimmed();
        } else if (key == QLatin1String("expect")) {
            // The value must begin with the word 'error'. Anything after the first space is the
            // text the engine's message must contain; when it is empty, any message matches, since
            // every text contains the empty one.
            if (value.section(u' ', 0, 0) != QLatin1String("error"))
                fail(QStringLiteral("'%1': expect must be 'error [TEXT]'").arg(cur->name));
            cur->expectError = true;
            cur->expectText = value.section(u' ', 1).trimmed();
        } else if (key == QLatin1String("param")) {
            Param p;
            // Splits on single spaces, and the text keeps everything after the second space: 'N
            // text two words' gives name N, type text, text 'two words'.
            p.name = value.section(u' ', 0, 0);
            p.type = value.section(u' ', 1, 1);
            p.text = value.section(u' ', 2);
            QString why;
            if (p.name.isEmpty() || !toValue(p, why))
                fail(QStringLiteral("'%1': param %2: %3").arg(cur->name, p.name, why));
            // The param is kept even when it is invalid, so the placeholder check does not report
            // it a second time.
            cur->params.push_back(p);
        }
    }
    if (cur)
        fail(QStringLiteral("'%1' is not closed by a line holding only ';'").arg(cur->name));
    return f;
}

// Parses the file once, on first use, and shares the result between both tests; STATEMENTS_FILE is
// a macro holding the file's path.
const StatementFile &statementFile()
{
    static const StatementFile f = parse(QStringLiteral(STATEMENTS_FILE));
    return f;
}

// Runs one statement in a transaction that is rolled back; returns the
// engine's message when it failed, an empty text when it ran.
QString run(QSqlDatabase db, const Statement &s, bool &ok)
{
    ok = false;
    // The transaction lets the rollback undo whatever the statement changes; if one cannot be
    // started, the function returns before anything runs.
    if (!db.transaction())
        return QStringLiteral("cannot start a transaction: ") + db.lastError().text();
    QString error;
    {
        // q is finished and destroyed inside this scope, before the rollback below runs.
        QSqlQuery q(db);
        ok = q.prepare(s.sql);
        if (ok) {
            for (const Param &p : s.params)
                q.bindValue(QLatin1Char(':') + p.name, p.value);
            ok = q.exec();
        }
        if (ok && q.isSelect()) {
            // Read every value, text blobs included, as a window would.
            const int columns = q.record().count();
            while (q.next()) {
                for (int i = 0; i < columns; ++i)
                    q.value(i);
            }
            // For a SELECT, exec only opens the result set, so errors raised while fetching appear
            // in lastError only after this loop.
            if (q.lastError().isValid()) {
                ok = false;
                error = q.lastError().text();
            }
        } else if (!ok) {
            error = q.lastError().text();
        }
        q.finish();
    }
    // A failed rollback marks even a successful statement as failed and appends the reason, since
    // the statements that follow would otherwise see its changes.
    if (!db.rollback()) {
        ok = false;
        error += QStringLiteral(" (rollback failed: %1)").arg(db.lastError().text());
    }
    return error;
}

} // namespace

TEST(StatementsFile, HoldsEveryStatementInValidBlocks)
{
    const StatementFile &f = statementFile();
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(u'\n').toStdString();
    // Lower counts mean blocks were lost while editing; a file that has grown still passes.
    EXPECT_GE(f.statements.size(), kExpectedStatements);
}

// One test for all statements: each CTest case builds its own demo pair, which
// costs seconds, so one per statement would take minutes.
TEST(Statements, EveryStatementRunsOnTheDemoDatabases)
{
    TestDatabases dbs(TestDatabases::Kind::Demo);
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    QSqlDatabase knowledge = dbs.open(dbs.knowledgePath());
    QSqlDatabase prescriptions = dbs.open(dbs.prescriptionsPath());
    ASSERT_TRUE(knowledge.isOpen()) << knowledge.lastError().text().toStdString();
    ASSERT_TRUE(prescriptions.isOpen()) << prescriptions.lastError().text().toStdString();

    const std::vector<Statement> &statements = statementFile().statements;
    ASSERT_FALSE(statements.empty());
    // Each statement runs on the database its db header names. Any value other than 'knowledge'
    // goes to prescriptions, and parse has already reported such values.
    for (const Statement &s : statements) {
        bool ok = false;
        const QString error
            = run(s.db == QLatin1String("knowledge") ? knowledge : prescriptions, s, ok);
        const std::string where = "statement '" + s.name.toStdString() + "' (statements.sql line "
                                  + std::to_string(s.line) + ")";
        // An expected error must both occur and contain expectText, compared without regard to
        // case.
        if (s.expectError) {
            EXPECT_FALSE(ok) << where << " is marked 'expect: error' but the engine accepted it";
            EXPECT_TRUE(error.contains(s.expectText, Qt::CaseInsensitive))
                << where << " failed for another reason than '" << s.expectText.toStdString()
                << "':\n"
                << error.toStdString();
        } else {
            EXPECT_TRUE(ok) << where << " failed:\n"
                            << error.toStdString() << "\n"
                            << s.sql.toStdString();
        }
    }
}
