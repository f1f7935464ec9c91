/*
 * Prints a remedy's card through the RTF engine. Stampa points the engine at the template for the
 * program's language and at the output file, binds the print module's remedy query to the remedy
 * code, and defines the template variables. It then runs the engine with a single data source that
 * wraps the query. CardSource turns the price column into locale text with two decimals and
 * reports that column as a string. The query is closed again whether the engine succeeds or
 * throws.
 */
#include "RemedyCard.h"

#include "DatasetRtfSource.h"
#include "DmFitox.h"
#include "DmForPrinter.h"
#include "catalogue/Catalogue.h"
#include "db/Dataset.h"

#include <QCoreApplication>

namespace {

// The remedy as the card prints it: the price with its two decimals, as the
// window shows it, instead of the shortest form of the number.
class CardSource : public DatasetRtfSource
{
public:
    // The price column index is fixed once, from the dataset's column names at construction;
    // without a PREZZO column it is -1 and matches no column.
    CardSource(Dataset *dataset, const QLocale &locale)
        : DatasetRtfSource(dataset)
        , m_locale(locale)
        , m_price(int(columnNames().indexOf(QStringLiteral("PREZZO"))))
    {}

    QVariant value(int row, int column) const override
    {
        const QVariant v = DatasetRtfSource::value(row, column);
        // A null or missing price passes through unchanged; 12.5 with an Italian locale becomes
        // "12,50".
        if (column == m_price && v.isValid() && !v.isNull())
            return m_locale.toString(v.toDouble(), 'f', 2);
        return v;
    }
    QMetaType columnType(int column) const override
    {
        // Reported as a string so the type matches what value() returns for the price column.
        return column == m_price ? QMetaType::fromType<QString>()
                                 : DatasetRtfSource::columnType(column);
    }

private:
    QLocale m_locale;
    int m_price;
};

} // namespace

RemedyCard::RemedyCard(TDmFitox &dm)
    : m_dm(dm)
{}

QString RemedyCard::templatePath() const
{
    // The template is the language-specific name given by the data module, taken from the report
    // folder and converted to the platform's path form.
    return TDmFitox::nativePath(m_dm.DirReport() + m_dm.NomeModelloLingua(QStringLiteral("PrtFarm.rtf")));
}

QString RemedyCard::outputPath() const
{
    return TDmFitox::nativePath(m_dm.DirStampe() + QStringLiteral("WPrtFarm.Doc"));
}

void RemedyCard::setVariables(const Labels &labels)
{
    // The variables are cleared first so nothing from an earlier card survives. Titolo and Gruppo
    // come from the catalogue; the other headings are used as the caller gives them.
    const int lingua = m_dm.Lingua();
    m_engine.ClearVars();
    m_engine.CreateVar(QStringLiteral("Titolo"),
                       Catalogue::traduci(lingua, QStringLiteral("Farmaco"), 203));
    m_engine.CreateVar(QStringLiteral("Gruppo"),
                       Catalogue::traduci(lingua, QStringLiteral("Gruppo"), 204));
    m_engine.CreateVar(QStringLiteral("Prezzo"), labels.Prezzo);
    m_engine.CreateVar(QStringLiteral("Composizione"), labels.Composizione);
    m_engine.CreateVar(QStringLiteral("Indicazioni"), labels.Indicazioni);
    m_engine.CreateVar(QStringLiteral("Posologia"), labels.Posologia);
    m_engine.CreateVar(QStringLiteral("Osservazioni"), labels.Osservazioni);
    m_engine.CreateVar(QStringLiteral("Psiche"), labels.Psiche);
}

bool RemedyCard::Stampa(const QString &idFarmaco, const Labels &labels)
{
    // With no print module, false is returned before the engine or any query is touched.
    TDmForPrinter *printer = m_dm.DmForPrinter();
    if (!printer)
        return false;
    m_engine.setInFile(templatePath());
    m_engine.setOutFile(outputPath());
    // The same locale goes to the engine and to CardSource, so the price is written like the other
    // numbers on the card.
    const QLocale locale = TEkRTF::languageLocale(m_dm.Lingua());
    m_engine.setLocale(locale);
    Dataset *remedy = printer->IBOFarm;
    remedy->close();
    remedy->setParam(QStringLiteral("CodFarm"), idFarmaco);
    // The query is prepared with its parameter and the variables are defined before it opens.
    remedy->prepare();
    setVariables(labels);
    QCoreApplication::processEvents();
    remedy->open();
    CardSource a(remedy, locale);
    // The query is closed on both paths, and the engine's error is rethrown unchanged.
    try {
        m_engine.ExecuteOpen({&a}, 5);
    } catch (...) {
        remedy->close();
        throw;
    }
    remedy->close();
    return true;
}
