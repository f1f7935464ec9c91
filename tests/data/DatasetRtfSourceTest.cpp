/*
 * Fills an RTF template through TEkRTF from two DatasetRtfSource objects, one over a single
 * patient row and one over the pathology rows of a prescription. The fixture writes a template
 * into a temporary folder: A fields read the first source passed to render and B fields the
 * second, and a SCAN to ENDSCAN block repeats once for each B row. The tests compare only the text
 * between the angle brackets.
 */
#include "DatasetRtfSource.h"

#include "TestDatabases.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "rtf/EkRTF.h"

#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The print queries of a prescription on the demo practice: patient 20 and
// the three pathologies filed under prescription 4.
class DatasetRtfSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
        ASSERT_TRUE(dir.isValid());
        QSqlDatabase db = dbs.open(dbs.prescriptionsPath());
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        tr = std::make_unique<Transaction>(db.connectionName());
        anag = std::make_unique<Dataset>(QStringLiteral("IBOAnag"), tr.get());
        // CodAnag 20 picks the demo patient whose fields fill the A placeholders.
        anag->setSql(QStringLiteral("SELECT * FROM ANAG WHERE CODANAG = :CodAnag"));
        anag->setParam(QStringLiteral("CodAnag"), 20);
        anag->open();
        anamnesi = std::make_unique<Dataset>(QStringLiteral("IBOAnamnesi"), tr.get());
        anamnesi->setSql(
            QStringLiteral("SELECT * FROM ANAMNESI WHERE NR_TERAPIA = :NrTer ORDER BY IDTERAPIA"));
        // NrTer 4 selects the prescription's pathology rows, ordered by IDTERAPIA so the SCAN
        // output comes out in a fixed order.
        anamnesi->setParam(QStringLiteral("NrTer"), 4);
        anamnesi->open();

        engine.setInFile(dir.filePath(QStringLiteral("Template.rtf")));
        QFile f(engine.inFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard <[A:COGNOME] [A.NOME]|[A:DATANASC]|"
                "[SCAN:B][B:PATOLOGIA]=[B:TERAPIA];[ENDSCAN]|[B:ALTRO]>\\par}");
    }

    // The filled part of the document, between '<' and '>'.
    QByteArray fill()
    {
        // Source order matters: patient is the first and fills the A fields, rows the second and
        // fill the B fields.
        DatasetRtfSource patient(anag.get());
        DatasetRtfSource rows(anamnesi.get());
        const QByteArray out = engine.render({&patient, &rows});
        // Everything before the first '<' and after the last '>' is RTF header and closing; mid
        // keeps only what lies between them.
        const int start = int(out.indexOf('<'));
        return out.mid(start + 1, out.lastIndexOf('>') - start - 1);
    }

    TestDatabases dbs{TestDatabases::Kind::Demo};
    QTemporaryDir dir;
    std::unique_ptr<Transaction> tr;
    std::unique_ptr<Dataset> anag;
    std::unique_ptr<Dataset> anamnesi;
    TEkRTF engine;
};

} // namespace

TEST_F(DatasetRtfSourceTest, FillsTheTemplateFromTheFetchedRows)
{
    // The current row is moved off the first one: the SCAN still prints all three pathologies from
    // the start, and the row must be 2 again afterwards.
    anamnesi->setCurrentRow(2);

    // Accented letters are written as RTF escapes, and line breaks inside a field become \par.
    EXPECT_EQ(fill(),
              "Galli No\\u232?|11/02/1970"
              "|Ansia=Melissa tisana: 1 tazza la sera\\par Tiglio gemme macerato glicerico: "
              "50 gocce al mattino\\par Passiflora T.M.: 30 gocce 2 volte al giorno;"
              "Mal di gola=Propoli spray: 2 spruzzi 3 volte al giorno\\par Salvia infuso: "
              "gargarismi 2 volte al giorno\\par Erisimo T.M.: 20 gocce 3 volte al giorno;"
              "Gastrite=Liquirizia estratto secco: 1 compressa prima dei pasti\\par "
              "Camomilla tisana: 1 tazza 3 volte al giorno\\par Altea radice: 1 capsula 2 "
              "volte al giorno\\par Malva macerato: 1 tazza al mattino a digiuno;"
              "|Evitare caff\\u232? e alcolici durante la cura.");
    // Reading the rows leaves the dataset where the window had it.
    EXPECT_EQ(anamnesi->currentRow(), 2);
}

TEST_F(DatasetRtfSourceTest, ClosedOrEmptyDatasetPrintsNothing)
{
    // With the pathology query closed and the patient query open on a code that has no row, every
    // field prints nothing, leaving the template's space between the two names and its three
    // separators.
    anamnesi->close();
    anag->close();
    anag->setParam(QStringLiteral("CodAnag"), 999);
    anag->open();
    EXPECT_EQ(fill(), " |||");
}
