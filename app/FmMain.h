#pragma once

#include <QMainWindow>

class TDmFitox;
class QLabel;

// The program's main window: a multiple-document frame.
class TFmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFmMain(TDmFitox &dm, QWidget *parent = nullptr);

private:
    TDmFitox &m_dm;
    QLabel *m_statusDatabases = nullptr;
};
