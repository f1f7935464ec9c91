#include "Documentazione.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct PathCase
{
    int lingua;
    const char *pagina;  // after DirPrg
    const char *manuale; // after DirReport
};

void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << "lingua " << c.lingua;
}

class DocumentationPaths : public ::testing::TestWithParam<PathCase>
{};

// Stored folders end with a backslash, as the settings reader leaves them.
const QString DirPrg = QStringLiteral("C:\\Fitonex\\");
const QString DirReport = QStringLiteral("C:\\Fitonex\\Report\\");

} // namespace

TEST_P(DocumentationPaths, FollowTheLanguage)
{
    const PathCase c = GetParam();
    EXPECT_EQ(PaginaDocumentazione(DirPrg, c.lingua), DirPrg + QString::fromUtf8(c.pagina));
    EXPECT_EQ(ManualeIstruzioni(DirReport, c.lingua), DirReport + QString::fromUtf8(c.manuale));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DocumentationPaths,
    ::testing::Values(
        PathCase{0, "Documentazione\\ITA\\sommario.htm", "istruzioni_ita.pdf"},
        PathCase{1, "Documentazione\\ENG\\sommario.htm", "istruzioni_eng.pdf"},
        PathCase{2, "Documentazione\\FRA\\sommario.htm", "istruzioni_fra.pdf"},
        PathCase{3, "Documentazione\\SPA\\sommario.htm", "istruzioni_spa.pdf"},
        PathCase{4, "Documentazione\\OLA\\sommario.htm", "istruzioni_ola.pdf"},
        PathCase{-1, "Documentazione\\ITA\\sommario.htm", "istruzioni_ita.pdf"},
        PathCase{5, "Documentazione\\ITA\\sommario.htm", "istruzioni_ita.pdf"}),
    [](const ::testing::TestParamInfo<PathCase> &info) {
        const int code = info.param.lingua;
        return (code < 0 ? "LinguaMinus" : "Lingua") + std::to_string(code < 0 ? -code : code);
    });

// Every use opens the page, existing or not (the browser reports a missing
// page), as a local file URL with the stored backslashes turned native.
TEST(Documentation, EveryUseOpensThePageAsALocalFile)
{
    QList<QUrl> opened;
    const auto open = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    ApriDocumentazione(QStringLiteral("\\opt\\studio\\"), 2, open);
    ApriDocumentazione(QStringLiteral("\\opt\\studio\\"), 2, open);

    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), opened.at(1));
    EXPECT_EQ(opened.at(0),
              QUrl::fromLocalFile(QStringLiteral("/opt/studio/Documentazione/FRA/sommario.htm")));
}

// The manual opens only when its file is there; the stored folder may use
// backslashes.
TEST(Documentation, ManualOpensOnlyWhenItExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dirReport = QString(dir.path() + QLatin1Char('/')).replace('/', '\\');
    QList<QUrl> opened;
    const auto open = [&](const QUrl &url) {
        opened << url;
        return true;
    };

    ApriIstruzioni(dirReport, 4, open);
    EXPECT_TRUE(opened.isEmpty()) << "a missing manual was opened";

    QFile italian(dir.filePath(QStringLiteral("istruzioni_ita.pdf")));
    ASSERT_TRUE(italian.open(QIODevice::WriteOnly));
    italian.close();
    ApriIstruzioni(dirReport, 4, open);
    EXPECT_TRUE(opened.isEmpty()) << "another language's manual was opened";

    QFile dutch(dir.filePath(QStringLiteral("istruzioni_ola.pdf")));
    ASSERT_TRUE(dutch.open(QIODevice::WriteOnly));
    dutch.close();
    ApriIstruzioni(dirReport, 4, open);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(dutch.fileName()));
}
