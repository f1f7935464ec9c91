#include "ui/DesktopService.h"

#include "Modal.h"
#include "ScriptedDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Stands in for the desktop's handlers of a URL scheme.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Filled in the order the URLs arrive, so the test can check both what was opened and in which
    // order.
    QList<QUrl> urls;

public slots:
    // Must be a slot, because QDesktopServices calls the handler by the method name "open" given
    // to setUrlHandler.
    void open(const QUrl &url) { urls << url; }
};

TEST(SystemDesktopService, OpenFileDialogTakesOneExistingFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("DBFxRicette.gdb");
    // An empty file is enough: the dialog is in ExistingFile mode, so a path that does not exist
    // could not be chosen.
    QFile(file).open(QIODevice::WriteOnly);

    QString title;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QStringList filters;
    // The callback runs once the dialog is open inside openFile. It copies the title, mode and
    // filters for the checks below, then selects the file and accepts, so openFile returns that
    // path.
    whenModalOf<QFileDialog>([&](QFileDialog *d) {
        ASSERT_TRUE(d);
        title = d->windowTitle();
        mode = d->fileMode();
        filters = d->nameFilters();
        d->setDirectory(QFileInfo(file).absolutePath());
        d->selectFile(file);
        static_cast<QDialog *>(d)->accept();
    });
    SystemDesktopService desktop;
    EXPECT_EQ(desktop.openFile(), file);
    EXPECT_EQ(title, "Open file");
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(filters, QStringList{"All files (*.*)"});

    // A rejected dialog makes openFile return a null string, which is how the caller sees a
    // cancel.
    whenModal([](QWidget *d) { static_cast<QDialog *>(d)->reject(); });
    EXPECT_EQ(desktop.openFile(), QString()) << "cancelled";
}

TEST(SystemDesktopService, FolderDialogHasTheCallersTitleAndNoToolbar)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QString title;
    bool dirsOnly = false;
    int visibleToolButtons = -1;
    // Counts the tool buttons that are visible on the open dialog; the test expects zero.
    whenModalOf<QFileDialog>([&](QFileDialog *d) {
        ASSERT_TRUE(d);
        title = d->windowTitle();
        dirsOnly = d->fileMode() == QFileDialog::Directory
                   && d->testOption(QFileDialog::ShowDirsOnly);
        visibleToolButtons = 0;
        for (QToolButton *b : d->findChildren<QToolButton *>())
            visibleToolButtons += b->isVisible() ? 1 : 0;
        d->setDirectory(folder);
        d->selectFile(folder);
        static_cast<QDialog *>(d)->accept();
    });
    const QString chosen = SystemDesktopService().selectFolder(
        "Seleziona Drive Destinazione Ricettario");
    // Comparing QDir objects rather than strings lets a trailing separator or a different spelling
    // of the same folder still match.
    EXPECT_EQ(QDir(chosen), QDir(folder));
    EXPECT_EQ(title, "Seleziona Drive Destinazione Ricettario");
    EXPECT_TRUE(dirsOnly);
    EXPECT_EQ(visibleToolButtons, 0);
}

TEST(SystemDesktopService, DocumentsAndLinksGoToTheDesktopHandlers)
{
    QTemporaryDir dir;
    const QString document = dir.filePath("Ricetta.Doc");
    QFile(document).open(QIODevice::WriteOnly);
    UrlCatcher catcher;
    // Both schemes go to catcher.open, so nothing is really launched and each URL the service
    // passes on is recorded.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    SystemDesktopService desktop;

    EXPECT_TRUE(desktop.openDocument(document));
    // A document that does not exist returns false and is not handed on, so only two URLs reach
    // the catcher below.
    EXPECT_FALSE(desktop.openDocument(dir.filePath("Assente.Doc")));
    EXPECT_TRUE(desktop.openUrl("mailto:mario.rossi@example.it"));
    EXPECT_FALSE(desktop.openUrl(QString()));

    // Handlers are removed before the ASSERT, so an early return cannot leave them pointing at the
    // catcher after it is destroyed.
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls.at(0), QUrl::fromLocalFile(document));
    EXPECT_EQ(catcher.urls.at(1), QUrl("mailto:mario.rossi@example.it"));
}

// Ending the program is checked in a child process, since it ends every event
// loop of the process it runs in.
class EndProgram : public ::testing::Test
{
protected:
    // The "threadsafe" style starts the test binary again for each child, rather than forking a
    // process that already runs Qt.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EndProgram, FromInsideAModalDialogEndsTheMainLoop)
{
    // In the child, a zero-delay timer runs once the main loop starts. It opens a dialog whose
    // callback asks to end the program with 7. Both exec calls must then return, and the main
    // loop's result becomes the exit code. The 5000 ms timer exits with 99 if the loop keeps
    // running.
    EXPECT_EXIT(
        {
            QTimer::singleShot(5000, [] { std::exit(99); }); // the loop did not end
            QTimer::singleShot(0, [] {
                whenModal([](QWidget *) { DesktopService::instance().endProgram(7); });
                QDialog dialog;
                dialog.exec();
                // Whatever the caller still opens returns at once.
                QDialog another;
                another.exec();
            });
            std::exit(QApplication::exec());
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(EndProgram, BeforeTheMainLoopEndsItAsSoonAsItStarts)
{
    // endProgram is called before any loop runs. endRequested must already be true, otherwise the
    // child exits with 1, and the loop that starts afterwards must return 5 at once.
    EXPECT_EXIT(
        {
            QTimer::singleShot(5000, [] { std::exit(99); }); // the loop did not end
            DesktopService::instance().endProgram(5);
            if (!DesktopService::instance().endRequested())
                std::exit(1);
            std::exit(QApplication::exec());
        },
        ::testing::ExitedWithCode(5), "");
}

// Each call takes its answer from the front of its queue. The second openFile finds the queue
// empty and returns a null string. openDocument takes the queued false. openUrl finds openResults
// empty and returns true. Six calls are recorded (openFile twice, then selectFolder, openDocument,
// openUrl and endProgram); the endRequested queries are not among them.
TEST(ScriptedDesktop, RecordsCallsAndAnswersFromQueues)
{
    ScriptedDesktop scripted;
    scripted.files.enqueue("/tmp/a.gdb");
    scripted.folders.enqueue("/media/usb");
    scripted.openResults.enqueue(false);
    DesktopService &desktop = DesktopService::instance();

    EXPECT_EQ(desktop.openFile(), "/tmp/a.gdb");
    EXPECT_EQ(desktop.openFile(), QString()) << "an empty queue cancels";
    EXPECT_EQ(desktop.selectFolder("Select folder"), "/media/usb");
    EXPECT_FALSE(desktop.openDocument("/tmp/Ricetta.Doc"));
    EXPECT_TRUE(desktop.openUrl("mailto:a@b.it"));
    EXPECT_FALSE(desktop.endRequested());
    desktop.endProgram(3);
    EXPECT_TRUE(desktop.endRequested());
    EXPECT_EQ(scripted.exitCode, 3);

    using Op = ScriptedDesktop::Op;
    ASSERT_EQ(scripted.calls.size(), 6);
    // One entry for each of the two openFile calls.
    EXPECT_EQ(scripted.arguments(Op::OpenFile).size(), 2);
    EXPECT_EQ(scripted.arguments(Op::SelectFolder), QStringList{"Select folder"});
    EXPECT_EQ(scripted.arguments(Op::OpenDocument), QStringList{"/tmp/Ricetta.Doc"});
    EXPECT_EQ(scripted.arguments(Op::OpenUrl), QStringList{"mailto:a@b.it"});
    EXPECT_EQ(scripted.arguments(Op::EndProgram), QStringList{"3"});
}

TEST(ScriptedDesktop, UninstallsItselfAtTheEnd)
{
    {
        ScriptedDesktop scripted;
        EXPECT_EQ(&DesktopService::instance(), &scripted);
    }
    // Once the scripted desktop is gone, instance() is a SystemDesktopService again, so later
    // tests get the real service.
    EXPECT_NE(dynamic_cast<SystemDesktopService *>(&DesktopService::instance()), nullptr);
}

} // namespace

#include "DesktopServiceTest.moc"
