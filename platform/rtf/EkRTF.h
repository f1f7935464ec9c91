#pragma once

#include "RtfDataSource.h"
#include "RtfError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A named text the template prints with [name].
class RtfVariable
{
public:
    explicit RtfVariable(const QString &name, const QString &value = QString())
        : m_name(name)
        , m_value(value)
    {}

    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }

private:
    QString m_name;
    QString m_value;
};

// The RTF template engine of every print: reads an RTF template, fills its
// placeholders from named variables and from datasets addressed by letter
// (A is the first dataset given, B the second...), writes the result and
// hands it to the desktop to open.
//
// Template language, found by the text a reader sees, so placeholders still
// work when an editor has split them with groups or control words:
//   [name]                  a variable (names ignore case)
//   [A:FIELD]  [A.FIELD]    a field of dataset A (the dot form with dotAsColon)
//   [A:FIELD|format]        a date, time or date-time field in a format of
//                           its own (Qt's date/time format: dd/MM/yyyy HH:mm)
//   [SCAN:B] ... [ENDSCAN]  the enclosed part once per row of B; fields of B
//                           inside read the row being repeated, OnScanRecord
//                           runs before each row is written; blocks nest up
//                           to MaxBlockDepth deep
//   [[                      a literal [ (so "[[Nota]" prints "[Nota]")
// Text in brackets that fits none of these forms (a space, a dash...) is
// ordinary text. Outside a block a field reads the first row of its dataset,
// an empty dataset prints nothing.
//
// Values print RTF-escaped, whatever \ucN the template sets; booleans as the
// true/false texts; dates, and date-times unless a format asks for the time,
// as the print language's short date with a four-digit year; times in its
// short form; numbers with its decimal sign; NULL as nothing. A text that is
// itself an RTF document ("{\rtf...", as the rich text columns store it) is
// inserted as RTF: its body in a group of its own, its colours added to the
// template's colour table, its font choices dropped so it takes the
// template's font at the placeholder; a document cut short (a rich text
// truncated at its column's length) still leaves the output balanced.
//
// Any fault (template missing or unreadable, unknown variable, field or
// dataset letter, [SCAN]/[ENDSCAN] not paired, blocks nested too deep, output
// not writable) raises RtfError and leaves the output file as it was: the
// result is written beside it and renamed over it only when complete.
class TEkRTF
{
public:
    // Opens a written document with the desktop's associated program; false
    // with the system's reason when it cannot.
    using Opener = std::function<bool(const QString &path, int showCommand, QString *reason)>;
    // (index of the dataset, 0 for A; row about to be written)
    using ScanRecordHandler = std::function<void(int datasetIndex, int row)>;

    // Deeper nesting of [SCAN] blocks is refused as a fault of the template.
    static constexpr int MaxBlockDepth = 100;

    TEkRTF();
    ~TEkRTF();
    TEkRTF(const TEkRTF &) = delete;
    TEkRTF &operator=(const TEkRTF &) = delete;

    void setInFile(const QString &path) { m_inFile = path; }
    QString inFile() const { return m_inFile; }
    void setOutFile(const QString &path) { m_outFile = path; }
    QString outFile() const { return m_outFile; }

    // "Si" / "No" unless set otherwise.
    void setTrueValue(const QString &text) { m_trueValue = text; }
    QString trueValue() const { return m_trueValue; }
    void setFalseValue(const QString &text) { m_falseValue = text; }
    QString falseValue() const { return m_falseValue; }
    // A dot between dataset letter and field name counts as a colon; on
    // unless set otherwise.
    void setDotAsColon(bool on) { m_dotAsColon = on; }
    bool dotAsColon() const { return m_dotAsColon; }
    // The language dates and numbers print in; Italian unless set otherwise,
    // never the system's.
    void setLocale(const QLocale &locale) { m_locale = locale; }
    QLocale locale() const { return m_locale; }
    // The print language of the program's language code: 0 Italian,
    // 1 English, 2 French, 3 Spanish, 4 Dutch, any other code Italian.
    static QLocale languageLocale(int lingua);

    // --- variables
    void ClearVars();
    // Throws "Can't add report variable <name> - variable already exists".
    RtfVariable &CreateVar(const QString &name, const QString &value = QString());
    // Throws when there is no such variable.
    RtfVariable &VarByName(const QString &name);
    RtfVariable *findVar(const QString &name);
    int varCount() const { return int(m_vars.size()); }

    // Raised before each row of a repeated block is written; a handler may
    // assign variables for that row.
    ScanRecordHandler OnScanRecord;

    // Fills the template and writes the output file.
    void Execute(const QList<RtfDataSource *> &datasets);
    // Execute, then open the output; throws RtfOpenError "Failed to open
    // report results. Error message: <reason>" when the opener refuses.
    void ExecuteOpen(const QList<RtfDataSource *> &datasets, int showCommand);
    // The filled document without writing anything (print preview, tests).
    QByteArray render(const QList<RtfDataSource *> &datasets);

    // The opener this engine uses; when none is set, the default one.
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    // The library depends on QtCore only: the program installs the desktop's
    // opener here at start-up. Without one, opening fails with a reason.
    static void setDefaultOpener(Opener opener);
    static Opener defaultOpener();

private:
    QString m_inFile;
    QString m_outFile = QStringLiteral("outfile.doc");
    QString m_trueValue = QStringLiteral("Si");
    QString m_falseValue = QStringLiteral("No");
    bool m_dotAsColon = true;
    QLocale m_locale = languageLocale(0);
    std::vector<std::unique_ptr<RtfVariable>> m_vars;
    QHash<QString, RtfVariable *> m_varIndex; // case-folded name -> variable
    Opener m_opener;
};
