#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Reads a filled document back the way a user would: the word processor
// (LibreOffice, headless) turns it into a PDF in `outDir`, and the PDF's text
// comes back in reading order ("-layout" keeps table rows on their lines).
// Fails the test when either program is missing or gives nothing.
inline QString readThroughWordProcessor(const QString &document,
                                        const QTemporaryDir &outDir,
                                        QString *pdfPath = nullptr)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(soffice.isEmpty()) << "LibreOffice (soffice) is installed by scripts/setup.sh";
    EXPECT_FALSE(pdftotext.isEmpty())
        << "pdftotext (poppler-utils) is installed by scripts/setup.sh";
    if (soffice.isEmpty() || pdftotext.isEmpty())
        return QString();
    // The fixed output names end in .Doc; the word processor reads them as RTF
    // when they are called so.
    const QString base = QFileInfo(document).completeBaseName();
    const QString rtf = outDir.filePath(base + QStringLiteral(".rtf"));
    QFile::remove(rtf);
    EXPECT_TRUE(QFile::copy(document, rtf));
    QProcess convert;
    convert.start(soffice,
                  {"-env:UserInstallation=file://" + outDir.filePath("profile"),
                   "--headless",
                   "--convert-to",
                   "pdf",
                   "--outdir",
                   outDir.path(),
                   rtf});
    EXPECT_TRUE(convert.waitForFinished(120000));
    const QString pdf = outDir.filePath(base + QStringLiteral(".pdf"));
    if (pdfPath)
        *pdfPath = pdf;
    QProcess text;
    text.start(pdftotext, {"-layout", pdf, "-"});
    EXPECT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_FALSE(out.isEmpty()) << "nothing read from " << pdf.toStdString();
    return out;
}
