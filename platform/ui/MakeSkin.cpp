// fitonex-make-skin STYLE.qss SKIN.skn
// Packs a style sheet into a compressed skin file the program loads by its
// ".skn" extension.
#include "SkinLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    // QCoreApplication provides the command line as QStrings through arguments().
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exit code 2 means wrong usage, 1 means any file error, and 0 means success.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: fitonex-make-skin STYLE.qss SKIN.skn\n");
        return 2;
    }
    QFile in(args.at(1));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fitonex-make-skin: %s: %s\n", qPrintable(args.at(1)),
                     qPrintable(in.errorString()));
        return 1;
    }
    const QByteArray sheet = in.readAll();
    // An empty style sheet is refused rather than packed.
    if (sheet.isEmpty()) {
        std::fprintf(stderr, "fitonex-make-skin: %s is empty\n", qPrintable(args.at(1)));
        return 1;
    }
    // QSaveFile writes to a temporary file and replaces SKIN.skn only on commit, so a failed write
    // leaves an existing skin as it was.
    QSaveFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly) || out.write(SkinLoader::compress(sheet)) < 0
        || !out.commit()) {
        std::fprintf(stderr, "fitonex-make-skin: %s: %s\n", qPrintable(args.at(2)),
                     qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
