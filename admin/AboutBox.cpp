/*
 * Shows a frameless, fixed-size, partly transparent dialog whose whole area is a scrolling text
 * panel carrying the program's name, version and credits. The constructor only builds and styles
 * the panel. The first showEvent fills the panel, colours it from the polished skin and fades the
 * window in; later shows only re-centre it. Clicks on the panel reach the two slots, and both
 * close the dialog.
 */
#include "AboutBox.h"

#include "ui/ScrollingTextPanel.h"

#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

#ifndef FITONEX_VERSION
#error "FITONEX_VERSION must come from the build (admin/CMakeLists.txt)"
#endif

namespace {

constexpr int ClientWidth = 293;
constexpr int ClientHeight = 268;
// 150/255 gives an opacity of about 0.59. The fade-in ends at this same value, so the window never
// becomes fully opaque.
constexpr double Opacity = 150.0 / 255.0;
constexpr int FadeInMs = 400;

// The window colour of the skin in force: the dialog's own background once
// the skin's style sheet has polished it. White bold text must stay readable,
// so a light skin colour gives way to the program's dark green.
QColor panelColor(QWidget *window)
{
    window->ensurePolished();
    const QColor skin = window->palette().color(window->backgroundRole());
    // Lightness runs from 0 to 255. A skin colour of lightness 200 gives way to the green, while
    // one of 100 is kept as it is.
    return skin.lightness() > 150 ? QColor(0x69, 0x87, 0x4B) : skin;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setFixedSize(ClientWidth, ClientHeight);
    setWindowOpacity(Opacity);

    PanelAbout = new ScrollingTextPanel(this);
    PanelAbout->setObjectName(QStringLiteral("PanelAbout"));
    QFont font = PanelAbout->font();
    font.setBold(true);
    font.setPixelSize(18);
    PanelAbout->setFont(font);
    QPalette pal = PanelAbout->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    PanelAbout->setPalette(pal);
    PanelAbout->setCursor(Qt::PointingHandCursor);
    PanelAbout->setInterval(30);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PanelAbout);

    connect(PanelAbout, &ScrollingTextPanel::clicked, this, &TAboutBox::PanelAboutClick);
    connect(PanelAbout, &ScrollingTextPanel::doubleClicked, this,
            &TAboutBox::PanelAboutDblClick);
}

// The text comes from the FITONEX_VERSION macro. The #error above stops the build when the macro
// is not defined, so there is no fallback value.
QString TAboutBox::Versione()
{
    return QStringLiteral(FITONEX_VERSION);
}

QString TAboutBox::TestoAbout(const QString &versione)
{
    const QStringList lines = {
        QString(), QString(), QString(), QString(), QString(),
        QStringLiteral("Il gruppo Fitonex"),
        QString(),
        QStringLiteral("presenta"),
        QStringLiteral("Fitonex"),
        QStringLiteral("Edizione Studio"),
        QString(),
        QStringLiteral("Versione ") + versione,
        QStringLiteral("Fitoterapia per patologia"),
        QString(), QString(), QString(),
        QStringLiteral("Realizzato con Qt"),
        QStringLiteral("e Firebird"),
    };
    return lines.join(QLatin1Char('\r'));
}

void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring runs on every show, after the base class has shown the window. With no screen, the
    // dialog stays where it is.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Filling and fading happen once per dialog. m_activated keeps a later show from restarting
    // the text or flashing the window back to transparent.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
        auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(FadeInMs);
        fade->setStartValue(0.0);
        fade->setEndValue(Opacity);
        // The animation is parented to the dialog and deletes itself when it stops, so nothing
        // needs to keep hold of it.
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void TAboutBox::FormActivate()
{
    PanelAbout->setColor(panelColor(this));
    PanelAbout->start();
    // Colour, start and text are set here rather than in the constructor, once the dialog has been
    // polished and shown.
    PanelAbout->setText(TestoAbout(Versione()));
}

void TAboutBox::PanelAboutClick()
{
    close();
}

void TAboutBox::PanelAboutDblClick()
{
    // The scrolling is stopped before closing; a single click closes without stopping it.
    PanelAbout->stop();
    close();
}
