#include "DesktopService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaObject>
#include <QToolButton>
#include <QUrl>

namespace {

DesktopService *g_installed = nullptr;

QWidget *ownerOr(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// Our own dialog rather than the platform's, so the skin's style sheet draws it.
QString runDialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

} // namespace

const char *const SystemDesktopService::OpenFileTitle = "Open file";
const char *const SystemDesktopService::OpenFileFilter = "All files (*.*)";

DesktopService &DesktopService::instance()
{
    static SystemDesktopService system;
    return g_installed ? *g_installed : system;
}

void DesktopService::install(DesktopService *service)
{
    g_installed = service;
}

QString SystemDesktopService::openFile(QWidget *parent)
{
    QFileDialog dialog(ownerOr(parent), QString::fromLatin1(OpenFileTitle));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QString::fromLatin1(OpenFileFilter));
    return runDialog(dialog);
}

QString SystemDesktopService::selectFolder(const QString &title, QWidget *parent)
{
    QFileDialog dialog(ownerOr(parent), title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The folder dialogs come without a toolbar: navigation goes through the
    // "look in" box and the folder list.
    for (QToolButton *button : dialog.findChildren<QToolButton *>())
        button->hide();
    return runDialog(dialog);
}

bool SystemDesktopService::openDocument(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool SystemDesktopService::openUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    return parsed.isValid() && !parsed.isEmpty() && QDesktopServices::openUrl(parsed);
}

void SystemDesktopService::endProgram(int exitCode)
{
    m_endRequested = true;
    // Ends every event loop that runs now, modal ones included ...
    QCoreApplication::exit(exitCode);
    // ... and, when the main loop has not started yet (during start-up), the
    // main loop as soon as it starts.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); },
        Qt::QueuedConnection);
}
