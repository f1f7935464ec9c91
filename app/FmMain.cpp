#include "FmMain.h"

#include "DmFitox.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

TFmMain::TFmMain(TDmFitox &dm, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("FmMain"));
    setWindowTitle(QStringLiteral("Fitonex"));
    auto *mdi = new QMdiArea(this);
    mdi->setObjectName(QStringLiteral("MdiArea"));
    mdi->setBackground(QColor(0xB8, 0xCC, 0xA4));
    setCentralWidget(mdi);

    auto *practice = new QLabel(m_dm.RagSocDitta, this);
    practice->setObjectName(QStringLiteral("LbStudio"));
    statusBar()->addWidget(practice, 1);

    const auto mark = [](bool open) {
        return open ? QStringLiteral("aperto") : QStringLiteral("chiuso");
    };
    m_statusDatabases = new QLabel(QStringLiteral("Archivio farmaci: %1 · Archivio ricette: %2")
                                       .arg(mark(m_dm.IB_DbFitox().isOpen()),
                                            mark(m_dm.IB_Ricettario().isOpen())),
                                   this);
    m_statusDatabases->setObjectName(QStringLiteral("LbDatabases"));
    statusBar()->addPermanentWidget(m_statusDatabases);
    resize(1024, 700);
}
