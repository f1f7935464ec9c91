#pragma once

#include "DmFitox.h"
#include "FmPatologie.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include <memory>

// Composes and files a prescription the way the pathology window does, for
// the fault tests and their child process.
class Filing
{
public:
    static constexpr int kPathologies = 10;

    explicit Filing(TDmFitox &dm)
        : m_window(std::make_unique<TFmPatologie>(dm))
        , m_dm(dm)
    {
        m_window->FormActivate();
    }

    // Picks the patient and composes the first `count` pathologies that have
    // phrases, every phrase ticked; false when there are not that many.
    bool compose(const QString &patient, int count, const QString &notes = QString())
    {
        m_window->choosePatient(patient);
        if (!notes.isEmpty())
            m_window->findChild<QPlainTextEdit *>(QStringLiteral("MemoNote"))->setPlainText(notes);
        Dataset *pathologies = m_dm.IB_Patologie;
        auto *list = m_window->findChild<QListWidget *>(QStringLiteral("ChkListBoxRicetta"));
        for (int r = 0; r < pathologies->rowCount() && composed() < count; ++r) {
            pathologies->setCurrentRow(r);
            m_window->IB_GrPatologieDblClick();
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(Qt::Checked);
            m_window->BtnRicettaClick();
        }
        return composed() == count;
    }

    int composed() const { return int(m_window->ListaPatologie().size()); }

    // Files the composition under a new number, or again under its own.
    void file(bool asNew) { m_window->SalvaTerapia(asNew); }
    int number() const { return m_window->NrTerapia(); }

private:
    std::unique_ptr<TFmPatologie> m_window;
    TDmFitox &m_dm;
};
