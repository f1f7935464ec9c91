/*
 * Tests the window registry, using two entries added in SetUp and counters of factory and prepare
 * calls. Each test opens or launches windows by name and checks that a window is made once and
 * reused until it is closed, and that FormAperta and find look windows up by object name, leaving
 * closed windows out. They also check that launch places, prepares and shows each kind in its own
 * way. TearDown closes every top-level widget and flushes deferred deletes, so no window outlives
 * its test.
 */
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A closed window is freed only when its posted DeferredDelete event is dispatched; the tests run
// no event loop, so this call is what turns their QPointers null.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Entry fields in order: name, kind, factory, command names, an empty string, a prepare
        // callback and a command callback. The factory bumps made on every call, so a test can
        // tell a reused window from a new one.
        registry.add({QStringLiteral("FmClienti"), WindowRegistry::Kind::TopLevel,
                      [this](QWidget *parent) {
                          ++made;
                          return new QWidget(parent, Qt::Window);
                      },
                      {QStringLiteral("BtnPaz")}, QString(), {}, {}});
        // FmFarmaci can be reached through two command names, and its prepare callback counts its
        // calls in prepared.
        registry.add({QStringLiteral("FmFarmaci"), WindowRegistry::Kind::InFrame,
                      [this](QWidget *parent) {
                          ++made;
                          return new QWidget(parent);
                      },
                      {QStringLiteral("BtnFarm"), QStringLiteral("AnagFarm1")}, QString(),
                      [this](QWidget *) { ++prepared; }, {}});
    }
    // FormAperta and find are static and see widgets across the whole application, so leftover
    // windows would leak into the next test unless they are closed and freed here.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        runDeferredDeletes();
    }

    WindowRegistry registry;
    // Equal values before and after a second open prove the window was reused rather than rebuilt.
    int made = 0;
    int prepared = 0;
};

TEST_F(WindowRegistryTest, TopLevelWindowExistsOnceUntilClosed)
{
    EXPECT_FALSE(WindowRegistry::FormAperta("FmClienti"));
    QPointer<QWidget> first = registry.open("FmClienti", nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), "FmClienti");
    // Created, not shown yet: already open (the command shows it next).
    EXPECT_TRUE(WindowRegistry::FormAperta("FmClienti"));
    // Showing happens here: open alone leaves the widget hidden.
    WindowRegistry::bringToFront(first);
    EXPECT_TRUE(first->isVisible());

    // A second open of a live window returns the same pointer without calling the factory, so made
    // stays 1.
    EXPECT_EQ(registry.open("FmClienti", nullptr), first.data());
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(WindowRegistry::FormAperta("fmclienti")) << "names compare case-sensitively";
    EXPECT_FALSE(WindowRegistry::FormAperta("FmClient"));

    first->close();
    // Closed but not yet freed: no longer open.
    EXPECT_FALSE(WindowRegistry::FormAperta("FmClienti"));
    // The closed window still exists, but open builds a fresh one (made becomes 2) instead of
    // reviving it.
    QWidget *second = registry.open("FmClienti", nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(made, 2);
    runDeferredDeletes();
    EXPECT_TRUE(first.isNull()) << "a closed window frees itself";
    // Both windows carried the same object name; once the first is freed, find resolves to the
    // second.
    EXPECT_EQ(WindowRegistry::find("FmClienti"), second);
}

TEST_F(WindowRegistryTest, MdiChildLivesInASubWindowAndIsFoundThere)
{
    QMainWindow main;
    main.setObjectName("FmMain");
    // setCentralWidget gives main ownership of the area.
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    EXPECT_TRUE(WindowRegistry::FormAperta("FmMain"));

    // With an MDI area as the parent, an InFrame widget is wrapped in a QMdiSubWindow, which
    // becomes its parent widget.
    QPointer<QWidget> child = registry.open("FmFarmaci", area);
    ASSERT_TRUE(child);
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(child->parentWidget());
    ASSERT_TRUE(sub);
    // On an MDI child, bringToFront activates its sub-window in the area.
    WindowRegistry::bringToFront(child);
    EXPECT_EQ(area->activeSubWindow(), sub.data());
    EXPECT_TRUE(WindowRegistry::FormAperta("FmFarmaci"));
    EXPECT_EQ(registry.open("FmFarmaci", area), child.data());

    // Closing the sub-window, not the child, is enough to mark the child as not open and to free
    // both on the next deferred-delete pass.
    sub->close();
    EXPECT_FALSE(WindowRegistry::FormAperta("FmFarmaci"));
    runDeferredDeletes();
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(sub.isNull()) << "the sub-window goes with its window";
    EXPECT_NE(registry.open("FmFarmaci", area), nullptr);
    EXPECT_EQ(made, 2);
}

TEST_F(WindowRegistryTest, UnknownNameGivesNothing)
{
    // open and launch give null both for a name never added and for an entry whose factory returns
    // null.
    EXPECT_EQ(registry.open("FmPatologie", nullptr), nullptr);
    registry.add({"FmPatologie", WindowRegistry::Kind::InFrame, [](QWidget *) { return nullptr; },
                  {}, QString(), {}, {}});
    EXPECT_EQ(registry.open("FmPatologie", nullptr), nullptr);
    EXPECT_EQ(registry.launch("FmPatologie", nullptr), nullptr);
    EXPECT_EQ(registry.launch("Unknown", nullptr), nullptr);
    EXPECT_FALSE(WindowRegistry::FormAperta(QString()));
}

TEST_F(WindowRegistryTest, EntriesAreFoundByNameAndCommandAndReplacedByName)
{
    EXPECT_EQ(registry.entryForCommand("AnagFarm1")->name, "FmFarmaci");
    EXPECT_EQ(registry.entryForCommand("BtnPaz")->name, "FmClienti");
    EXPECT_EQ(registry.entryForCommand("BtnPato"), nullptr);
    // A Modal entry with no factory does not appear in documentWindows.
    registry.add({"Calcolatrice", WindowRegistry::Kind::Modal, {}, {"Calcolatrice1"}, "", {}, {}});
    EXPECT_EQ(registry.documentWindows(), QStringList({"FmClienti", "FmFarmaci"}));
    // Adding under an existing name replaces the whole entry. Its command list is now only
    // BtnFarm, so AnagFarm1 no longer resolves, and the name appears only once in documentWindows.
    registry.add({"FmFarmaci", WindowRegistry::Kind::InFrame, {}, {"BtnFarm"}, "", {}, {}});
    EXPECT_EQ(registry.entryForCommand("AnagFarm1"), nullptr);
    EXPECT_EQ(registry.documentWindows(), QStringList({"FmClienti", "FmFarmaci"}));
    registry.remove("FmClienti");
    EXPECT_EQ(registry.entry("FmClienti"), nullptr);
}

TEST_F(WindowRegistryTest, LaunchPlacesPreparesAndShowsByKind)
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();

    // In the frame: inside the main window's area, prepared each time.
    QPointer<QWidget> remedies = registry.launch("FmFarmaci", &main);
    ASSERT_TRUE(remedies);
    EXPECT_NE(qobject_cast<QMdiSubWindow *>(remedies->parentWidget()), nullptr);
    EXPECT_TRUE(remedies->isVisible());
    // Launching again reuses the widget (made stays 1) but runs prepare again, which gives
    // prepared 2.
    EXPECT_EQ(registry.launch("FmFarmaci", &main), remedies.data());
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(made, 1);

    // Its own window.
    QWidget *patients = registry.launch("FmClienti", &main);
    ASSERT_NE(patients, nullptr);
    EXPECT_TRUE(patients->isWindow());

    // A modal dialog runs and is freed; a command runs with the main window.
    QPointer<QDialog> dialog;
    // The dialog rejects itself from a zero-delay timer, so the modal run ends as soon as events
    // are processed. launch then returns null, the dialog is freed, and the prepare callback was
    // handed the dialog itself.
    registry.add({"Calcolatrice", WindowRegistry::Kind::Modal,
                  [&](QWidget *parent) {
                      dialog = new QDialog(parent);
                      QTimer::singleShot(0, dialog, [&] { dialog->reject(); });
                      return dialog.data();
                  },
                  {}, "", [&](QWidget *w) { EXPECT_EQ(w, dialog.data()); ++prepared; }, {}});
    EXPECT_EQ(registry.launch("Calcolatrice", &main), nullptr);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(prepared, 3);
    QWidget *ranWith = nullptr;
    // A Command entry has no factory: launch calls its command callback with the given parent and
    // returns null.
    registry.add({"Manual", WindowRegistry::Kind::Command, {}, {}, "", {},
                  [&](QWidget *parent) { ranWith = parent; }});
    EXPECT_EQ(registry.launch("Manual", &main), nullptr);
    EXPECT_EQ(ranWith, &main);
}

// A picker interface of the kind data/ declares.
struct ColourPicker
{
    virtual ~ColourPicker() = default;
    virtual int pick() = 0;
};

TEST_F(WindowRegistryTest, PickersAreFoundByTheirInterface)
{
    struct Red : ColourPicker
    {
        int pick() override { return 0xFF0000; }
    };
    // Pickers are stored by interface type: none is found before registerPicker, and clear drops
    // it again.
    EXPECT_EQ(registry.picker<ColourPicker>(), nullptr);
    registry.registerPicker<ColourPicker>(std::make_shared<Red>());
    ASSERT_NE(registry.picker<ColourPicker>(), nullptr);
    EXPECT_EQ(registry.picker<ColourPicker>()->pick(), 0xFF0000);
    registry.clear();
    EXPECT_EQ(registry.picker<ColourPicker>(), nullptr);
}

} // namespace
