#include "FmSelLingua.h"
#include "SplashForm.h"

#include "DmFitox.h"
#include "DmForPrinter.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"
#include "catalogue/Catalogue.h"
#include "ini/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString scalarText(QSqlDatabase db, const QString &sql)
{
    return scalar(db, sql).toString();
}

const QString kFirstPathology
    = QStringLiteral("SELECT DESCRIZIONE FROM PATOLOGIE WHERE IDPATOLOGIA = 1");

// How the data folder is prepared before the language is chosen.
enum class Setup {
    AsMade,          // every language copy present
    NoCopy,          // the chosen language has no copy
    CopyIsAFolder,   // the copy's name is taken by a folder: copying fails
    CopyIsNotADb,    // the copy is not a database: the copy succeeds, reopening fails
    NoPrescriptions, // no prescription database, so no print module
};

struct ChoiceCase
{
    const char *name;
    const char *button;
    int lingua;
    Setup setup;
    const char *knowledgeBaseAfter; // the language of the knowledge base afterwards, "" unusable
    QStringList reports;            // plain messages after the confirmation of the choice
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class LanguageChoice : public ::testing::TestWithParam<ChoiceCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    }

    TDmFitox &start(const QString &fileGdbRic = QStringLiteral("DBFxRicette.gdb"))
    {
        iniPath = practice.ini(QString(), QStringLiteral("DBFitox.gdb"), fileGdbRic);
        TDmFitox::Environment env;
        env.iniPath = iniPath;
        dm = std::make_unique<TDmFitox>(env);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        return *dm;
    }

    QString copyPath(const QString &tag) const
    {
        return practice.dbs.dir() + QStringLiteral("/DBFitox_") + tag + QStringLiteral(".gdb");
    }

    // The first pathology's name in the copy of a language.
    QString firstPathologyOf(const QString &tag)
    {
        return scalarText(practice.dbs.open(copyPath(tag)), kFirstPathology);
    }

    bool chekLngWritten() const
    {
        return IniFile(iniPath).valueExists(QStringLiteral("Install"), QStringLiteral("ChekLNG"));
    }

    ScriptedMessages messages;
    TestPractice practice{TestDatabases::Kind::Demo};
    QString iniPath;
    std::unique_ptr<TDmFitox> dm;
};

} // namespace

TEST_P(LanguageChoice, StoresTheLanguageAndLeavesAUsableKnowledgeBase)
{
    const ChoiceCase &c = GetParam();
    const QString tag = Catalogue::tag(c.lingua);
    const QString italian = firstPathologyOf(QStringLiteral("ITA"));
    const QString expectedName = QLatin1String(c.knowledgeBaseAfter).isEmpty()
                                     ? QString()
                                     : firstPathologyOf(QLatin1String(c.knowledgeBaseAfter));
    ASSERT_NE(firstPathologyOf(QStringLiteral("ENG")), italian) << "the copies must differ";

    switch (c.setup) {
    case Setup::AsMade:
    case Setup::NoPrescriptions:
        break;
    case Setup::NoCopy:
        ASSERT_TRUE(QFile::remove(copyPath(tag)));
        break;
    case Setup::CopyIsAFolder:
        ASSERT_TRUE(QFile::remove(copyPath(tag)));
        ASSERT_TRUE(QDir().mkdir(copyPath(tag)));
        break;
    case Setup::CopyIsNotADb: {
        QFile junk(copyPath(tag));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write(QByteArray(4096, 'x'));
        break;
    }
    }
    start(c.setup == Setup::NoPrescriptions ? QStringLiteral("none.gdb")
                                            : QStringLiteral("DBFxRicette.gdb"));
    ASSERT_EQ(dm->Lingua(), -1);
    ASSERT_EQ(dm->DescrPatologia(QStringLiteral("1")).value(0), italian);
    EXPECT_EQ(dm->DmForPrinter() == nullptr, c.setup == Setup::NoPrescriptions);

    TFmSelLingua d(*dm, nullptr, iniPath);
    for (const char *name : {"BtnITA", "BtnENG", "BtnFRA", "BtnSPA", "BtnOLA"})
        EXPECT_TRUE(d.findChild<QToolButton *>(name)->isEnabled()) << name;
    const QString button = QLatin1String(c.button);
    whenModal([button](QWidget *w) {
        QTest::mouseClick(w->findChild<QToolButton *>(button), Qt::LeftButton);
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);

    EXPECT_TRUE(d.languageChosen());
    EXPECT_EQ(dm->Lingua(), c.lingua);
    EXPECT_EQ(
        IniFile(iniPath).readInteger(QStringLiteral("Install"), QStringLiteral("ChekLNG"), -9),
        c.lingua);
    QStringList expected{QStringLiteral("The language selected is: ") + tag};
    expected << c.reports;
    EXPECT_EQ(messages.texts(), expected);
    for (const auto &m : messages.shown)
        EXPECT_TRUE(m.plain) << m.text.toStdString();

    // Whatever happened to the file, the connections are open again.
    EXPECT_EQ(dm->IB_Ricettario().isOpen(), c.setup != Setup::NoPrescriptions);
    if (expectedName.isEmpty()) {
        EXPECT_FALSE(dm->IB_DbFitox().isOpen());
        return;
    }
    ASSERT_TRUE(dm->IB_DbFitox().isOpen());
    if (dm->DmForPrinter()) {
        EXPECT_TRUE(dm->DmForPrinter()->IBDbForPrintFisso().isOpen());
        EXPECT_TRUE(dm->DmForPrinter()->IBDbForPrint().isOpen());
    }
    EXPECT_EQ(scalarText(dm->IB_DbFitox(), kFirstPathology), expectedName);
    EXPECT_EQ(dm->DescrPatologia(QStringLiteral("1")).value(0), expectedName);
    EXPECT_NO_THROW(dm->IB_Patologie()->open());
    EXPECT_GT(dm->IB_Patologie()->rowCount(), 0);
    // No copy is left behind in the data folder.
    EXPECT_TRUE(QDir(practice.dbs.dir())
                    .entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    LanguageChoice,
    ::testing::Values(
        ChoiceCase{"EnglishWithItsCopy", "BtnENG", 1, Setup::AsMade, "ENG", {}},
        ChoiceCase{"ItalianWithItsCopy", "BtnITA", 0, Setup::AsMade, "ITA", {}},
        ChoiceCase{"DutchButtonIsLanguageFour", "BtnOLA", 4, Setup::AsMade, "OLA", {}},
        ChoiceCase{"SpanishWithoutCopyKeepsTheBase", "BtnSPA", 3, Setup::NoCopy, "ITA", {}},
        ChoiceCase{"FailedCopyKeepsTheOldFile", "BtnFRA", 2, Setup::CopyIsAFolder, "ITA", {}},
        ChoiceCase{"CopyThatCannotOpenIsReported",
                   "BtnFRA",
                   2,
                   Setup::CopyIsNotADb,
                   "",
                   {"Error_DBLang", "Error_DBPRNLang"}},
        ChoiceCase{"WithoutPrintModule", "BtnENG", 1, Setup::NoPrescriptions, "ENG", {}}),
    [](const ::testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.name); });

TEST_F(LanguageChoice, ClosingWithoutAChoiceChangesNothing)
{
    start();
    TFmSelLingua d(*dm, nullptr, iniPath);
    whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_FALSE(d.languageChosen());
    EXPECT_EQ(dm->Lingua(), -1);
    EXPECT_FALSE(chekLngWritten());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(dm->IB_DbFitox().isOpen());
}

TEST(LanguageCopyName, IsTheBaseNameTheTagAndTheExtension)
{
    const struct
    {
        const char *fileGdb;
        const char *copy;
    } cases[] = {
        {"DBFitox.gdb", "C:\\Dati\\DBFitox_FRA.gdb"},
        {"DB.Fitox.fdb", "C:\\Dati\\DB_FRA.fdb"},
        {"DBFitox", "C:\\Dati\\DBFitox_FRA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFmSelLingua::languageCopyName("C:\\Dati\\", QLatin1String(c.fileGdb), "FRA"),
                  QLatin1String(c.copy));
}

namespace {

class Splash : public ::testing::Test
{
protected:
    Splash()
    {
        // Only the language and the logo matter here; no databases.
        TDmFitox::Environment env;
        env.iniPath = dir.filePath(QStringLiteral("none.ini"));
        dm = std::make_unique<TDmFitox>(env);
        messages.shown.clear();
    }

    static QLabel *label(TSplashForm &s, const char *name) { return s.findChild<QLabel *>(name); }

    ScriptedMessages messages;
    QTemporaryDir dir;
    std::unique_ptr<TDmFitox> dm;
};

} // namespace

TEST_F(Splash, ClosesByItselfAfterAboutTwoSecondsEvenWithoutALogo)
{
    dm->setLingua(0);
    dm->setNomeLogo(QString());
    QElapsedTimer clock;
    clock.start();
    TSplashForm s(*dm);
    bool shownEmpty = false;
    whenModalOf<TSplashForm>(
        [&](TSplashForm *w) { shownEmpty = label(*w, "ImgSplashQv")->pixmap().isNull(); });
    s.exec();
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 1900);
    EXPECT_LE(elapsed, 3500);
    EXPECT_TRUE(shownEmpty);
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Splash, StatusTextFollowsTheLanguage)
{
    const QString italian
        = QStringLiteral("Controllo caricamento e integrità DataBase in corso...");
    for (int lingua : {-1, 0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(lingua);
        dm->setLingua(lingua);
        TSplashForm s(*dm);
        s.show();
        EXPECT_EQ(label(s, "StatPanel1")->text(),
                  Catalogue::isTranslated(lingua) ? Catalogue::entry(lingua, 61) : italian);
        EXPECT_EQ(label(s, "StatPanel1")->width(), 320);
        EXPECT_FALSE(label(s, "StatPanel2")->text().isEmpty());
    }
    EXPECT_EQ(Catalogue::entry(1, 61),
              QStringLiteral("Controlling loading and state of Database..."));
}

TEST_F(Splash, LogoIsFittedKeepingItsProportions)
{
    QImage wide(600, 200, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(wide.save(logo));
    QFile junk(dir.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    // A Windows-style path works as well.
    QString windowsStyle = logo;
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString &name : {logo, windowsStyle}) {
        dm->setNomeLogo(name);
        TSplashForm s(*dm);
        s.show();
        QLabel *view = label(s, "ImgSplashQv");
        const QPixmap shown = view->pixmap();
        ASSERT_FALSE(shown.isNull()) << name.toStdString();
        const QSizeF size = shown.deviceIndependentSize();
        EXPECT_NEAR(size.width() / size.height(), 3.0, 0.05);
        EXPECT_LE(size.width(), view->width());
        EXPECT_LE(size.height(), view->height());
        EXPECT_GE(size.width(), view->width() - 1);
    }
    for (const QString &name : {junk.fileName(), dir.filePath(QStringLiteral("missing.png"))}) {
        dm->setNomeLogo(name);
        TSplashForm s(*dm);
        s.show();
        EXPECT_TRUE(label(s, "ImgSplashQv")->pixmap().isNull()) << name.toStdString();
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}
