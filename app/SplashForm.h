#pragma once

#include <QDialog>
#include <QPixmap>

#include <memory>

class TDmFitox;
class QTimer;
namespace Ui {
class SplashForm;
}

// The borderless window shown while the program starts: the practice's logo
// over a status bar. Its timer closes it on its second tick, about two
// seconds after it was created.
class TSplashForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSplashForm(const TDmFitox &dm, QWidget *parent = nullptr);
    ~TSplashForm() override;

    // Loads the logo named by the data module and sets the status text in
    // the program's language; runs once, the first time the window shows.
    void FormActivate();
    // The timer's tick: the first one only sets the flag, the second closes.
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPicture();

    std::unique_ptr<Ui::SplashForm> ui;
    const TDmFitox &m_dm;
    QTimer *Timer1 = nullptr;
    QPixmap m_logo;
    bool m_ticked = false;
    bool m_activated = false;
};
