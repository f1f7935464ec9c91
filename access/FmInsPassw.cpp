/*
 * Runs the login dialog. On the first show, FormActivate fills the user list from UTENTI and
 * preselects the user remembered in the settings file. Choosing a user through CmbUteCloseUp loads
 * that user's stored digest, puts the name and type on the data module and remembers the choice.
 * BtnOkPasswClick compares the digest of the upper-cased typed text with the stored one: it
 * accepts on a match and rejects after a second mismatch, so LoginRiuscito gives the caller the
 * outcome. keyPicture only draws the decorative image.
 */
#include "FmInsPassw.h"
#include "ui_FmInsPassw.h"

#include "DmFitox.h"
#include "catalogue/Catalogue.h"
#include "crypto/PasswordDigest.h"
#include "db/DbError.h"
#include "text/TextRules.h"
#include "ui/ErrorDisplay.h"
#include "ui/MessageService.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>

#include <exception>

namespace {

// The picture on the left: a golden key crossing a green leaf.
QPixmap keyPicture(const QSize &size, qreal dpr)
{
    // The pixmap is allocated at device resolution and tagged with the ratio. On a 2x screen, a
    // 100x100 size gets 200x200 pixels but is laid out and drawn at 100x100 logical units.
    QPixmap pix(size * dpr);
    pix.setDevicePixelRatio(dpr);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);

    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    QRadialGradient halo(centre, size.width() / 2.0);
    halo.setColorAt(0.0, QColor(0xE6, 0xF2, 0xDC));
    halo.setColorAt(1.0, QColor(0xC4, 0xDC, 0xB0));
    p.setPen(QPen(QColor(0x8F, 0xB0, 0x78), 1.5));
    p.setBrush(halo);
    // The circle uses the width for both radii, inset by 4 so the 1.5-wide pen stays inside the
    // pixmap.
    p.drawEllipse(centre, size.width() / 2.0 - 4, size.width() / 2.0 - 4);

    // Leaf, behind the key.
    p.save();
    // Each part is drawn in its own translated and rotated frame between save and restore, so the
    // leaf's turn does not carry over to the key.
    p.translate(centre + QPointF(10, -8));
    p.rotate(-30);
    QPainterPath leaf;
    // Two mirrored cubic curves join the tips at (-30,0) and (30,0). The loop below draws vein
    // pairs from x = -14, -4 and 6.
    leaf.moveTo(-30, 0);
    leaf.cubicTo(-14, -22, 18, -22, 30, 0);
    leaf.cubicTo(18, 22, -14, 22, -30, 0);
    QLinearGradient green(0, -16, 0, 16);
    green.setColorAt(0.0, QColor(0x7C, 0xC0, 0x5A));
    green.setColorAt(1.0, QColor(0x3E, 0x85, 0x2E));
    p.setPen(QPen(QColor(0x2F, 0x66, 0x22), 1.2));
    p.setBrush(green);
    p.drawPath(leaf);
    p.setPen(QPen(QColor(0xE4, 0xF4, 0xD8), 1.4));
    p.drawLine(QPointF(-26, 0), QPointF(26, 0));
    for (int x = -14; x <= 14; x += 10) {
        p.drawLine(QPointF(x, 0), QPointF(x + 7, -8));
        p.drawLine(QPointF(x, 0), QPointF(x + 7, 8));
    }
    p.restore();

    // Key: ring, shaft and bit, drawn lying down and turned.
    p.save();
    p.translate(centre + QPointF(-2, 6));
    p.rotate(-40);
    p.scale(0.9, 0.9);
    QPainterPath key;
    key.addEllipse(QPointF(-26, 0), 17, 17);
    key.addRoundedRect(QRectF(-12, -5, 58, 10), 3, 3);
    key.addRect(QRectF(30, 3, 6, 11));
    key.addRect(QRectF(40, 3, 6, 15));
    QPainterPath hole;
    hole.addEllipse(QPointF(-30, 0), 7, 7);
    // simplified() merges the ring, shaft and two teeth into one outline before the hole is cut,
    // so the overlaps draw no inner edges.
    key = key.simplified().subtracted(hole);
    QLinearGradient gold(0, -17, 0, 17);
    gold.setColorAt(0.0, QColor(0xF6, 0xD8, 0x6B));
    gold.setColorAt(0.5, QColor(0xD9, 0xA8, 0x2E));
    gold.setColorAt(1.0, QColor(0xA8, 0x7A, 0x12));
    p.setPen(QPen(QColor(0x6E, 0x4E, 0x08), 1.5));
    p.setBrush(gold);
    p.drawPath(key);
    p.restore();
    return pix;
}

} // namespace

TFmInsPassw::TFmInsPassw(TDmFitox &dm, QWidget *parent, const QString &iniPath)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FmInsPassw>())
    , m_dm(dm)
    , m_iniPath(iniPath)
{
    ui->setupUi(this);
    setFixedSize(445, 174);
    // Drawn once, at the label's minimum size and the current device pixel ratio.
    ui->ImgKey->setPixmap(keyPicture(ui->ImgKey->minimumSize(), devicePixelRatioF()));
    ui->PnlLower->setAutoFillBackground(true);
    ui->PnlLower->setBackgroundRole(QPalette::Button);

    // activated fires only when the user picks an entry, so the setCurrentIndex calls in
    // FormActivate and CmbUteCloseUp do not re-enter CmbUteCloseUp.
    connect(
        ui->CmbUte, &QComboBox::activated, this, ErrorDisplay::guard([this] { CmbUteCloseUp(); }));
    // Enter is handled here only: the buttons are no dialog default, so the
    // key is not taken a second time by the dialog.
    connect(ui->EdPassw, &QLineEdit::returnPressed, this, [this] {
        ErrorDisplay::run([this] { EdPasswKeyPress(); });
    });
    connect(ui->BtnOkPassw, &QPushButton::clicked, this, [this] {
        ErrorDisplay::run([this] { BtnOkPasswClick(); });
    });
    // Cancel only rejects; LoginRiuscito stays false.
    connect(ui->BtnAnn, &QPushButton::clicked, this, [this] { BtnAnnClick(); });

    FormCreate();
}

TFmInsPassw::~TFmInsPassw() = default;

void TFmInsPassw::FormCreate()
{
    const int lingua = m_dm.Lingua();
    if (!Catalogue::isTranslated(lingua))
        return;
    setWindowTitle(Catalogue::traduci(lingua, windowTitle(), 226));
    ui->LbPassw->setText(Catalogue::traduci(lingua, ui->LbPassw->text(), 227));
    ui->LabPassw2->setText(Catalogue::traduci(lingua, ui->LabPassw2->text(), 228));
    ui->BtnOkPassw->setText(Catalogue::traduci(lingua, ui->BtnOkPassw->text(), 229));
    ui->BtnAnn->setText(Catalogue::traduci(lingua, ui->BtnAnn->text(), 230));
}

void TFmInsPassw::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Subtracting rect().center() puts the dialog's middle, not its corner, on the screen's
    // centre; this happens on every show.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    if (m_activated)
        return;
    m_activated = true;
    ErrorDisplay::run([this] { FormActivate(); });
}

// Code 7 with name X gives "007 X", and 1234 gives "234 X"; CmbUteCloseUp reads the code back from
// these first three characters.
QString TFmInsPassw::listEntry(const QVariant &code, const QString &name)
{
    // Three digits, zero-padded; longer codes keep their last three.
    return code.toString().rightJustified(3, QLatin1Char('0')).right(3) + QLatin1Char(' ') + name;
}

// Matches on the item data, which holds the full code, not on the padded text; returns -1 when the
// code is absent, which clears the selection.
int TFmInsPassw::findUser(int code) const
{
    for (int i = 0; i < ui->CmbUte->count(); ++i) {
        if (ui->CmbUte->itemData(i).toInt() == code)
            return i;
    }
    return -1;
}

void TFmInsPassw::FormActivate()
{
    m_activated = true;
    m_secondAttempt = false;
    m_loginRiuscito = false;

    // The shared general query is closed before and after use.
    Dataset *q = m_dm.IB_QryGen1();
    q->close();
    q->setSql(QStringLiteral("SELECT * FROM UTENTI ORDER BY COD_UTE"));
    q->open();
    // With no users the list keeps whatever it already held.
    if (!q->isEmpty()) {
        q->first();
        ui->CmbUte->clear();
        const int code = q->columnIndex(QStringLiteral("COD_UTE"));
        const int name = q->columnIndex(QStringLiteral("RAG_SOC"));
        for (int row = 0; row < q->rowCount(); ++row)
            ui->CmbUte->addItem(listEntry(q->value(row, code), q->value(row, name).toString()),
                                q->value(row, code));
        // Nobody is chosen until the remembered user is found.
        ui->CmbUte->setCurrentIndex(-1);
    }
    q->close();

    // The remembered code is read first; LoadParamUtente then replaces m_codUte with the code as
    // stored, or clears it.
    m_codUte = Config::CodUte.read(IniFile(m_iniPath));

    ui->CmbUte->setFocus();
    try {
        // Preselection happens only when the user exists. Otherwise LoadParamUtente has already
        // cleared the code, and the name and type on the data module.
        if (LoadParamUtente(m_codUte) == 1) {
            ui->CmbUte->setCurrentIndex(findUser(m_codUte.toInt()));
            ui->EdPassw->setFocus();
        }
    } catch (const std::exception &) {
        // A remembered value the database cannot take (not a number): the
        // dialog starts with nobody chosen.
    }
}

int TFmInsPassw::LoadParamUtente(const QString &code)
{
    // Relies on EsisteUtente leaving the found user as the current row of IB_Utenti, which is read
    // right after. On a miss the name and type on the data module are reset to empty and 0.
    if (m_dm.EsisteUtente(code)) {
        const Dataset *u = m_dm.IB_Utenti();
        m_codUte = u->text(QStringLiteral("COD_UTE"));
        m_storedDigest = u->text(QStringLiteral("PASSW"));
        m_dm.setNomeUtente(u->text(QStringLiteral("RAG_SOC")));
        m_dm.setTipoUtente(u->value(QStringLiteral("TIPO_UTE")).toInt());
        return 1;
    }
    m_codUte.clear();
    m_storedDigest.clear();
    m_dm.setNomeUtente(QString());
    m_dm.setTipoUtente(0);
    return 0;
}

void TFmInsPassw::CmbUteCloseUp()
{
    bool ok = false;
    // The code is read from the entry's three-digit prefix, so "007 X" gives 7; a prefix that is
    // not a number becomes 0.
    int code = ui->CmbUte->currentText().left(3).toInt(&ok);
    if (!ok)
        code = 0;
    if (LoadParamUtente(QString::number(code)) == 1) {
        const int chosen = m_codUte.toInt();
        // Only a positive code is written to the settings file.
        if (chosen > 0)
            rememberUser(chosen);
        ui->EdPassw->setFocus();
    } else {
        // The selection is cleared so no name stays shown for a user that was not loaded.
        ui->CmbUte->setCurrentIndex(-1);
        ui->CmbUte->setFocus();
    }
}

void TFmInsPassw::rememberUser(int code)
{
    try {
        IniFile(m_iniPath).writeString(QLatin1String(Config::CodUte.section),
                                       QLatin1String(Config::CodUte.key),
                                       QString::number(code));
    } catch (const IniFile::WriteError &) {
        // Only the preselection at the next start is lost.
    }
}

void TFmInsPassw::EdPasswKeyPress()
{
    BtnOkPasswClick();
}

void TFmInsPassw::BtnOkPasswClick()
{
    const int lingua = m_dm.Lingua();
    // Both messages are translated before the outcome is known.
    const QString again = Catalogue::traduci(
        lingua,
        QStringLiteral("La password è nuovamente errata, l'applicativo verrà chiuso. Se avete "
                       "dimenticato la vostra password contattate l'amministratore sistema"),
        231);
    const QString wrong
        = Catalogue::traduci(lingua, QStringLiteral("La password è errata, reinseritela!"), 232);

    // The typed text is upper-cased before digesting, the same form the PasswordBox boxes store,
    // so "abc" and "ABC" match the same stored digest.
    const QString typed = PasswordDigest::digest(TextRules::upperAZ(ui->EdPassw->text()));
    // An empty stored digest never matches, so nobody logs in with no user chosen or a user
    // without a password.
    if (!m_storedDigest.isEmpty() && !typed.isEmpty() && typed == m_storedDigest) {
        m_loginRiuscito = true;
        // The data module gets the user's code only here, after a match.
        m_dm.setCodiceUtente(m_codUte);
        accept();
        return;
    }
    if (m_secondAttempt) {
        MessageService::instance().show(
            again, MessageService::Kind::Warning, MessageService::Buttons::Ok);
        // LoginRiuscito stays false: the caller ends the program.
        reject();
        return;
    }
    MessageService::instance().show(
        wrong, MessageService::Kind::Information, MessageService::Buttons::Ok);
    ui->EdPassw->clear();
    ui->EdPassw->setFocus();
    // Only FormActivate resets this flag, so the two attempts count even if a different user is
    // chosen in between.
    m_secondAttempt = true;
}

void TFmInsPassw::BtnAnnClick()
{
    reject();
}
