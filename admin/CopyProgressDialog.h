#pragma once

#include "fs/FileCopy.h"

#include <QProgressDialog>

// The progress of a database copy, with a Cancel button that stops it (the
// copy then leaves the destination untouched). Shown after half a second,
// so small copies pass without a flash.
class CopyProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    CopyProgressDialog(const QString &source,
                       const QString &destination,
                       QWidget *parent = nullptr);

    // The callback the copy reports to: moves the bar, lets the window
    // repaint, and says whether to go on.
    FileCopy::Progress progress();
};
