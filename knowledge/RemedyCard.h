#pragma once

#include "rtf/EkRTF.h"

#include <QString>

class TDmFitox;

// Prints the card of one remedy: fills the remedy card template of the
// program's language (PrtFarm.rtf, PrtFarm_ENG.rtf...) with the remedy and
// its group (dataset A) and the headings the window shows, writes it to the
// print folder and opens it with the desktop's program.
class RemedyCard
{
public:
    // The headings, in the language the window shows them.
    struct Labels
    {
        QString Prezzo, Composizione, Indicazioni, Posologia, Osservazioni, Psiche;
    };

    explicit RemedyCard(TDmFitox &dm);

    TEkRTF &engine() { return m_engine; }
    QString templatePath() const;
    QString outputPath() const;

    // Clears the variables and defines Titolo, Gruppo and the headings.
    void setVariables(const Labels &labels);

    // Fills, writes and opens the card of the remedy. False when there is
    // nothing to print from (no print module: the prescription database was
    // missing at start-up). Template, database and opening errors are thrown
    // with their own text.
    bool Stampa(const QString &idFarmaco, const Labels &labels);

private:
    TDmFitox &m_dm;
    TEkRTF m_engine;
};
