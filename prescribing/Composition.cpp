/*
 * Implements the prescription value. Entries accumulate through add, and the filed flag, cleared
 * by each change and set by markFiled, tells whether the filed copy is current. choosePatient
 * resets the number and empties the content together.
 */
#include "Composition.h"

QString CompositionEntry::therapy() const
{
    QString text;
    // A carriage return follows every phrase, the last one included: phrases a and b give
    // "a\rb\r", and no phrases give an empty string.
    for (const QString &phrase : phrases)
        text += phrase + QChar(u'\r');
    return text;
}

QStringList Composition::ListaPatologie() const
{
    QStringList codes;
    for (const CompositionEntry &e : m_entries)
        codes << e.pathology;
    return codes;
}

QStringList Composition::ListaTerapie() const
{
    QStringList texts;
    for (const CompositionEntry &e : m_entries)
        texts << e.therapy();
    return texts;
}

void Composition::choosePatient(const QString &code)
{
    m_patient = code;
    m_nrTerapia = 0;
    clear();
}

bool Composition::add(const QString &pathology, const QStringList &phrases)
{
    if (phrases.isEmpty())
        return false;
    m_entries.append({pathology, phrases});
    m_filed = false;
    return true;
}

void Composition::setNotes(const QString &notes)
{
    // An unchanged value leaves filed as it was, so repeated updates with the same text do not
    // force a new filing.
    if (notes == m_notes)
        return;
    m_notes = notes;
    m_filed = false;
}

void Composition::markFiled(int nr)
{
    m_nrTerapia = nr;
    m_filed = true;
}

void Composition::clear()
{
    m_entries.clear();
    m_notes.clear();
    m_filed = false;
}
