/*
 * Checks that registering the knowledge windows puts both editor commands in the window registry
 * as modal entries with their names and activities. Launching each entry must show a dialog of the
 * right class and object name, which is deleted once rejected. The fixture subclass clears the
 * registry singleton in TearDown, before the base fixture destroys the data module the entries
 * were registered with.
 */
#include "KnowledgeWindows.h"

#include "FmGestGruppi.h"
#include "FmGestPatologie.h"
#include "KnowledgeFixture.h"
#include "ui/WindowRegistry.h"

#include <QDialog>

namespace {

class KnowledgeWindows : public KnowledgeFixture
{
protected:
    void TearDown() override
    {
        // The registry is process-wide, so clearing it keeps this test's entries out of later
        // tests.
        WindowRegistry::instance().clear();
        KnowledgeFixture::TearDown();
    }
};

} // namespace

// The Editor menu's two commands open the two editors, each as a dialog of
// its own that is gone when it closes.
TEST_F(KnowledgeWindows, TheEditorCommandsOpenTheEditors)
{
    WindowRegistry &registry = WindowRegistry::instance();
    knowledge::registerWindows(registry, *dm);
    const struct
    {
        const char *command, *name, *activity;
        bool (*isIt)(QWidget *);
    } cases[] = {
        {"GestionePatologie1", "FmGestPatologie", "Gestione Patologie",
         [](QWidget *w) { return qobject_cast<TFmGestPatologie *>(w) != nullptr; }},
        {"GestioneGruppi1", "FmGestGruppi", "Gestione Gruppi",
         [](QWidget *w) { return qobject_cast<TFmGestGruppi *>(w) != nullptr; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const WindowRegistry::Entry *entry = registry.entryForCommand(QLatin1String(c.command));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, QLatin1String(c.name));
        EXPECT_EQ(entry->kind, WindowRegistry::Kind::Modal);
        EXPECT_EQ(entry->activity, QLatin1String(c.activity));
        bool shown = false;
        QPointer<QWidget> seen;
        // Runs while the dialog's own event loop is going; reject ends that loop so launch can
        // return.
        whenModal([&](QWidget *w) {
            shown = c.isIt(w) && w->objectName() == QLatin1String(c.name);
            seen = w;
            static_cast<QDialog *>(w)->reject();
        });
        // A modal launch returns no window, and seen going null shows the dialog was deleted on
        // close.
        EXPECT_EQ(registry.launch(QLatin1String(c.name), nullptr), nullptr);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(seen.isNull());
    }
}
