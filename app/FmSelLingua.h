#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>

#include <memory>

namespace Ui {
class FmSelLingua;
}

// The language dialog of the first start: a button names the language and
// closes the dialog, which then answers with its code. Switching the program
// to it is the data module's work (TDmFitox::CambiaLingua). The dialog never
// ends the program: the caller does when languageChosen() is false.
class TFmSelLingua : public QDialog
{
    Q_OBJECT

public:
    explicit TFmSelLingua(QWidget *parent = nullptr);
    ~TFmSelLingua() override;

    // The code of the language chosen: 0 Italian, 1 English, 2 French,
    // 3 Spanish, 4 Dutch; -1 while none is (closed without a choice).
    int lingua() const { return m_lingua; }
    // The dialog's result is Accepted exactly when a button was pressed.
    bool languageChosen() const { return m_lingua != -1; }

    // The click of every language button; lingua is the button's language code.
    void BtnITAClick(int lingua);

    // The dialog's flag pictures, 32 x 32: 0 Italy, 1 United Kingdom,
    // 2 France, 3 Spain, 4 Germany (not used), 5 the Netherlands.
    static QList<QPixmap> ImgListLingue();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::FmSelLingua> ui;
    int m_lingua = -1;
};
