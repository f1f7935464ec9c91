#include "Filing.h"
#include "KnowledgeStore.h"
#include "RemedyStore.h"
#include "FrmRicerca.h"
#include "PatientSearch.h"

#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"
#include "db/DbError.h"
#include "dbwidgets/IncrementalSearch.h"
#include "text/TextRules.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

struct Typed
{
    const char *name;
    QString text;
};

void PrintTo(const Typed &t, std::ostream *os)
{
    *os << t.name;
}

const QString kLong = QString(10000, QLatin1Char('x')) + QStringLiteral("'%_;--");

// Texts a user may type anywhere; none of them may change what a statement
// does.
const Typed kTyped[] = {
    {"Quote", QStringLiteral("D'Angelo")},
    {"TwoQuotes", QStringLiteral("O''Hara")},
    {"Percent", QStringLiteral("Per%")},
    {"Underscore", QStringLiteral("A_c")},
    {"CommentAfterSemicolon", QStringLiteral("x'; DELETE FROM ANAG;--")},
    {"Backslash", QStringLiteral("C:\\Dati\\")},
    {"Long", kLong},
    {"Emoji", QStringLiteral("Ros\U0001F33Fsi \U0001F600")},
    {"Nul", QStringLiteral("Nu") + QChar(u'\0') + QStringLiteral("ll")},
    {"ColonName", QStringLiteral(":Testo :OLD_CODANAG")},
};

class SqlInput : public ::testing::TestWithParam<Typed>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        TDmFitox::Environment env;
        env.iniPath = practice.ini();
        dm = std::make_unique<TDmFitox>(env);
        patients = count("ANAG");
    }

    int count(const char *table)
    {
        return scalar(dm->IB_Ricettario(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // Stores a patient through the shared query the registry edits; the
    // engine's refusal when a value is longer than its column.
    int storePatient(const QString &text)
    {
        Dataset *anag = dm->IB_Anag();
        anag->close();
        anag->setSql(QStringLiteral("SELECT * FROM ANAG"));
        anag->open();
        dm->IBTransaction1()->startIfNone();
        anag->append();
        anag->setValue(QStringLiteral("CODANAG"), dm->MaxCodCli() + 1);
        anag->setValue(QStringLiteral("COGNOME"), text);
        anag->setValue(QStringLiteral("NOME"), text);
        anag->setValue(QStringLiteral("NOTE"), text);
        anag->post();
        dm->IBTransaction1()->commit();
        return dm->MaxCodCli() + 1;
    }

    ScriptedMessages messages;
    TestPractice practice;
    std::unique_ptr<TDmFitox> dm;
    int patients = 0;
};

} // namespace

// A patient stored with the text is stored exactly, found by the patient
// search (the text only ever matches itself) and by the duplicate check;
// a text longer than the column is refused by the engine and stores nothing.
TEST_P(SqlInput, PatientIsStoredAndFoundExactly)
{
    const QString text = GetParam().text;
    const bool fits = text.size() <= 60;
    int code = 0;
    if (fits) {
        code = storePatient(text);
    } else {
        EXPECT_THROW(storePatient(text), DbError);
        dm->IBTransaction1()->rollback();
    }
    EXPECT_EQ(count("ANAG"), patients + (fits ? 1 : 0));
    if (fits) {
        QSqlQuery q(dm->IB_Ricettario());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COGNOME, NOME, NOTE FROM ANAG WHERE CODANAG = %1")
                               .arg(code)));
        ASSERT_TRUE(q.next());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(q.value(i).toString(), text) << "column " << i;
    }
    EXPECT_EQ(dm->EsisteAnagrafica(text, text), fits);

    // The patient search, through the search dialog as the window runs it.
    TfrmRicerca frm(dm->IBTransaction1(), 0);
    frm.setTransaction(dm->IBTransaction1());
    const PatientSearch::Statement s = PatientSearch::statement(PatientSearch::Cognome, text);
    const bool listed = frm.openList(s.sql, s.params);
    EXPECT_EQ(listed, fits);
    if (listed) {
        Dataset *q = frm.IB_QryElenco();
        const QString wanted = TextRules::upperAZ(text);
        bool found = false;
        for (int r = 0; r < q->rowCount(); ++r) {
            const QString surname = q->value(r, q->columnIndex(QStringLiteral("COGNOME"))).toString();
            EXPECT_TRUE(surname.toUpper().startsWith(wanted.toUpper())) << "listed too much";
            found = found || q->value(r, q->columnIndex(QStringLiteral("CODANAG"))).toInt() == code;
        }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(count("ANAG"), patients + (fits ? 1 : 0));

    // Seek-as-you-type over the registry sorted by surname.
    if (fits) {
        Dataset *anag = dm->IB_Anag();
        anag->close();
        anag->setSql(QStringLiteral("SELECT * FROM ANAG ORDER BY COGNOME"));
        anag->presentation().orderingItemNo = anag->presentation().orderingLinks.value(
            QStringLiteral("COGNOME"));
        anag->open();
        IncrementalSearch seek;
        seek.setDataset(anag);
        const int row = seek.seek(text);
        ASSERT_GE(row, 0);
        EXPECT_EQ(anag->text(QStringLiteral("COGNOME")).toUpper(), text.toUpper());
    }
}

// Looking a record up by a typed code never finds another record, never
// changes a table, and fails, if at all, with the engine's own error.
TEST_P(SqlInput, LookupsByCodeFindNothingAndChangeNothing)
{
    const QString text = GetParam().text;
    const int remedies = scalar(dm->IB_DbFitox(), "SELECT COUNT(*) FROM FARMACI").toInt();
    dm->CercaCliente(text);
    EXPECT_TRUE(!dm->IB_Anag()->isActive() || dm->IB_Anag()->isEmpty());
    for (const auto &lookup : {&TDmFitox::CercaFarmaco, &TDmFitox::CercaPatologia}) {
        try {
            (dm.get()->*lookup)(text);
        } catch (const DbError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    EXPECT_TRUE(dm->IB_Farmaci()->isEmpty());
    EXPECT_TRUE(dm->IB_Patologie()->isEmpty());
    try {
        EXPECT_FALSE(dm->EsisteUtente(text));
    } catch (const DbError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(count("ANAG"), patients);
    EXPECT_EQ(scalar(dm->IB_DbFitox(), "SELECT COUNT(*) FROM FARMACI").toInt(), remedies);
}

// Filed with the text as its notes and as a phrase, the prescription holds
// the text exactly.
TEST_P(SqlInput, FilingStoresTheTextExactly)
{
    const QString text = GetParam().text;
    Composition composition;
    composition.choosePatient(QStringLiteral("1"));
    ASSERT_TRUE(composition.add(QStringLiteral("1"), {text}));
    composition.setNotes(text);
    PrescriptionFiling filing(*dm);
    ASSERT_TRUE(filing.SalvaTerapia(composition, true));
    QSqlQuery q(dm->IB_Ricettario());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT TERAPIA, ALTRO FROM ANAMNESI WHERE NR_TERAPIA = %1")
                           .arg(composition.nrTerapia())));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), text + QLatin1Char('\r'));
    EXPECT_EQ(q.value(1).toString(), text);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(count("ANAG"), patients);
}

// A prescription phrase saved by the knowledge editors with the text holds
// it exactly and is found by seek-as-you-type; one longer than its column is
// refused and stays in the edit buffer as typed.
TEST_P(SqlInput, PhraseIsStoredExactly)
{
    const QString text = GetParam().text;
    const bool fits = text.size() <= 4000;
    Dataset *phrases = dm->IB_Prescr();
    phrases->close();
    phrases->setSql(QStringLiteral("SELECT * FROM PRESCRIZ ORDER BY DES_PRESC"));
    phrases->open();
    const int before = phrases->rowCount();
    phrases->append();
    const int code = dm->MaxCodTb() + 1;
    phrases->setValue(QStringLiteral("COD_PRESC"), code);
    phrases->setValue(QStringLiteral("DES_PRESC"), text);
    if (!fits) {
        EXPECT_THROW(KnowledgeStore::saveRow(*dm, phrases), DbError);
        EXPECT_EQ(phrases->text(QStringLiteral("DES_PRESC")), text);
        phrases->cancel();
        EXPECT_EQ(scalar(dm->IB_DbFitox(), "SELECT COUNT(*) FROM PRESCRIZ").toInt(), before);
        return;
    }
    KnowledgeStore::saveRow(*dm, phrases);
    EXPECT_EQ(scalar(dm->IB_DbFitox(),
                     QStringLiteral("SELECT DES_PRESC FROM PRESCRIZ WHERE COD_PRESC = %1").arg(code))
                  .toString(),
              text);
    phrases->close();
    phrases->presentation().orderingItemNo = phrases->presentation().orderingLinks.value(
        QStringLiteral("DES_PRESC"));
    phrases->open();
    EXPECT_EQ(phrases->rowCount(), before + 1);
    IncrementalSearch seek;
    seek.setDataset(phrases);
    ASSERT_GE(seek.seek(text), 0);
    EXPECT_EQ(phrases->text(QStringLiteral("DES_PRESC")).toUpper(), text.toUpper());
}

// A remedy whose composition holds the text (in upper case, one of the
// spellings the search tries) is found by the remedy window's text search,
// which lists nothing whose text does not hold it.
TEST_P(SqlInput, RemedyTextSearchFindsTheTextOnly)
{
    const QString text = GetParam().text;
    Dataset *remedies = dm->IB_Farmaci();
    remedies->close();
    remedies->setSql(QStringLiteral("SELECT * FROM FARMACI"));
    remedies->open();
    const int before = remedies->rowCount();
    remedies->append();
    const int code = dm->MaxCodTb() + 1;
    remedies->setValue(QStringLiteral("IDFARMACO"), code);
    remedies->setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Prova"));
    remedies->setValue(QStringLiteral("COMPOSIZIONE"), QStringLiteral("prima ") + text.toUpper() + " dopo");
    KnowledgeStore::saveRow(*dm, remedies);

    const RemedyStore::Search s = RemedyStore::textSearch(QStringLiteral("COMPOSIZIONE"), text);
    TfrmRicerca frm(dm->IBTransaction(), 0);
    frm.KeepSqlCase = true;
    ASSERT_TRUE(frm.openList(s.sql, s.params));
    Dataset *q = frm.IB_QryElenco();
    bool found = false;
    for (int r = 0; r < q->rowCount(); ++r) {
        const QString composition =
            q->value(r, q->columnIndex(QStringLiteral("COMPOSIZIONE"))).toString();
        EXPECT_TRUE(composition.contains(text, Qt::CaseInsensitive)) << "listed too much";
        found = found || q->value(r, q->columnIndex(QStringLiteral("IDFARMACO"))).toInt() == code;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(scalar(dm->IB_DbFitox(), "SELECT COUNT(*) FROM FARMACI").toInt(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Texts, SqlInput, ::testing::ValuesIn(kTyped),
                         [](const ::testing::TestParamInfo<Typed> &info) { return info.param.name; });
