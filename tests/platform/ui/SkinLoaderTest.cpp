/*
 * Tests SkinLoader, whose CaricaSkin takes a skin path and returns an outcome, an error text, the
 * style sheet and a background path. The file's suffix, in any letter case, chooses how it is
 * read: ini text naming a .qss sheet and a background, or a .skn holding the sheet as produced by
 * compress. Other suffixes are ignored. Only a Loaded outcome replaces the application's style
 * sheet, with relative url() references made absolute against the skin's folder. The built-in
 * default sheet is applied to a window with many kinds of widgets while Qt warnings are collected,
 * so that any parse complaint fails the test.
 */
#include "ui/SkinLoader.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Outcome = SkinLoader::Outcome;

// One relative url and one resource url, so a single sheet shows both that relative paths are
// resolved and that resources are kept.
const QByteArray kSheet = "QPushButton { background-image: url(pics/button.png); }\n"
                          "QLabel { image: url(\":/skin/logo.png\"); }\n";
// CRLF line endings. StyleSheet and Background are names relative to the skin's folder.
const QByteArray kIniSkin = "[Skin]\r\nStyleSheet=verde.qss\r\nBackground=sfondo.jpg\r\n";

// A folder of skin files in every shape the loader meets.
class SkinFolder
{
public:
    SkinFolder()
    {
        write("verde.qss", kSheet);
        // The same ini text under four names; the table expects only the .ini and .INI files to
        // load, so the contents never decide the outcome.
        for (const char *name : {"Verde.ini", "Verde.INI", "Verde", "Verde.bmp"})
            write(name, kIniSkin);
        for (const char *name : {"Verde.skn", "Verde.SKN"})
            write(name, SkinLoader::compress(kSheet));
        write("Rotto.skn", "this is no compressed style sheet at all");
        write("Vuoto.skn", "");
        write("SenzaFoglio.ini", "[Skin]\nBackground=sfondo.jpg\n");
        write("FoglioMancante.ini", "[Skin]\nStyleSheet=assente.qss\n");
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        // The ASSERT in this void helper only leaves write, so a file that cannot be created fails
        // the test at this point.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

struct SkinCase
{
    const char *file;
    Outcome outcome;
    bool fromIni; // Loaded from an ini skin, so a background comes back
};

class SkinExtension : public ::testing::TestWithParam<SkinCase>
{
};

TEST_P(SkinExtension, LoadsByLowerCaseExtensionAndAppliesOnlyWhatLoaded)
{
    const SkinCase c = GetParam();
    SkinFolder folder;
    const QString before = QStringLiteral("QWidget { color: red; }");
    // A known sheet is set first, so failed or ignored loads can be shown to leave it untouched.
    qApp->setStyleSheet(before);

    const SkinLoader::Result r = SkinLoader::CaricaSkin(folder.path(c.file));

    EXPECT_EQ(r.outcome, c.outcome) << r.error.toStdString();
    if (c.outcome == Outcome::Loaded) {
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_EQ(qApp->styleSheet(), r.styleSheet);
        // Pictures are found beside the skin, resources stay resources.
        EXPECT_TRUE(r.styleSheet.contains(
            QStringLiteral("url(\"%1\")").arg(folder.path("pics/button.png"))))
            << r.styleSheet.toStdString();
        EXPECT_TRUE(r.styleSheet.contains(QStringLiteral("url(\":/skin/logo.png\")")));
        // Only ini skins name a background; it comes back as a full path beside the skin.
        EXPECT_EQ(r.background, c.fromIni ? folder.path("sfondo.jpg") : QString());
    } else {
        EXPECT_EQ(qApp->styleSheet(), before);
        EXPECT_TRUE(r.styleSheet.isEmpty());
        // Error outcomes carry a message and Ignored ones do not.
        EXPECT_EQ(r.error.isEmpty(), c.outcome == Outcome::Ignored);
    }
    // Cleared so the next case, and the next test, start with no sheet applied.
    qApp->setStyleSheet(QString());
}

// Suffix and existence decide together: a missing .bmp is Ignored, but a missing .ini or .skn is
// an Error, as are unreadable or empty .skn files and ini files whose sheet is not named or not
// found.
INSTANTIATE_TEST_SUITE_P(
    Table, SkinExtension,
    ::testing::Values(SkinCase{"Verde.ini", Outcome::Loaded, true},
                      SkinCase{"Verde.INI", Outcome::Loaded, true},
                      SkinCase{"Verde.skn", Outcome::Loaded, false},
                      SkinCase{"Verde.SKN", Outcome::Loaded, false},
                      SkinCase{"Verde.bmp", Outcome::Ignored, false},
                      SkinCase{"Verde", Outcome::Ignored, false},
                      SkinCase{"Assente.bmp", Outcome::Ignored, false},
                      SkinCase{"Assente.ini", Outcome::Error, false},
                      SkinCase{"Assente.skn", Outcome::Error, false},
                      SkinCase{"Rotto.skn", Outcome::Error, false},
                      SkinCase{"Vuoto.skn", Outcome::Error, false},
                      SkinCase{"SenzaFoglio.ini", Outcome::Error, false},
                      SkinCase{"FoglioMancante.ini", Outcome::Error, false}),
    [](const ::testing::TestParamInfo<SkinCase> &info) {
        // gtest parameter names take only letters, digits and underscores, so dots become
        // underscores; the index prefix keeps the names in table order.
        return std::to_string(info.index) + "_"
               + QString::fromLatin1(info.param.file).replace('.', '_').toStdString();
    });

TEST(SkinLoader, ResolveUrlsTouchesOnlyRelativeReferences)
{
    const QString sheet = QStringLiteral(
        "a { image: url(x.png); } b { image: url('sub/../y.png'); } "
        "c { image: url(/abs/z.png); } d { image: url(:/res/w.png); } "
        "e { image: url(qrc:/res/v.png); }");
    // x.png and 'sub/../y.png' become double-quoted absolute paths under /skins/verde, with the
    // ".." collapsed; the absolute path, the ":/" resource and the "qrc:" URL are left as written.
    EXPECT_EQ(SkinLoader::resolveUrls(sheet, QStringLiteral("/skins/verde")),
              QStringLiteral("a { image: url(\"/skins/verde/x.png\"); } "
                             "b { image: url(\"/skins/verde/y.png\"); } "
                             "c { image: url(/abs/z.png); } d { image: url(:/res/w.png); } "
                             "e { image: url(qrc:/res/v.png); }"));
}

// The handler that was installed before; collectWarnings passes every message on to it, so normal
// output is kept.
QtMessageHandler g_previous = nullptr;
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
    g_previous(type, context, text);
}

TEST(SkinLoader, DefaultSkinIsBuiltInGreenAndParses)
{
    const QString sheet = SkinLoader::defaultStyleSheet();
    for (const char *colour : {"#69874B", "#A9C191", "#B8CCA4"})
        EXPECT_TRUE(sheet.contains(QLatin1String(colour), Qt::CaseInsensitive)) << colour;

    g_warnings.clear();
    // Installed before applyDefault, so warnings raised while the sheet is set and parsed are
    // collected too.
    g_previous = qInstallMessageHandler(collectWarnings);
    SkinLoader::applyDefault();
    {
        // Polishing and painting a window of every kind the skin styles makes
        // Qt parse the whole sheet.
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&Fitonex"))->addAction(QStringLiteral("&Fine"));
        window.statusBar()->showMessage(QStringLiteral("Gestione Farmaci"));
        auto *tabs = new QTabWidget;
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        auto *group = new QGroupBox(QStringLiteral("Dati"));
        layout->addWidget(group);
        layout->addWidget(new QPushButton(QStringLiteral("Salva")));
        auto *grid = new QTableWidget(3, 2);
        grid->setHorizontalHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione")});
        layout->addWidget(grid);
        tabs->addTab(page, QStringLiteral("Anagrafica"));
        window.setCentralWidget(tabs);
        window.resize(500, 400);
        window.show();
        // grab() paints the whole window, which makes Qt apply the sheet to every child widget.
        window.grab();
        EXPECT_EQ(qApp->styleSheet(), sheet);
    }
    // The earlier handler is put back before the checks, so a failing expectation does not leave
    // collectWarnings installed.
    qInstallMessageHandler(g_previous);
    qApp->setStyleSheet(QString());
    // Any warning that mentions "style" fails the test, and all collected warnings are printed.
    EXPECT_TRUE(g_warnings.filter(QStringLiteral("style"), Qt::CaseInsensitive).isEmpty())
        << g_warnings.join('\n').toStdString();
}

} // namespace
