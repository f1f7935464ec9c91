#pragma once

#include <QDialog>

class ScrollingTextPanel;

// The about box: version and credits scrolling upwards in a frameless,
// partly transparent window. Shown modally from the main window's About
// entry; a click closes it, a double click stops the scrolling and closes it.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);

    // The program's version as major.minor.release.build, fixed by the build.
    static QString Versione();
    // The panel's text for a version, lines separated by carriage returns.
    static QString TestoAbout(const QString &versione);

    ScrollingTextPanel *panel() const { return PanelAbout; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void PanelAboutClick();
    void PanelAboutDblClick();

    ScrollingTextPanel *PanelAbout = nullptr;
    bool m_activated = false;
};
