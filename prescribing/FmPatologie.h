#pragma once

#include "Composition.h"
#include "PrescriptionFiling.h"
#include "PrescriptionPrint.h"

#include "ui/ErrorDisplay.h"
#include "ui/WindowActivation.h"

#include <QWidget>

#include <memory>

class TDmFitox;
class TEkRTF;

namespace Ui {
class TFmPatologie;
}

// The pathology browser and prescription composer: pick a disease and a
// pathology, tick its phrases, compose several pathologies, choose the
// patient, then print, which files the prescription in the therapy history
// first. The window shows the composition; filing and printing are the
// services' work.
class TFmPatologie : public QWidget
{
    Q_OBJECT

public:
    explicit TFmPatologie(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmPatologie() override;

    // --- handlers
    void FormActivate();
    void CmbBoxGruppoCloseUp();
    void IB_GrPatologieDblClick();
    void BtnRicettaClick();
    void BtnSvuotaClick();
    void BtnAnagClick();
    void BtnFarmaciClick();
    // Both print items: a4 tells which was chosen.
    void StpRicA4Click(bool a4);

    // --- routines
    void CaricaGruppoMalattie();
    void FiltraPerFarmaco();
    void SalvaTerapia(bool nuova);
    void Traduci(int lingua);

    // Sets the patient the quick patient dialog picked: a new prescription
    // for them. An empty code (the dialog cancelled) changes nothing.
    void choosePatient(const QString &code);

    // --- what other code (and tests) read
    const Composition &composition() const { return m_composition; }
    int NrTerapia() const { return m_composition.nrTerapia(); }
    bool TerapiaSalvata() const { return m_composition.filed(); }
    TEkRTF &EPrtRicette() { return m_print.engine(); }

protected:
    // A composition that is not in the therapy history as it stands (never
    // printed, or changed since) is lost on closing: the user is asked first.
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString tr2(const QString &italian, int entry) const;
    void warn(const QString &text) const;

    std::unique_ptr<Ui::TFmPatologie> ui;
    TDmFitox &m_dm;
    Composition m_composition;
    PrescriptionFiling m_filing;
    PrescriptionPrint m_print;
    WindowActivation m_activation{this, [this] { ErrorDisplay::run([this] { FormActivate(); }); }};
};
