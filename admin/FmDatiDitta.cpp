/*
 * Shows and edits the practice's data kept in the settings file. The constructor builds the form,
 * makes two boxes upper-case what the user types and adds two hidden widgets that carry the
 * Install settings; FormCreate then fills everything through LeggiScriviDati(false) and translates
 * the labels when the current language has a catalogue. Save calls LeggiScriviDati(true), which
 * gathers the fourteen boxes in campi() order, the memo lines and the hidden values into one
 * DatiDitta::Dati and writes it with a single call. Close rejects without writing, and a write
 * error from Save goes to ErrorDisplay::run instead of leaving the slot.
 */
#include "FmDatiDitta.h"
#include "ui_FmDatiDitta.h"

#include "DatiDitta.h"
#include "DmFitox.h"
#include "catalogue/Catalogue.h"
#include "ui/ErrorDisplay.h"

#include <QComboBox>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>

TFmDatiDitta::TFmDatiDitta(TDmFitox &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FmDatiDitta>())
    , m_dm(dm)
    , m_iniPath(dm.iniPath())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(519, 428);

    QFont practice = ui->EdRagSocAz->font();
    practice.setBold(true);
    practice.setPointSizeF(practice.pointSizeF() + 2);
    ui->EdRagSocAz->setFont(practice);
    // Tax code and province are typed in upper case; what the file holds is
    // shown as it is.
    for (QLineEdit *box : {ui->EdCodFisc, ui->EdProv}) {
        // textEdited fires only for the user's own typing, not for setText, so values loaded from
        // the file keep their case and the setText below does not trigger this handler again.
        connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
            const QString upper = text.toUpper();
            if (upper == text)
                return;
            // setText puts the cursor at the end, so the old position is restored; typing "a" in
            // the middle of "RMA" stays in the middle as "RAMA".
            const int cursor = box->cursorPosition();
            box->setText(upper);
            box->setCursorPosition(cursor);
        });
    }

    ui->BtnSvDati->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->BtnChiudi->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->BtnSvDati->setShortcut(QKeySequence::Save);
    // The save handler runs inside ErrorDisplay::run, so a DatiDitta::WriteError or any other
    // exception from scrivi is shown to the user and the dialog stays open.
    connect(ui->BtnSvDati, &QToolButton::clicked, this, [this] {
        ErrorDisplay::run([this] { BtnSvDatiClick(); });
    });
    connect(ui->BtnChiudi, &QToolButton::clicked, this, [this] { BtnChiudiClick(); });

    // The spin box is never shown. Its wide range lets a stored day count such as 6 go back to the
    // file unchanged.
    m_ggAppunt = new QSpinBox(this);
    m_ggAppunt->setObjectName(QStringLiteral("EdGGAppunt"));
    m_ggAppunt->setRange(-999999, 999999);
    m_ggAppunt->hide();
    m_intervMin = new QComboBox(this);
    m_intervMin->setObjectName(QStringLiteral("CmbIntervMin"));
    // The four items sit at indexes 0..3 in the same order as the stored interval code, so index 2
    // means 30 minutes.
    m_intervMin->addItems({QStringLiteral("15 Min"),
                           QStringLiteral("20 Min"),
                           QStringLiteral("30 Min"),
                           QStringLiteral("60 Min")});
    m_intervMin->hide();

    // This must run last, because LeggiScriviDati writes into m_ggAppunt and m_intervMin, which
    // exist only from this point.
    FormCreate();
}

TFmDatiDitta::~TFmDatiDitta() = default;

// Entry i is paired with DatiDitta::Keys[i] when reading and when writing, so reordering this list
// moves values between keys.
QList<QLineEdit *> TFmDatiDitta::campi() const
{
    // The order of the keys in the settings file.
    return {ui->EdRagSocAz,
            ui->EdRagSocDott,
            ui->EdCodFisc,
            ui->EdIndir,
            ui->EdCap,
            ui->EdCitta,
            ui->EdProv,
            ui->EdPIva,
            ui->EdPref,
            ui->EdTel,
            ui->EdFax,
            ui->EdCell,
            ui->EdEmail,
            ui->EdSitoInt};
}

void TFmDatiDitta::FormCreate()
{
    LeggiScriviDati(false);
    if (Catalogue::isTranslated(m_dm.Lingua()))
        Traduci(m_dm.Lingua());
}

void TFmDatiDitta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The base showEvent runs first, so the size is final before the dialog is centred on the
    // available area of its own screen.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TFmDatiDitta::LeggiScriviDati(bool scrivi)
{
    const QList<QLineEdit *> boxes = campi();
    if (!scrivi) {
        const DatiDitta::Dati d = DatiDitta::leggi(m_iniPath);
        // value(i) gives an empty string when the list is shorter than the boxes, so no box is
        // left holding stale text.
        for (int i = 0; i < boxes.size(); ++i)
            boxes.at(i)->setText(d.campi.value(i));
        // A memo with no line at all when the section is empty.
        ui->BsSkMemo->setPlainText(d.note.join(QLatin1Char('\n')));
        m_ggAppunt->setValue(d.ggAppunt);
        // A stored code outside the combo's range, such as 7, falls back to index 3 (60 minutes),
        // so the combo never ends up with no selection.
        m_intervMin->setCurrentIndex(
            d.intervMin >= 0 && d.intervMin < m_intervMin->count() ? d.intervMin : 3);
        return;
    }
    // The Dati is built fresh, so its fields start at the struct's defaults before the form's
    // values are appended in campi() order.
    DatiDitta::Dati d;
    for (QLineEdit *box : boxes)
        d.campi << box->text();
    const QString text = ui->BsSkMemo->toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo leaves note with no
    // lines at all.
    if (!text.isEmpty())
        d.note = text.split(QLatin1Char('\n'));
    d.ggAppunt = m_ggAppunt->value();
    d.intervMin = m_intervMin->currentIndex();
    DatiDitta::scrivi(m_iniPath, d);
}

void TFmDatiDitta::BtnSvDatiClick()
{
    LeggiScriviDati(true);
}

void TFmDatiDitta::BtnChiudiClick()
{
    // Reject closes the dialog with nothing written, so edits not yet saved are dropped.
    reject();
}

void TFmDatiDitta::Traduci(int lingua)
{
    // Each label's current caption is passed to the catalogue together with the entry number used
    // to translate it.
    const auto apply = [lingua](QLabel *label, int entry) {
        label->setText(Catalogue::traduci(lingua, label->text(), entry));
    };
    setWindowTitle(Catalogue::traduci(lingua, windowTitle(), 131));
    apply(ui->LbRagSocAz, 132);
    apply(ui->LbRagSoc, 133);
    apply(ui->LbIndir, 134);
    apply(ui->LbCodFisc, 135);
    apply(ui->LbPIVA, 136);
    apply(ui->LbCap, 137);
    apply(ui->LbCitta, 138);
    apply(ui->LbProv, 139);
    apply(ui->LbPref, 140);
    apply(ui->LbTel, 141);
    apply(ui->LbFax, 142);
    apply(ui->LbCell, 143);
    apply(ui->LbEMail, 144);
    apply(ui->LbSitoInt, 145);
    apply(ui->LbNote, 146);
}
