/*
 * Tests the patient printouts (card, registry list and prescription book) against the demo
 * practice, with a print folder of their own and a document opener that only records each path
 * instead of launching it. The fixture reads the written documents back as Latin-1 text, and some
 * tests read them through a word processor to check the order and content of their rows. Other
 * tests drive the patient window: they answer its modal search dialogs from a timer and trigger
 * the print button's menu. Further tests cover the engine's read statistics, missing templates,
 * mail links and a practice started without the prescription database.
 */
#include "PatientPrints.h"
#include "FmClienti.h"
#include "FmRicAna.h"
#include "FrmRicerca.h"
#include "PatientSearch.h"

#include "PatientsFixture.h"
#include "WordProcessor.h"
#include "catalogue/Catalogue.h"
#include "db/Dataset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

using Kind = MessageService::Kind;
// The message expected whenever a prescription book has no rows, compared word for word.
const QString kNothingToPrint = QStringLiteral("Unable to print control operations!");

// The demo practice with the program's templates and a print folder of its
// own; documents are "opened" into a list.
class PatientPrintouts : public PatientsFixture
{
protected:
    QString iniExtra() const override
    {
        // The reports come from the build's template folder and the printouts go to the temporary
        // folder. Each folder value ends in a backslash and each line in CR LF, the form the
        // settings file holds.
        return QStringLiteral("DirReport=%1\\\r\nDirStampe=%2\\\r\n")
            .arg(QStringLiteral(FITONEX_REPORT_DIR), stampe.path());
    }
    void SetUp() override
    {
        PatientsFixture::SetUp();
        // Built only after the base set-up, because it is constructed from the data module created
        // there.
        prints = std::make_unique<PatientPrints>(*dm);
        // Each document is recorded instead of being launched, and returning true reports a
        // successful open. Every printout in this fixture is expected to ask for show mode 5.
        prints->EPrtAnag().setOpener([this](const QString &path, int show, QString *) {
            opened << path;
            EXPECT_EQ(show, 5);
            return true;
        });
    }
    void TearDown() override
    {
        // Destroyed before the base tear-down releases the data module it was built from.
        prints.reset();
        PatientsFixture::TearDown();
    }
    QString document(const char *name) const { return stampe.filePath(QLatin1String(name)); }
    QString read(const char *name) const
    {
        QFile f(document(name));
        // A missing or unreadable document reads as an empty string. Latin-1 maps each byte to one
        // character, so searching the RTF text sees its bytes unchanged.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Removed with its contents when the fixture is destroyed, so each test starts from an empty
    // print folder.
    QTemporaryDir stampe;
    std::unique_ptr<PatientPrints> prints;
    QStringList opened;
};

// Italian uses the plain template name and a literal title. Each other language takes its template
// by tag suffix (English ENG, Dutch OLA) and its title from catalogue entry 116. The same document
// name is overwritten on every pass.
TEST_F(PatientPrintouts, TheCardSpeaksTheProgramsLanguage)
{
    const struct
    {
        int lingua;
        const char *templateName;
        QString titolo;
    } cases[] = {
        {0, "PrtAnag.rtf", QStringLiteral("Anagrafica Paziente")},
        {1, "PrtAnag_ENG.rtf", Catalogue::entry(1, 116)},
        {4, "PrtAnag_OLA.rtf", Catalogue::entry(4, 116)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.templateName);
        dm->setLingua(c.lingua);
        // Card of demo patient 5, whose surname must appear in the written document.
        prints->StampaScheda(QStringLiteral("5"));
        EXPECT_TRUE(prints->EPrtAnag().inFile().endsWith(QLatin1String(c.templateName)));
        EXPECT_EQ(prints->EPrtAnag().VarByName(QStringLiteral("titolo")).value(), c.titolo);
        EXPECT_EQ(prints->ModoStampa, PatientPrints::Scheda);
        EXPECT_EQ(opened.last(), document("WPrtAnag.Doc"));
        EXPECT_TRUE(read("WPrtAnag.Doc").contains(QLatin1String("Ferrari")));
    }
    EXPECT_TRUE(messages.shown.isEmpty());

    // No patient: a warning, nothing written.
    QFile::remove(document("WPrtAnag.Doc"));
    // The language is still 4 from the last case, so the warning is expected as that block's entry
    // 113.
    prints->StampaScheda(QString());
    EXPECT_EQ(messages.texts(), QStringList{Catalogue::entry(4, 113)});
    EXPECT_FALSE(QFile::exists(document("WPrtAnag.Doc")));
}

TEST_F(PatientPrintouts, TheListRunsBySurnameThenName)
{
    // Two patients with the same surname, so the test depends on ordering by first name as well;
    // Anna must come before Zeno.
    exec(QStringLiteral("INSERT INTO ANAG (CODANAG, COGNOME, NOME) VALUES (21, 'Rossi', 'Anna')"));
    exec(QStringLiteral("INSERT INTO ANAG (CODANAG, COGNOME, NOME) VALUES (22, 'Rossi', 'Zeno')"));
    prints->StampaLista();
    ASSERT_EQ(opened, QStringList{document("WPrtlistAnag.Doc")});
    const QString rtf = read("WPrtlistAnag.Doc");
    // Where each patient's first name stands in the document.
    qsizetype last = -1;
    // Only names made of plain letters and blanks are looked for, because other characters may be
    // written differently in the RTF text. Each name is searched as a blank, the name, then the
    // end-of-cell control word.
    for (const QString &name : column(QStringLiteral(
             "SELECT NOME FROM ANAG WHERE NOME SIMILAR TO '[A-Za-z ]+' ORDER BY COGNOME, NOME"))) {
        const qsizetype at
            = rtf.indexOf(QStringLiteral(" ") + name + QStringLiteral("\\cell"), last + 1);
        // Each search starts after the previous hit, so a name that is missing or out of order
        // gives -1 or an earlier offset and fails. For example, with Anna found at 500, Zeno must
        // be found after offset 501.
        EXPECT_GT(at, last) << name.toStdString();
        last = at;
    }
    EXPECT_EQ(prints->EPrtAnag().VarByName(QStringLiteral("titolo")).value(),
              QStringLiteral("Lista Paziente"));
}

// Records of ANAG read so far by every connection to the database, in table
// order and through an index (the printouts have a connection of their own;
// each look gets a fresh monitoring snapshot).
struct AnagReads
{
    // -1 stays only when the monitoring query returns no row.
    qlonglong sequential = -1;
    qlonglong indexed = -1;
};
// Sums the read counters of table ANAG over every attachment, joining the table statistics to
// their record statistics and to the attachment's statistics.
AnagReads anagReads(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral(
        "SELECT SUM(R.MON$RECORD_SEQ_READS), SUM(R.MON$RECORD_IDX_READS) FROM MON$TABLE_STATS T "
        "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
        "JOIN MON$ATTACHMENTS A ON A.MON$STAT_ID = T.MON$STAT_ID "
        "WHERE T.MON$TABLE_NAME = 'ANAG'"));
    AnagReads r;
    if (q.next()) {
        // NULL sums: nothing read from the table yet
        r.sequential = q.value(0).toLongLong();
        r.indexed = q.value(1).toLongLong();
    }
    return r;
}

// The list of a large registry must not sort every patient before the first
// line can be written: the engine walks an index in surname and name order.
TEST_F(PatientPrintouts, TheListWalksTheRegistryInIndexOrder)
{
    const AnagReads before = anagReads(dm->IB_Ricettario());
    // A negative value would mean the monitoring tables gave no row at all, and the comparison
    // below would mean nothing.
    ASSERT_GE(before.sequential, 0);
    prints->StampaLista();
    ASSERT_EQ(opened, QStringList{document("WPrtlistAnag.Doc")});
    const AnagReads after = anagReads(dm->IB_Ricettario());
    // No sequential read at all during the list, while at least as many indexed reads as demo
    // patients (20) are expected.
    EXPECT_EQ(after.sequential - before.sequential, 0);
    EXPECT_GE(after.indexed - before.indexed, kDemoPatients);
}

TEST_F(PatientPrintouts, EachPrescriptionsDateOnItsFirstRowOnly)
{
    // Patient 4 gets five prescriptions. The first three share one timestamp and the last column
    // value 1; the other two share a second timestamp and the value 2.
    exec(QStringLiteral("DELETE FROM ANAMNESI"));
    const char *rows[] = {
        "1, 4, 'Uno', 'a', NULL, TIMESTAMP '2025-03-06 18:00:00', 1",
        "2, 4, 'Due', 'b', NULL, TIMESTAMP '2025-03-06 18:00:00', 1",
        "3, 4, 'Tre', 'c', NULL, TIMESTAMP '2025-03-06 18:00:00', 1",
        "4, 4, 'Quattro', 'd', NULL, TIMESTAMP '2025-04-01 09:15:00', 2",
        "5, 4, 'Cinque', 'e', NULL, TIMESTAMP '2025-04-01 09:15:00', 2",
    };
    for (const char *r : rows)
        exec(QStringLiteral("INSERT INTO ANAMNESI VALUES (%1)").arg(QLatin1String(r)));
    QStringList dates;
    // The printout's own scan handler runs first, then the date it left in the variable is
    // recorded for each row.
    prints->EPrtAnag().OnScanRecord = [this, &dates](int dataset, int row) {
        prints->EPrtAnagScanRecord(dataset, row);
        dates << prints->EPrtAnag().VarByName(QStringLiteral("dataterapia")).value();
    };
    const QStringList expected{"06/03/2025", "", "", "01/04/2025", ""};
    // Printed twice, so that any date remembered from the first printout would show up as a wrong
    // blank or a repeated date on the second.
    for (int run = 0; run < 2; ++run) {
        dates.clear();
        prints->StampaRicettario(4);
        EXPECT_EQ(dates, expected) << "run " << run;
    }
    EXPECT_EQ(prints->ModoStampa, PatientPrints::Ricettario);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PatientPrintouts, NothingToPrintSaysSoAndWritesNothing)
{
    exec(QStringLiteral("INSERT INTO ANAG (CODANAG, COGNOME) VALUES (21, 'Nuovo')"));
    // Code 0 has no patient and 21 has no prescriptions. Both must give the same message, and the
    // first must come as a confirmation.
    prints->StampaRicettario(0);  // no patient shown
    prints->StampaRicettario(21); // no prescription filed
    ASSERT_EQ(messages.texts(), (QStringList{kNothingToPrint, kNothingToPrint}));
    EXPECT_EQ(messages.shown.at(0).kind, Kind::Confirmation);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(document("WPrtLstRicette.Doc")));
}

TEST_F(PatientPrintouts, AMissingTemplateIsNamedAndNothingIsWritten)
{
    QTemporaryDir emptyReport;
    // A report folder with no templates, ending in a separator like the configured folders.
    dm->setDirReport(emptyReport.path() + QLatin1Char('/'));
    try {
        prints->StampaLista();
        ADD_FAILURE() << "printed without a template";
    } catch (const std::exception &e) {
        // The failure must name the missing template, and no document may be opened or left in the
        // print folder.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("PrtListAnag.rtf")))
            << e.what();
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(stampe.path()).isEmpty());
}

// The demo practice end to end: a patient found by part of the surname, the
// prescription book and the list read back through a word processor.
TEST_F(PatientPrintouts, DemoBookAndListReadBackThroughAWordProcessor)
{
    TFmClienti window(*dm);
    // This opener ignores the show mode, unlike the fixture's, and records the paths opened by the
    // window's own print module.
    window.Stampe().EPrtAnag().setOpener([this](const QString &path, int, QString *) {
        opened << path;
        return true;
    });
    QTimer watch;
    watch.setInterval(10);
    // Every 10 ms the timer looks at the active modal dialog. The search dialog gets "espo" and a
    // queued click on its search button, so the search runs from the event loop and not inside
    // this slot. The result list is answered with Return.
    QObject::connect(&watch, &QTimer::timeout, [] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *search = qobject_cast<TFmRicAna *>(w)) {
            search->findChild<QLineEdit *>(QStringLiteral("Ricerca"))
                ->setText(QStringLiteral("espo"));
            QTimer::singleShot(0, search, [search] { search->BtnAttRicercaClick(); });
        } else if (auto *list = qobject_cast<TfrmRicerca *>(w)) {
            QTest::keyClick(list, Qt::Key_Return);
        }
    });
    watch.start();
    // Runs the dialogs' modal loops, and the timer's answers are delivered from within them.
    window.ActFindAnagExecute();
    watch.stop();
    ASSERT_EQ(dm->IB_Anag()->text(QStringLiteral("COGNOME")), QStringLiteral("Esposito"));

    // The print button's menu: card, list, prescription book.
    QMenu *menu = window.findChild<QPushButton *>(QStringLiteral("BtnPrn"))->menu();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->objectName();
    // Menu order is card, list and prescription book, so index 2 is the book and index 1 the list.
    EXPECT_EQ(items, (QStringList{"StpAnag1", "ListaAnagrafiche1", "RicettaA51"}));
    menu->actions().at(2)->trigger();
    ASSERT_EQ(opened.size(), 1);
    QTemporaryDir out;
    // The simplified text has its runs of whitespace collapsed, so the name matches across layout
    // breaks.
    const QString book = readThroughWordProcessor(opened.at(0), out).simplified();
    EXPECT_TRUE(book.contains(QStringLiteral("Esposito Lucia"))) << book.toStdString();
    // Each prescription's date once; every pathology.
    for (const QString &day : column(QStringLiteral(
             "SELECT DISTINCT CAST(DATATERAPIA AS DATE) FROM ANAMNESI WHERE IDPAZIENTE = 4"))) {
        // Each distinct prescription day, converted from ISO form to the day/month/year form the
        // book prints, must occur exactly once.
        const QString printed
            = QDate::fromString(day, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(book.count(printed), 1) << printed.toStdString() << "\n" << book.toStdString();
    }
    for (const QString &pathology :
         column(QStringLiteral("SELECT PATOLOGIA FROM ANAMNESI WHERE IDPAZIENTE = 4")))
        EXPECT_TRUE(book.contains(pathology)) << pathology.toStdString();

    menu->actions().at(1)->trigger();
    ASSERT_EQ(opened.size(), 2);
    const QString list = readThroughWordProcessor(opened.at(1), out);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    qsizetype last = -1;
    for (const QString &surname :
         column(QStringLiteral("SELECT COGNOME FROM ANAG ORDER BY COGNOME, NOME"))) {
        // Surnames must appear in the engine's surname-then-name order. Each search starts past
        // the previous hit, as in the list test.
        const qsizetype at = list.indexOf(surname, last + 1);
        EXPECT_GT(at, last) << surname.toStdString() << "\n" << list.toStdString();
        last = at;
    }
}

TEST_F(PatientPrintouts, MailCarriesTheStoredAddressOnly)
{
    TFmClienti window(*dm);
    // The stored address contains characters that separate fields in a mailto link.
    exec(QStringLiteral("UPDATE ANAG SET E_MAIL = 'anna@x.it?cc=boss@y.it&subject=hi, b@z.it' "
                        "WHERE CODANAG = 5"));
    exec(QStringLiteral("UPDATE ANAG SET E_MAIL = NULL WHERE CODANAG = 6"));
    dm->CercaCliente(QStringLiteral("5"));
    window.IB_EmailClick();
    // Question mark, equals sign, ampersand, comma and blank are percent-encoded, so the whole
    // stored value stays one address and adds no headers to the link.
    EXPECT_EQ(desktop.arguments(ScriptedDesktop::Op::OpenUrl),
              QStringList{
                  QStringLiteral("mailto:anna@x.it%3Fcc%3Dboss@y.it%26subject%3Dhi%2C%20b@z.it")});

    // While editing the click does nothing; with no address it warns.
    window.ActEditAnagExecute();
    window.IB_EmailClick();
    // Leaves editing mode; the scripted messages answer Yes to the abandon question.
    window.ActDelAnagExecute(); // abandons (answers Yes)
    messages.shown.clear();
    dm->CercaCliente(QStringLiteral("6"));
    window.IB_EmailClick();
    // Only the first click reached the desktop: the one during editing and the one without an
    // address opened nothing.
    EXPECT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral(
                  "Attenzione: E' necessario inserire l'indirizzo corretto per inviare una mail")});
}

// Without the prescription database at start-up there is no print module:
// the printouts refuse instead of failing.
class PrintoutsWithoutPrescriptions : public PatientsFixture
{
protected:
    // Replaces the base set-up. The prescription database named in the settings does not exist,
    // and no second connection is opened.
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(practice.dir.path());
        TDmFitox::Environment env;
        env.iniPath
            = practice.ini(QString(), QStringLiteral("DBFitox.gdb"), QStringLiteral("Missing.gdb"));
        dm = std::make_unique<TDmFitox>(env);
        ASSERT_EQ(dm->DmForPrinter(), nullptr);
        // Clears whatever start-up reported about the missing database, so only the printouts'
        // messages are counted.
        messages.shown.clear();
    }
};

TEST_F(PrintoutsWithoutPrescriptions, EveryPrintoutRefuses)
{
    PatientPrints prints(*dm);
    prints.StampaScheda(QStringLiteral("1"));
    prints.StampaLista();
    prints.StampaRicettario(1);
    const QString failure = QStringLiteral("Errore Apertura Database Ricette");
    // Each of the three printouts shows the same failure instead of throwing.
    EXPECT_EQ(messages.texts(), (QStringList{failure, failure, failure}));
}

} // namespace
