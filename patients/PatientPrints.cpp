/*
 * Produces the three patient documents through one shared RTF engine. Each print checks the print
 * data module, records the mode, and sets the locale and template. It then rebuilds the engine's
 * variables, opens its query on the print module, runs ExecuteOpen and closes the query again. The
 * row hook reads ModoStampa, so only the prescription book gets dates per row, and UltimaTerapia
 * carries the therapy number from one row to the next.
 */
#include "PatientPrints.h"

#include "DatasetRtfSource.h"
#include "DmFitox.h"
#include "DmForPrinter.h"
#include "catalogue/Catalogue.h"
#include "db/Dataset.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// The same words in every language.
const char *const kNothingToPrint = "Unable to print control operations!";

void nothingToPrint()
{
    MessageService::instance().show(QString::fromLatin1(kNothingToPrint),
                                    MessageService::Kind::Confirmation,
                                    MessageService::Buttons::Ok);
}

} // namespace

PatientPrints::PatientPrints(TDmFitox &dm)
    : m_dm(dm)
{
    m_engine.setTrueValue(QStringLiteral("Si"));
    m_engine.setFalseValue(QStringLiteral("No"));
    m_engine.setDotAsColon(true);
    m_engine.setOutFile(QStringLiteral("outfile.doc"));
    // The hook captures this, and since the engine is a member it never outlives the object it
    // calls.
    m_engine.OnScanRecord
        = [this](int datasetIndex, int row) { EPrtAnagScanRecord(datasetIndex, row); };
}

QString PatientPrints::tradotto(const QString &italian, int entry) const
{
    return Catalogue::traduci(m_dm.Lingua(), italian, entry);
}

QString PatientPrints::templatePath(const QString &name) const
{
    return TDmFitox::nativePath(m_dm.DirReport() + m_dm.NomeModelloLingua(name));
}

QString PatientPrints::outputPath(const QString &name) const
{
    return TDmFitox::nativePath(m_dm.DirStampe() + name);
}

bool PatientPrints::printModuleReady() const
{
    if (m_dm.DmForPrinter())
        return true;
    // Without the prescription database at start-up there is nothing to
    // print from.
    MessageService::instance().show(
        tradotto(QStringLiteral("Errore Apertura Database Ricette"), 234),
        MessageService::Kind::Warning,
        MessageService::Buttons::Ok);
    return false;
}

void PatientPrints::StampaScheda(const QString &codAnag)
{
    // An empty code means no patient was picked, so nothing is opened or written.
    if (codAnag.isEmpty()) {
        MessageService::instance().show(
            tradotto(QStringLiteral("Attenzione: Selezionare almeno un paziente"), 113),
            MessageService::Kind::Warning,
            MessageService::Buttons::Ok);
        return;
    }
    if (!printModuleReady())
        return;
    // This is set before ExecuteOpen so that the row hook stays idle for the card.
    ModoStampa = Scheda;
    m_engine.setLocale(TEkRTF::languageLocale(m_dm.Lingua()));
    m_engine.setInFile(templatePath(QStringLiteral("PrtAnag.rtf")));
    const struct
    {
        const char *name;
        const char *italian;
        int entry;
    } captions[] = {
        {"titolo", "Anagrafica Paziente", 116},
        {"indir", "Indirizzo", 117},
        {"cap", "C.A.P.", 118},
        {"local", "Località", 119},
        {"prov", "Prov.", 120},
        {"tel", "Telefono", 121},
        {"email", "E_Mail", 122},
        {"cell", "Cellulare", 123},
        {"note", "Note", 124},
    };
    // Clearing first keeps the variables of an earlier print, such as dataterapia, out of this
    // one.
    m_engine.ClearVars();
    for (const auto &c : captions)
        m_engine.CreateVar(QLatin1String(c.name), tradotto(QString::fromUtf8(c.italian), c.entry));
    Dataset *anag = m_dm.DmForPrinter()->IBOAnag;
    // The query is closed before its parameter is set and is opened only afterwards, so it runs
    // with the new code.
    anag->close();
    anag->setParam(QStringLiteral("CodAnag"), codAnag);
    m_engine.setOutFile(outputPath(QStringLiteral("WPrtAnag.Doc")));
    QCoreApplication::processEvents();
    anag->open();
    DatasetRtfSource a(anag);
    m_engine.ExecuteOpen({&a}, 5);
    // The query is closed again so the shared print query is not left open.
    anag->close();
}

void PatientPrints::StampaLista()
{
    if (!printModuleReady())
        return;
    ModoStampa = Lista;
    m_engine.setLocale(TEkRTF::languageLocale(m_dm.Lingua()));
    m_engine.setInFile(templatePath(QStringLiteral("PrtListAnag.rtf")));
    Dataset *all = m_dm.DmForPrinter()->IBOAnagAll;
    all->close();
    m_engine.setOutFile(outputPath(QStringLiteral("WPrtlistAnag.Doc")));
    const struct
    {
        const char *name;
        const char *italian;
        int entry;
    } captions[] = {
        {"titolo", "Lista Paziente", 125},
        {"tel", "Tel", 126},
        {"fax", "Fax", 127},
        {"cell", "Cellulare", 128},
        {"cap", "C.A.P.", 129},
        {"prov", "Prov.", 130},
    };
    m_engine.ClearVars();
    for (const auto &c : captions)
        m_engine.CreateVar(QLatin1String(c.name), tradotto(QString::fromUtf8(c.italian), c.entry));
    QCoreApplication::processEvents();
    all->open();
    DatasetRtfSource a(all);
    m_engine.ExecuteOpen({&a}, 5);
    all->close();
}

void PatientPrints::StampaRicettario(int codAnag)
{
    // Code 0 stands for no patient here.
    if (codAnag == 0) {
        nothingToPrint();
        return;
    }
    if (!printModuleReady())
        return;
    ModoStampa = Ricettario;
    m_engine.setLocale(TEkRTF::languageLocale(m_dm.Lingua()));
    m_engine.setInFile(templatePath(QStringLiteral("PrtLstRicette.rtf")));
    // The reset makes sure the first history row always gets its date.
    UltimaTerapia = 0;
    TDmForPrinter *printer = m_dm.DmForPrinter();
    Dataset *anag = printer->IBOAnag;
    anag->close();
    anag->setParam(QStringLiteral("CodAnag"), codAnag);
    Dataset *rows = printer->IBOAnamnesi;
    rows->close();
    // The rows are ordered by therapy number so the rows of one prescription sit next to each
    // other, which the row hook relies on.
    rows->setSql(
        QStringLiteral("SELECT * FROM ANAMNESI WHERE IDPAZIENTE = :CodPaz ORDER BY NR_TERAPIA"));
    rows->setParam(QStringLiteral("CodPaz"), codAnag);
    m_engine.setOutFile(outputPath(QStringLiteral("WPrtLstRicette.Doc")));
    m_engine.ClearVars();
    m_engine.CreateVar(QStringLiteral("studio"), m_dm.RagSocDitta());
    m_engine.CreateVar(QStringLiteral("dottore"), m_dm.RagSocDott());
    // The variable starts empty, and the row hook fills it for each history row.
    m_engine.CreateVar(QStringLiteral("dataterapia"), QString());
    QCoreApplication::processEvents();
    anag->open();
    rows->open();
    // A missing patient, or a patient with no history, closes both queries and prints nothing.
    if (anag->isEmpty() || rows->isEmpty()) {
        anag->close();
        rows->close();
        nothingToPrint();
        return;
    }
    DatasetRtfSource a(anag);
    DatasetRtfSource b(rows);
    // The patient is source 0 and the history is source 1, which is the index the row hook tests.
    m_engine.ExecuteOpen({&a, &b}, 5);
    anag->close();
    rows->close();
}

void PatientPrints::EPrtAnagScanRecord(int datasetIndex, int row)
{
    if (ModoStampa != Ricettario)
        return;
    const Dataset *rows = m_dm.DmForPrinter()->IBOAnamnesi;
    // The row being written when the history itself is scanned; its current
    // row otherwise.
    const int at = datasetIndex == 1 ? row : rows->currentRow();
    // An out-of-range row leaves both the date and UltimaTerapia as they were.
    if (at < 0 || at >= rows->rowCount())
        return;
    const int n = rows->value(at, rows->columnIndex(QStringLiteral("NR_TERAPIA"))).toInt();
    RtfVariable &date = m_engine.VarByName(QStringLiteral("dataterapia"));
    // Example: therapy numbers 7, 7, 8 print the date on the first and third rows only. Therapy
    // number 0 never matches, because 0 means no row has been seen yet.
    if (UltimaTerapia != 0 && UltimaTerapia == n) {
        date.setValue(QString());
    } else {
        const QLocale locale = m_engine.locale();
        QString format = locale.dateFormat(QLocale::ShortFormat);
        // A short format with a two-digit year is widened, so dd/MM/yy becomes dd/MM/yyyy. A
        // format that already holds yyyy is kept.
        if (!format.contains(QLatin1String("yyyy")))
            format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        const QVariant when = rows->value(at, rows->columnIndex(QStringLiteral("DATATERAPIA")));
        // A value that is not valid prints as an empty date.
        date.setValue(when.isValid() ? locale.toString(when.toDate(), format) : QString());
    }
    UltimaTerapia = n;
}
