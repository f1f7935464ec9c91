/*
 * Turns a skin file into a style sheet and, on request, applies it to the whole application. read
 * chooses the format by the file's suffix in lower case. An .ini skin is read through IniFile and
 * names a style sheet and optional pictures beside it. A .skn skin is a qCompress'd style sheet.
 * Both routes pass the sheet through resolveUrls with the skin's folder, and failures come back as
 * an Error result carrying a message. The application's style sheet changes only through
 * CaricaSkin on a Loaded result, or through applyDefault.
 */
#include "SkinLoader.h"

#include "ini/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// The default skin lives in this static library's resources, which the linker
// would drop unless something refers to them (outside any namespace, as the
// macro requires).
static void initSkinResources()
{
    Q_INIT_RESOURCE(skin);
}

namespace {

// The ini section that holds the StyleSheet, Background and Picture keys.
const QString kSection = QStringLiteral("Skin");

// The other fields keep their defaults, so styleSheet, background and picture stay empty in an
// Error result.
SkinLoader::Result failure(const QString &text)
{
    SkinLoader::Result r;
    r.outcome = SkinLoader::Outcome::Error;
    r.error = text;
    return r;
}

// The whole file, or an error naming it.
bool readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the skin file \"%1\": %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    *bytes = file.readAll();
    return true;
}

// Trims the name and makes it an absolute, cleaned path inside folder; a blank name gives an empty
// path, so an unset optional key yields no picture. Example: folder /skins/blue and name "
// ../img/a.png " give /skins/img/a.png.
QString besideOrEmpty(const QDir &folder, const QString &name)
{
    return name.trimmed().isEmpty() ? QString()
                                    : QDir::cleanPath(folder.absoluteFilePath(name.trimmed()));
}

SkinLoader::Result readIniSkin(const QString &path)
{
    // The bytes are not used: reading first makes an unreadable ini fail with an error naming it
    // before IniFile is consulted.
    QByteArray unused;
    QString error;
    if (!readFile(path, &unused, &error))
        return failure(error);
    const IniFile ini(path);
    const QString sheetName = ini.readString(kSection, QStringLiteral("StyleSheet")).trimmed();
    if (sheetName.isEmpty())
        return failure(QStringLiteral("The skin file \"%1\" names no style sheet "
                                      "(section [Skin], key StyleSheet)")
                           .arg(QDir::toNativeSeparators(path)));
    // Names in the ini are relative to the ini's own folder, not to the working directory.
    const QDir folder = QFileInfo(path).absoluteDir();
    QByteArray sheet;
    if (!readFile(besideOrEmpty(folder, sheetName), &sheet, &error))
        return failure(error);

    SkinLoader::Result r;
    r.outcome = SkinLoader::Outcome::Loaded;
    r.styleSheet = SkinLoader::resolveUrls(QString::fromUtf8(sheet), folder.absolutePath());
    r.background = besideOrEmpty(folder, ini.readString(kSection, QStringLiteral("Background")));
    r.picture = besideOrEmpty(folder, ini.readString(kSection, QStringLiteral("Picture")));
    return r;
}

SkinLoader::Result readCompressedSkin(const QString &path)
{
    QByteArray packed;
    QString error;
    if (!readFile(path, &packed, &error))
        return failure(error);
    // qUncompress gives nothing back for data it cannot unpack (and warns).
    const QByteArray sheet = packed.size() > 4 ? qUncompress(packed) : QByteArray();
    if (sheet.isEmpty())
        return failure(QStringLiteral("The skin file \"%1\" is not a compressed style sheet")
                           .arg(QDir::toNativeSeparators(path)));
    SkinLoader::Result r;
    r.outcome = SkinLoader::Outcome::Loaded;
    r.styleSheet = SkinLoader::resolveUrls(QString::fromUtf8(sheet),
                                           QFileInfo(path).absolutePath());
    return r;
}

} // namespace

// Any other suffix returns the default Result, Ignored with every string empty, and the file is
// not opened. The comparison ignores case, so skin.INI is read as an ini skin.
SkinLoader::Result SkinLoader::read(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("ini"))
        return readIniSkin(path);
    if (extension == QLatin1String("skn"))
        return readCompressedSkin(path);
    return Result();
}

// Only a Loaded result touches the application; Ignored and Error leave the current style sheet in
// place.
SkinLoader::Result SkinLoader::CaricaSkin(const QString &path)
{
    Result r = read(path);
    if (r.outcome == Outcome::Loaded)
        qApp->setStyleSheet(r.styleSheet);
    return r;
}

// Empty when the resource cannot be opened, in which case applyDefault sets an empty style sheet.
QString SkinLoader::defaultStyleSheet()
{
    initSkinResources();
    QFile file(QStringLiteral(":/skin/default.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void SkinLoader::applyDefault()
{
    qApp->setStyleSheet(defaultStyleSheet());
}

// Level 9 is qCompress's strongest; its length header is what readCompressedSkin checks for.
QByteArray SkinLoader::compress(const QByteArray &styleSheet)
{
    return qCompress(styleSheet, 9);
}

QString SkinLoader::resolveUrls(const QString &styleSheet, const QString &folder)
{
    // Matches url( with an optional quote, the target and the same quote, then ), allowing spaces
    // inside and ignoring case; group 1 is the quote and group 2 the target. A target holding a
    // quote or a closing parenthesis does not match and passes through unchanged.
    static const QRegularExpression url(
        QStringLiteral(R"(url\(\s*(["']?)([^"')]*?)\1\s*\))"),
        QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    QString out;
    qsizetype last = 0;
    for (auto it = url.globalMatch(styleSheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString target = m.captured(2);
        // Empty, resource (":" or "qrc:"), scheme-qualified ("://") and absolute targets are
        // copied as written.
        const bool keep = target.isEmpty() || target.startsWith(QLatin1Char(':'))
                          || target.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive)
                          || target.contains(QLatin1String("://"))
                          || QDir::isAbsolutePath(target);
        // Text between matches is copied unchanged, and a rewritten reference always gets double
        // quotes. Example: url(img/bg.png) with folder /skins/blue becomes
        // url("/skins/blue/img/bg.png").
        out += styleSheet.mid(last, m.capturedStart() - last);
        if (keep) {
            out += m.captured(0);
        } else {
            out += QStringLiteral("url(\"%1\")")
                       .arg(QDir::cleanPath(dir.absoluteFilePath(target)));
        }
        last = m.capturedEnd();
    }
    // The tail after the last match, or the whole sheet when nothing matched.
    out += styleSheet.mid(last);
    return out;
}
