#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QSpinBox;
class TDmFitox;
namespace Ui {
class FmDatiDitta;
}

// The practice's own data (name, doctor, address, tax numbers, contacts,
// notes printed on prescriptions), kept in Fitox.ini rather than in a
// database. Save writes and stays open; Close drops unsaved edits.
class TFmDatiDitta : public QDialog
{
    Q_OBJECT

public:
    explicit TFmDatiDitta(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmDatiDitta() override;

    // --- handlers, callable directly by tests
    void BtnSvDatiClick();
    void BtnChiudiClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    // Reads every field from the settings file, or writes them all to it.
    void LeggiScriviDati(bool scrivi);
    void Traduci(int lingua);
    QList<QLineEdit *> campi() const;

    std::unique_ptr<Ui::FmDatiDitta> ui;
    TDmFitox &m_dm;
    QString m_iniPath;
    // Carried for the Install section, never shown.
    QSpinBox *m_ggAppunt = nullptr;
    QComboBox *m_intervMin = nullptr;
};
