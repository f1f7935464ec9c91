#pragma once

#include <QMainWindow>

struct StartupState;
class QLabel;

// The program's main window: a multiple-document frame.
class TFmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFmMain(const StartupState &state, QWidget *parent = nullptr);

private:
    QLabel *m_statusDatabases = nullptr;
};
