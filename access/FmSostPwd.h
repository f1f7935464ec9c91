#pragma once

#include <QDialog>

#include <memory>

class TDmFitox;
namespace Ui {
class FmSostPwd;
}

// The logged-in user replaces their own password: typed twice, stored as
// its digest on that user's row. The current password is not asked for;
// the new one counts from the next login.
class TFmSostPwd : public QDialog
{
    Q_OBJECT

public:
    explicit TFmSostPwd(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmSostPwd() override;

    // --- handlers, callable directly by tests
    void FormActivate();
    // Checks the two boxes, asks, stores the digest on Yes; closes on Yes or No.
    void BtnPasswClick();
    void BtnFineAnagClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void Traduci(int lingua);

    std::unique_ptr<Ui::FmSostPwd> ui;
    TDmFitox &m_dm;
};
