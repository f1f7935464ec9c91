/*
 * Lets the logged-in user set a new password. Each show centres the dialog, shows the data
 * module's user name and puts focus on the first box. BtnPasswClick checks that both boxes hold
 * the same non-empty text and asks for confirmation. On Yes, UtentiService writes the digest for
 * the data module's current user code.
 */
#include "FmSostPwd.h"
#include "ui_FmSostPwd.h"

#include "DmFitox.h"
#include "PasswordBox.h"
#include "UtentiService.h"
#include "catalogue/Catalogue.h"
#include "ui/ErrorDisplay.h"
#include "ui/MessageService.h"

#include <QScreen>

TFmSostPwd::TFmSostPwd(TDmFitox &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FmSostPwd>())
    , m_dm(dm)
{
    ui->setupUi(this);
    // A tool window with a title and a close button only; the size is fixed.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(439, 237);
    PasswordBox::setup(ui->EdNewPassw);
    PasswordBox::setup(ui->EdConfNewPassw);

    connect(ui->BtnPassw, &QPushButton::clicked, this, [this] {
        ErrorDisplay::run([this] { BtnPasswClick(); });
    });
    connect(ui->BtnFineAnag, &QPushButton::clicked, this, [this] { BtnFineAnagClick(); });
    FormCreate();
}

TFmSostPwd::~TFmSostPwd() = default;

void TFmSostPwd::FormCreate()
{
    if (Catalogue::isTranslated(m_dm.Lingua()))
        Traduci(m_dm.Lingua());
}

void TFmSostPwd::Traduci(int lingua)
{
    const auto apply = [lingua](auto *control, int entry) {
        control->setText(Catalogue::traduci(lingua, control->text(), entry));
    };
    setWindowTitle(Catalogue::traduci(lingua, windowTitle(), 71));
    apply(ui->LMDLbPassw, 72);
    apply(ui->LbNewPassw, 73);
    apply(ui->LbConfNewPassw, 74);
    apply(ui->BtnPassw, 75);
    apply(ui->BtnFineAnag, 76);
}

void TFmSostPwd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    // FormActivate runs on every show, so the name shown follows any change of user between
    // openings.
    FormActivate();
    ui->EdNewPassw->setFocus();
}

void TFmSostPwd::FormActivate()
{
    ui->EdUtenteRete->setText(m_dm.NomeUtente());
}

void TFmSostPwd::BtnPasswClick()
{
    const QString question = Catalogue::traduci(
        m_dm.Lingua(),
        QStringLiteral("Sostituire la vecchia password con la nuova appena digitata?"),
        77);
    const QString typed = ui->EdNewPassw->text();
    if (typed.isEmpty() || typed != ui->EdConfNewPassw->text()) {
        MessageService::instance().show(
            QStringLiteral("Ci sono degli errori nella digitazione della password, controllare "
                           "le operazioni eseguite!"),
            MessageService::Kind::Warning,
            MessageService::Buttons::Ok);
        return;
    }
    // If no user is logged in, the empty code becomes a null parameter in SostituisciPassword, and
    // no row is updated.
    if (MessageService::instance().confirm(question))
        UtentiService::SostituisciPassword(m_dm, m_dm.CodiceUtente(), typed);
    // The dialog closes whether or not the change was confirmed; only a mismatch between the boxes
    // keeps it open.
    accept();
}

void TFmSostPwd::BtnFineAnagClick()
{
    reject();
}
