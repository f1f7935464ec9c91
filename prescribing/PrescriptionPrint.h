#pragma once

#include "rtf/EkRTF.h"

#include <QString>
#include <QStringList>

class Composition;
class TDmFitox;

// Prints a filed prescription: fills the A4 or A5 template of the program's
// language with the patient (dataset A), the rows filed under the
// prescription's number (dataset B) and the practice's texts, writes the
// document to the print folder and opens it with the desktop's program.
class PrescriptionPrint
{
public:
    enum class Page { A4, A5 };

    explicit PrescriptionPrint(TDmFitox &dm);

    // The engine every print of the composer runs (EPrtRicette).
    TEkRTF &engine() { return m_engine; }

    // "PrtRicettaA4.rtf" or "PrtRicettaA5.rtf", before localisation.
    static QString templateName(Page page);
    // The localised template in the report folder.
    QString templatePath(Page page) const;
    // The fixed document name in the print folder.
    QString outputPath(Page page) const;

    // The owner's notes as printed: a CR and the text after the first "="
    // of each name=value line, in order.
    static QString NoteStampa(const QStringList &bsSkMemo);
    // Defines the variables every prescription template may print: data,
    // studio, dottore, note.
    void setVariables();

    // Fills, writes and opens the document for the composition's patient and
    // number. False when there is nothing to print from (no print module:
    // the prescription database was missing at start-up). Template, database
    // and opening errors are thrown with their own text.
    bool Stampa(const Composition &composition, Page page);

private:
    TDmFitox &m_dm;
    TEkRTF m_engine;
};
