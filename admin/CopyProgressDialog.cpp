/*
 * Shows the progress of a database copy as a window-modal dialog with a per-mille range. Its
 * progress() callback lets a FileCopy move the bar, keep the window responsive and stop when
 * Cancel is pressed.
 */
#include "CopyProgressDialog.h"

#include <QCoreApplication>
#include <QFileInfo>

CopyProgressDialog::CopyProgressDialog(const QString &source,
                                       const QString &destination,
                                       QWidget *parent)
    : QProgressDialog(parent)
{
    setObjectName(QStringLiteral("FmCopiaDatabase"));
    setWindowTitle(QStringLiteral("Copia del database"));
    setLabelText(QStringLiteral("Copia di %1\nin %2")
                     .arg(QFileInfo(source).fileName(), QFileInfo(destination).absolutePath()));
    setCancelButtonText(QStringLiteral("Annulla"));
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(500);
    setMinimumWidth(420);
    setAutoClose(true);
    setAutoReset(false);
    setRange(0, 1000);
    setValue(0);
}

FileCopy::Progress CopyProgressDialog::progress()
{
    return [this](qint64 copied, qint64 total) {
        // The bar counts per mille: 300 of 1200 bytes gives 250. A total of zero fills the bar at
        // once.
        setValue(total > 0 ? int(copied * 1000 / total) : 1000);
        // processEvents lets a click on Cancel be seen during the copy. Returning false tells the
        // copy to stop.
        QCoreApplication::processEvents();
        return !wasCanceled();
    };
}
