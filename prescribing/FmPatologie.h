#pragma once

#include "rtf/EkRTF.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class TDmFitox;
class DataGrid;
class IncrementalSearch;
class QComboBox;
class QLineEdit;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QAction;
class QGroupBox;

// The pathology browser and prescription composer: pick a disease and a
// pathology, tick its phrases, compose several pathologies, choose the
// patient, file the prescription in the therapy history and print it.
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

    // The owner's notes as printed: CR + the text after the first "=" of
    // each name=value line, in order.
    static QString NoteStampa(const QStringList &bsSkMemo);
    // Sets the patient as the quick patient dialog does when a code is chosen.
    void choosePatient(const QString &code);

    // --- state other code (and tests) read
    const QStringList &ListaPatologie() const { return m_listaPatologie; }
    const QStringList &ListaTerapie() const { return m_listaTerapie; }
    int NrTerapia() const { return m_nrTerapia; }
    bool TerapiaSalvata() const { return m_terapiaSalvata; }
    TEkRTF &EPrtRicette() { return m_engine; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QString tr2(const QString &italian, int entry) const;

    TDmFitox &m_dm;
    TEkRTF m_engine;
    QStringList m_listaPatologie;
    QStringList m_listaTerapie;
    int m_nrTerapia = 0;
    bool m_terapiaSalvata = false;
    bool m_watchingFrame = false;

    QLabel *LbMalatt = nullptr;
    QComboBox *CmbBoxGruppo = nullptr;
    QLabel *LbPato = nullptr;
    QLineEdit *EdCodPatol = nullptr;
    QLineEdit *EdDesPatol = nullptr;
    QLabel *LbRic = nullptr;
    IncrementalSearch *IB_IncRicGen = nullptr;
    QPushButton *BtnFarmaci = nullptr;
    QPushButton *BtnFine = nullptr;
    QGroupBox *PnlDati = nullptr;
    DataGrid *IB_GrPatologie = nullptr;
    QListWidget *ChkListBoxRicetta = nullptr;
    QGroupBox *PnlRicette = nullptr;
    QLabel *LbPaz = nullptr;
    QLineEdit *EdCodAnag = nullptr;
    QPushButton *BtnAnag = nullptr;
    QLabel *LbPaziente = nullptr;
    QLabel *LbRicetta = nullptr;
    QPlainTextEdit *MemRicetta = nullptr;
    QLabel *LbNote = nullptr;
    QPlainTextEdit *MemoNote = nullptr;
    QPushButton *BtnRicetta = nullptr;
    QPushButton *BtnSvuota = nullptr;
    QToolButton *BtnStampa = nullptr;
    QAction *StpRicA4 = nullptr;
    QAction *StpRicA5 = nullptr;
};
