#pragma once

#include <QByteArray>
#include <QString>

// The program's look: a Qt style sheet applied to the whole application.
// The built-in default skin is a style sheet in the program's resources; a
// practice may choose its own skin file (key Skin) instead:
//
//  - "name.ini": an ini file whose section [Skin] names, in StyleSheet=, a
//    style sheet file beside it; optional Background= and Picture= name
//    pictures beside it (handed back to the caller, which shows them);
//  - "name.skn": a compressed style sheet (qCompress, made with
//    scripts/make-skin.sh);
//  - any other extension (compared in lower case): nothing is loaded.
//
// Relative url(...) references in a skin's style sheet are resolved against
// the skin file's folder, so a skin's pictures travel with it.
class SkinLoader
{
public:
    enum class Outcome {
        Loaded,  // the style sheet was read (and, by CaricaSkin, applied)
        Ignored, // the extension names no skin format; nothing changed
        Error    // the file could not be read or holds no skin; nothing changed
    };

    struct Result
    {
        Outcome outcome = Outcome::Ignored;
        QString error;      // Error: what went wrong, naming the file
        QString styleSheet; // Loaded: the style sheet, its url(...) made absolute
        QString background; // Loaded from an .ini skin: absolute path, or empty
        QString picture;    // likewise
    };

    // Reads the skin file without touching the application.
    static Result read(const QString &path);
    // Reads the skin file and, when it loads, applies it to the application.
    // The caller reports an error (its text) and carries on.
    static Result CaricaSkin(const QString &path);

    // The built-in default skin and its application.
    static QString defaultStyleSheet();
    static void applyDefault();

    // The bytes of a .skn file holding the given style sheet (UTF-8).
    static QByteArray compress(const QByteArray &styleSheet);
    // The style sheet with relative url(...) references made absolute paths
    // inside `folder`; resource (":/", "qrc:") and absolute ones stay.
    static QString resolveUrls(const QString &styleSheet, const QString &folder);
};
