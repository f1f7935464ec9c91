#include "FmSelLingua.h"
#include "ui_FmSelLingua.h"

#include "DmFitox.h"
#include "DmForPrinter.h"
#include "catalogue/Catalogue.h"
#include "db/DbError.h"
#include "ui/MessageService.h"

#include <QFileInfo>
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

void unionFlag(QPainter &p, const QRectF &r)
{
    const QColor blue(0x01, 0x21, 0x69), red(0xC8, 0x10, 0x2E);
    p.fillRect(r, blue);
    p.save();
    p.setClipRect(r);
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
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(1, 6, 29, 19));
    return pix;
}

} // namespace

TFmSelLingua::TFmSelLingua(TDmFitox &dm, QWidget *parent, const QString &iniPath)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::FmSelLingua>())
    , m_dm(dm)
    , m_iniPath(iniPath)
{
    ui->setupUi(this);
    setFixedSize(672, 493);
    QFont title = ui->LbPaziente->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() + 4);
    ui->LbPaziente->setFont(title);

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
        const int lingua = b.lingua;
        connect(b.button, &QToolButton::clicked, this, [this, lingua] { BtnITAClick(lingua); });
    }
}

TFmSelLingua::~TFmSelLingua() = default;

bool TFmSelLingua::languageChosen() const
{
    return m_dm.Lingua() != -1;
}

QList<QPixmap> TFmSelLingua::ImgListLingue()
{
    QList<QPixmap> out;
    for (int i = 0; i < 6; ++i)
        out << flagPicture(i);
    return out;
}

QString TFmSelLingua::languageCopyName(const QString &dirData,
                                       const QString &fileGdb,
                                       const QString &tag)
{
    const int firstDot = int(fileGdb.indexOf(QLatin1Char('.')));
    const int lastDot = int(fileGdb.lastIndexOf(QLatin1Char('.')));
    const QString base = firstDot < 0 ? fileGdb : fileGdb.left(firstDot);
    const QString extension = lastDot < 0 ? QString() : fileGdb.mid(lastDot);
    return dirData + base + QLatin1Char('_') + tag + extension;
}

void TFmSelLingua::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TFmSelLingua::BtnITAClick(int lingua)
{
    MessageService &messages = MessageService::instance();
    const QString tag = Catalogue::tag(lingua);
    messages.plain(QStringLiteral("The language selected is: ") + tag);

    try {
        IniFile(m_iniPath).writeInteger(
            QLatin1String(Config::ChekLNG.section), QLatin1String(Config::ChekLNG.key), lingua);
    } catch (const IniFile::WriteError &e) {
        // The program goes on in the language chosen; the next start asks again.
        messages.plain(QString::fromLocal8Bit(e.what()));
    }
    m_dm.setLingua(lingua);

    // Every connection lets go of its file, so the knowledge base can be
    // replaced; they are all opened again afterwards, copy or not.
    const bool prescriptionsWereOpen = m_dm.IB_Ricettario().isOpen();
    m_dm.closeConnections();
    const QString copy = languageCopyName(m_dm.DirData(), m_dm.FileGdb(), tag);
    if (QFileInfo::exists(TDmFitox::nativePath(copy))) {
        // A failed copy is not reported: the old knowledge base stays whole.
        m_dm.CopiaFile(copy, m_dm.DirData() + m_dm.FileGdb(), 1);
    }
    reopenConnections();
    if (prescriptionsWereOpen && !m_dm.IB_Ricettario().isOpen())
        messages.plain(
            Catalogue::traduci(lingua, QStringLiteral("Errore Apertura Database Ricette"), 234));
    accept();
}

void TFmSelLingua::reopenConnections()
{
    MessageService &messages = MessageService::instance();
    m_dm.openConnections();
    const bool knowledgeOpen = m_dm.IB_DbFitox().isOpen();
    if (!knowledgeOpen)
        messages.plain(QStringLiteral("Error_DBLang"));
    // Without a prescription database there is no print module to reopen.
    if (const TDmForPrinter *printer = m_dm.DmForPrinter();
        printer && !printer->IBDbForPrintFisso().isOpen())
        messages.plain(QStringLiteral("Error_DBPRNLang"));
    if (!knowledgeOpen)
        return; // the caches keep what they held
    try {
        m_dm.RicaricaCache();
    } catch (const DbError &e) {
        messages.plain(e.message());
    }
}
