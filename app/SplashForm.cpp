/*
 * Shows the startup splash: a fixed-size frameless dialog with a status bar over a logo scaled to
 * its view. The constructor starts a one-second timer, and the window closes itself on the timer's
 * second tick. The first show loads the logo and the status text once, and every resize scales the
 * logo to the view again.
 */
#include "SplashForm.h"
#include "ui_SplashForm.h"

#include "DmFitox.h"
#include "catalogue/Catalogue.h"

#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace {

// The status panels have a fixed width: a longer text (the Italian and
// French ones) gets a smaller font rather than being cut.
void fitText(QLabel *panel)
{
    // Room is the width left after the frame and margin on both sides, less 4 spare pixels. Each
    // call starts again from the parent's font and drops by half a point, never below 6 points.
    // For example, a 9-point font goes to 8.5, then 8, until the text fits.
    const int room = panel->maximumWidth() - 2 * (panel->frameWidth() + panel->margin()) - 4;
    QFont font = panel->parentWidget()->font();
    while (QFontMetrics(font).horizontalAdvance(panel->text()) > room && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    panel->setFont(font);
}

} // namespace

TSplashForm::TSplashForm(const TDmFitox &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::SplashForm>())
    , m_dm(dm)
{
    ui->setupUi(this);
    setFixedSize(711, 466);
    QPalette grey = ui->ImgSplashQv->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    ui->ImgSplashQv->setPalette(grey);
    ui->StatPanel2->setText(QStringLiteral("Fitonex %1 \u00B7 rimedi naturali per patologia")
                                .arg(QStringLiteral(FITONEX_VERSION)));
    fitText(ui->StatPanel1);

    // Counting starts now, not when the window shows.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TSplashForm::Timer1Timer);
    Timer1->start();
}

TSplashForm::~TSplashForm() = default;

void TSplashForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    if (!m_activated)
        FormActivate();
}

void TSplashForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitPicture();
}

void TSplashForm::FormActivate()
{
    m_activated = true;
    // Clearing the logo first means a missing or failed load shows nothing rather than an older
    // picture.
    m_logo = QPixmap();
    // A logo that is missing or unreadable leaves the grey view empty.
    if (!m_dm.NomeLogo().isEmpty())
        m_logo.load(TDmFitox::nativePath(m_dm.NomeLogo()));
    if (Catalogue::isTranslated(m_dm.Lingua()))
        ui->StatPanel1->setText(Catalogue::entry(m_dm.Lingua(), 61));
    fitText(ui->StatPanel1);
    // Activating the layout first gives the picture view its final size before the logo is scaled
    // to it.
    if (layout())
        layout()->activate();
    fitPicture();
}

void TSplashForm::fitPicture()
{
    if (m_logo.isNull()) {
        ui->ImgSplashQv->clear();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // The logo is scaled in device pixels and tagged with the ratio, so a 300 by 200 view at ratio
    // 2 gets a 600 by 400 pixmap, shown sharp at 300 by 200.
    QPixmap fitted = m_logo.scaled(
        ui->ImgSplashQv->size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(dpr);
    ui->ImgSplashQv->setPixmap(fitted);
}

void TSplashForm::Timer1Timer()
{
    if (!m_ticked) {
        m_ticked = true;
        return;
    }
    Timer1->stop();
    close();
}
