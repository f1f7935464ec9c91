#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One pathology of a prescription: its code and the phrases ticked for it,
// in the order of the check list.
struct CompositionEntry
{
    QString pathology; // IDPATOLOGIA as text
    QStringList phrases;

    // The therapy text filed for the pathology: every phrase followed by a
    // carriage return.
    QString therapy() const;
};

// The prescription being composed: for which patient, which pathologies with
// which phrases, the notes, and under which number it was filed in the
// therapy history. A plain value: the composer window shows it, the filing
// and print services read it.
class Composition
{
public:
    // CODANAG of the patient, as text; empty while none is chosen.
    const QString &patient() const { return m_patient; }
    const QList<CompositionEntry> &entries() const { return m_entries; }
    const QString &notes() const { return m_notes; }
    // NR_TERAPIA of the filed prescription; 0 while none is assigned.
    int nrTerapia() const { return m_nrTerapia; }
    // The composition as it stands is in the therapy history. Any change
    // (an entry added, the notes edited) clears it, so the next print files
    // the prescription again under its number.
    bool filed() const { return m_filed; }

    // Nothing to file: no pathology composed.
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The codes and the therapy texts of the entries, in composition order.
    QStringList ListaPatologie() const;
    QStringList ListaTerapie() const;

    // A new patient starts a new prescription: the composition is emptied and
    // the next filing takes a new number.
    void choosePatient(const QString &code);
    // Adds one entry (a second one for the same pathology is a second entry);
    // false, and nothing added, when no phrase is given.
    bool add(const QString &pathology, const QStringList &phrases);
    void setNotes(const QString &notes);
    void setNrTerapia(int nr) { m_nrTerapia = nr; }
    void markFiled(int nr);
    // Empties the entries and the notes; the number stays, so the next filing
    // replaces what was filed under it.
    void clear();

private:
    QString m_patient;
    QList<CompositionEntry> m_entries;
    QString m_notes;
    int m_nrTerapia = 0;
    bool m_filed = false;
};
