/*
 * Fills an RTF prescription template through the TEkRTF engine it owns. The template path depends
 * on page size and language, and the variables come from the practice's data. Stampa binds the
 * patient and the rows filed under the composition's number as two data sources, then runs the
 * engine.
 */
#include "PrescriptionPrint.h"

#include "Composition.h"
#include "DatasetRtfSource.h"
#include "DmFitox.h"
#include "DmForPrinter.h"
#include "catalogue/Catalogue.h"

#include <QCoreApplication>
#include <QDir>

PrescriptionPrint::PrescriptionPrint(TDmFitox &dm)
    : m_dm(dm)
{
    // Boolean fields print as "Si" or "No".
    m_engine.setTrueValue(QStringLiteral("Si"));
    m_engine.setFalseValue(QStringLiteral("No"));
    m_engine.setDotAsColon(true);
}

QString PrescriptionPrint::templateName(Page page)
{
    return page == Page::A4 ? QStringLiteral("PrtRicettaA4.rtf")
                            : QStringLiteral("PrtRicettaA5.rtf");
}

QString PrescriptionPrint::templatePath(Page page) const
{
    return TDmFitox::nativePath(m_dm.DirReport() + m_dm.NomeModelloLingua(templateName(page)));
}

QString PrescriptionPrint::outputPath(Page page) const
{
    return TDmFitox::nativePath(m_dm.DirStampe()
                                + (page == Page::A4 ? QStringLiteral("WPrtRicettaA4.Doc")
                                                    : QStringLiteral("WPrtRicettaA5.Doc")));
}

QString PrescriptionPrint::NoteStampa(const QStringList &bsSkMemo)
{
    QString note;
    for (const QString &line : bsSkMemo) {
        // Only the first "=" splits: "Dose=2=3" yields "2=3". A line without "=" still adds a CR
        // followed by nothing, so the lines "A=x" and "B" give "\rx\r".
        const int eq = int(line.indexOf(u'='));
        note += QChar(u'\r') + (eq < 0 ? QString() : line.mid(eq + 1));
    }
    return note;
}

void PrescriptionPrint::setVariables()
{
    // When the language has no translation, the data variable is empty.
    const QString data
        = Catalogue::isTranslated(m_dm.Lingua()) ? Catalogue::entry(m_dm.Lingua(), 60) : QString();
    m_engine.ClearVars();
    m_engine.CreateVar(QStringLiteral("data"), data);
    m_engine.CreateVar(QStringLiteral("studio"), m_dm.RagSocDitta());
    m_engine.CreateVar(QStringLiteral("dottore"), m_dm.RagSocDott());
    m_engine.CreateVar(QStringLiteral("note"), NoteStampa(m_dm.BsSkMemo()));
}

bool PrescriptionPrint::Stampa(const Composition &composition, Page page)
{
    TDmForPrinter *printer = m_dm.DmForPrinter();
    // Without a print module nothing is read or written, and the caller gets false.
    if (!printer)
        return false;
    m_engine.setInFile(templatePath(page));
    // Dates and numbers read as the rest of the printout does.
    m_engine.setLocale(TEkRTF::languageLocale(m_dm.Lingua()));

    Dataset *anag = printer->IBOAnag;
    anag->close();
    // Parameters are set while the datasets are closed. The rows query is narrowed to the
    // composition's number, so the printed rows are those PrescriptionFiling wrote for it.
    anag->setParam(QStringLiteral("CodAnag"), composition.patient());
    Dataset *rows = printer->IBOAnamnesi;
    rows->close();
    rows->setSql(QStringLiteral("SELECT * FROM ANAMNESI WHERE NR_TERAPIA = :NrTer"));
    rows->setParam(QStringLiteral("NrTer"), composition.nrTerapia());

    m_engine.setOutFile(outputPath(page));
    setVariables();
    // Lets pending events run before the datasets open and the engine runs.
    QCoreApplication::processEvents();
    anag->open();
    rows->open();
    DatasetRtfSource a(anag);
    DatasetRtfSource b(rows);
    try {
        m_engine.ExecuteOpen({&a, &b}, 5);
    } catch (const RtfOpenError &e) {
        // The prescription is filed and its document complete: say where it
        // is, so the practitioner can still print it.
        anag->close();
        rows->close();
        throw RtfError(e.message()
                       + QStringLiteral("\n\nThe prescription was filed (number %1) and its "
                                        "document was written to %2: open it from there to "
                                        "print it.")
                             .arg(composition.nrTerapia())
                             .arg(QDir::toNativeSeparators(e.document())));
    }
    anag->close();
    rows->close();
    return true;
}
