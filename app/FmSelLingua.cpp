/*
 * Builds the first-start language dialog: flag icons painted in code, one button per offered
 * language, and the chosen language kept as a code. Every button's click goes through one handler
 * with that button's language code. The handler announces the choice, stores it and accepts the
 * dialog, after which lingua() and languageChosen() report it. A button is enabled only when the
 * catalogue holds texts for its language.
 */
#include "FmSelLingua.h"
#include "ui_FmSelLingua.h"

#include "catalogue/Catalogue.h"
#include "ui/MessageService.h"

#include <QPainter>
#include <QScreen>
#include <QShowEvent>

namespace {

enum class Stripes { Vertical, Horizontal };

// A flag of three stripes; `weights` gives their relative widths.
void stripes(QPainter &p,
             const QRectF &r,
             Stripes dir,
             const QColor (&colours)[3],
             const int (&weights)[3] = {1, 1, 1})
{
    // Each band gets its share of the full side, and at carries the running offset: with r 20 high
    // and weights {1, 2, 1} the total is 4, so the bands are 5, 10 and 5 high, starting 0, 5 and
    // 15 from the top.
    const int total = weights[0] + weights[1] + weights[2];
    qreal at = 0;
    for (int i = 0; i < 3; ++i) {
        const qreal part = (dir == Stripes::Vertical ? r.width() : r.height()) * weights[i] / total;
        const QRectF band = dir == Stripes::Vertical
                                ? QRectF(r.left() + at, r.top(), part, r.height())
                                : QRectF(r.left(), r.top() + at, r.width(), part);
        p.fillRect(band, colours[i]);
        at += part;
    }
}

// Paints the flag on a 60 by 30 grid scaled to r, in order: wide white diagonals, thinner red ones
// over them, then the white and red crosses over the middle. The thick pens reach past the
// corners, so the clip keeps them inside r, and restore() removes the clip again.
void unionFlag(QPainter &p, const QRectF &r)
{
    const QColor blue(0x01, 0x21, 0x69), red(0xC8, 0x10, 0x2E);
    p.fillRect(r, blue);
    p.save();
    p.setClipRect(r);
    // With r 20 high, unit is about 0.67, so the white diagonals are 4 pixels wide and the red
    // cross is 4 wide.
    const qreal unit = r.height() / 30.0; // the flag is 60 x 30 units
    p.setPen(QPen(Qt::white, 6 * unit));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
    p.setPen(QPen(red, 2 * unit));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
    const QPointF c = r.center();
    p.fillRect(QRectF(r.left(), c.y() - 5 * unit, r.width(), 10 * unit), Qt::white);
    p.fillRect(QRectF(c.x() - 5 * unit, r.top(), 10 * unit, r.height()), Qt::white);
    p.fillRect(QRectF(r.left(), c.y() - 3 * unit, r.width(), 6 * unit), red);
    p.fillRect(QRectF(c.x() - 3 * unit, r.top(), 6 * unit, r.height()), red);
    p.restore();
}

QPixmap flagPicture(int index)
{
    // The flag takes a 30 by 20 rectangle inside the transparent 32 by 32 picture, leaving 6 empty
    // rows above and below.
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 6, 30, 20);
    switch (index) {
    case 0: // Italy
        stripes(p,
                r,
                Stripes::Vertical,
                {QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xCE, 0x2B, 0x37)});
        break;
    case 1: // United Kingdom
        unionFlag(p, r);
        break;
    case 2: // France
        stripes(p,
                r,
                Stripes::Vertical,
                {QColor(0x00, 0x55, 0xA4), Qt::white, QColor(0xEF, 0x41, 0x35)});
        break;
    case 3: // Spain
        stripes(p,
                r,
                Stripes::Horizontal,
                {QColor(0xAA, 0x15, 0x1B), QColor(0xF1, 0xBF, 0x00), QColor(0xAA, 0x15, 0x1B)},
                {1, 2, 1});
        break;
    case 4: // Germany
        stripes(p,
                r,
                Stripes::Horizontal,
                {Qt::black, QColor(0xDD, 0x00, 0x00), QColor(0xFF, 0xCE, 0x00)});
        break;
    default: // the Netherlands
        stripes(p,
                r,
                Stripes::Horizontal,
                {QColor(0xAE, 0x1C, 0x28), Qt::white, QColor(0x21, 0x46, 0x8B)});
        break;
    }
    // The outline is drawn without antialiasing so it falls on whole pixels; a one-pixel outline
    // of QRect 29 by 19 covers 30 by 20 pixels, the same area as r.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(1, 6, 29, 19));
    return pix;
}

} // namespace

TFmSelLingua::TFmSelLingua(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::FmSelLingua>())
{
    ui->setupUi(this);
    setFixedSize(672, 493);
    QFont title = ui->LbPaziente->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() + 4);
    ui->LbPaziente->setFont(title);

    // Language code and picture index differ only for Dutch, whose button takes picture 5, so
    // picture 4 goes unused.
    const QList<QPixmap> flags = ImgListLingue();
    const struct
    {
        QToolButton *button;
        int lingua;
        int picture;
    } buttons[] = {
        {ui->BtnITA, 0, 0},
        {ui->BtnENG, 1, 1},
        {ui->BtnFRA, 2, 2},
        {ui->BtnSPA, 3, 3},
        {ui->BtnOLA, 4, 5},
    };
    for (const auto &b : buttons) {
        b.button->setIcon(QIcon(flags.at(b.picture)));
        // A language is offered only when the catalogue holds its texts.
        b.button->setEnabled(b.lingua == 0 || !Catalogue::entry(b.lingua, 0).isEmpty());
        // The code is copied into the lambda because the table is local to the constructor and is
        // gone once the constructor returns.
        const int lingua = b.lingua;
        connect(b.button, &QToolButton::clicked, this, [this, lingua] { BtnITAClick(lingua); });
    }
}

TFmSelLingua::~TFmSelLingua() = default;

QList<QPixmap> TFmSelLingua::ImgListLingue()
{
    QList<QPixmap> out;
    for (int i = 0; i < 6; ++i)
        out << flagPicture(i);
    return out;
}

void TFmSelLingua::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring comes after the base show so the dialog's size is final; with no screen the dialog
    // stays where it was placed.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TFmSelLingua::BtnITAClick(int lingua)
{
    MessageService::instance().plain(QStringLiteral("The language selected is: ")
                                     + Catalogue::tag(lingua));
    m_lingua = lingua;
    accept();
}
