/*
 * Tests the group-management dialog on its two pages, drug groups and disease groups, against the
 * fixture's database. Each parameterized test runs once per PageCase, which names the page's
 * table, key and description columns, button prefix and edit widget, plus the data-module query
 * and lookup behind it. The fixture opens the dialog and moves to the page. It reads the enabled
 * state of the four buttons as a string of 0s and 1s in New, Edit, Save, Delete order. Checks
 * compare dataset state, committed rows read through committed, the messages answered with
 * answerNext, and that no transaction is left open after each action.
 */
#include "FmGestGruppi.h"
#include "KnowledgeFixture.h"
#include "PageControl.h"

#include "FmPatologie.h"
#include "db/Transaction.h"
#include "dbwidgets/DbLineEdit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabBar>

#include <functional>

namespace {

using Answer = MessageService::Answer;
using Kind = MessageService::Kind;

// One page of the dialog, by what differs between the two.
struct PageCase
{
    // Used by PrintTo and as the suffix of each generated test name.
    const char *name;
    // Index in PgCtrlGruppi; page 0 is the one shown on opening, so openOn requests only the
    // others.
    int page;
    const char *table, *key, *description;
    const char *prefix; // of the buttons
    // Object name of the DbLineEdit bound to the description column.
    const char *edit;
    // The data module's query of the page, and the lookup it feeds.
    Dataset *(*query)(TDmFitox &);
    // Called as (dm.get()->*c.lookup)(code); the first element of the result is the description,
    // empty when the code is unknown.
    QStringList (TDmFitox::*lookup)(const QString &) const;
};

// Makes gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

// Order matters: index 0 is the groups page and index 1 the diseases page, and GroupsPages and
// GroupsInEnglish index this array directly.
const PageCase kPages[] = {
    {"groups", 0, "GRPFARM", "COD_GRP", "DESCGRP", "BtnFarm", "IB_EdDescGrpFarm",
     [](TDmFitox &dm) { return dm.IB_GrpFarm(); }, &TDmFitox::DescrGruppo},
    {"diseases", 1, "MALATTIE", "COD_MAL", "DESCMAL", "BtnMal", "IB_EdDescGrpMal",
     [](TDmFitox &dm) { return dm.IB_Malattie(); }, &TDmFitox::DescrMalattia},
};

class GroupsEditor : public KnowledgeFixture, public ::testing::WithParamInterface<PageCase>
{
protected:
    // Destroys the dialog so each test starts from a fresh one.
    void closeWindows() override { dialog.reset(); }

    TFmGestGruppi &open()
    {
        dialog = std::make_unique<TFmGestGruppi>(*dm);
        dialog->show();
        return *dialog;
    }
    TFmGestGruppi &openOn(const PageCase &c)
    {
        // EXPECT rather than ASSERT, so a refused page switch is reported and the test goes on.
        open();
        if (c.page != 0) {
            EXPECT_TRUE(pages()->requestPage(c.page));
        }
        return *dialog;
    }
    PageControl *pages() const
    {
        return dialog->findChild<PageControl *>(QStringLiteral("PgCtrlGruppi"));
    }
    QAbstractButton *button(const PageCase &c, const char *suffix) const
    {
        // Builds names such as "BtnFarm_Nw" from the page prefix and the suffix.
        auto *b = dialog->findChild<QAbstractButton *>(QLatin1String(c.prefix) + QLatin1Char('_')
                                                       + QLatin1String(suffix));
        // A missing button is reported with its prefix and suffix.
        EXPECT_NE(b, nullptr) << c.prefix << suffix;
        return b;
    }
    // New, Edit, Save, Delete.
    QString buttons(const PageCase &c) const
    {
        // For example "1101" means New, Edit and Delete are enabled and Save is not.
        QString out;
        for (const char *s : {"Nw", "Ed", "Sv", "Del"})
            out += button(c, s)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }
    DbLineEdit *edit(const PageCase &c) const
    {
        return dialog->findChild<DbLineEdit *>(QLatin1String(c.edit));
    }
    int rows(const PageCase &c)
    {
        // Counts the committed rows of the table, independent of what the shared query currently
        // shows.
        return committed(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table))).toInt();
    }

    std::unique_ptr<TFmGestGruppi> dialog;
};

} // namespace

TEST_P(GroupsEditor, ANewRowGetsTheNextKeyAndEveryLookupKnowsItAtOnce)
{
    const PageCase &c = GetParam();
    // The expected key is one above the largest stored key: with a maximum of 12 the new row must
    // get 13.
    const int next = committed(QStringLiteral("SELECT MAX(%1) FROM %2")
                                   .arg(QLatin1String(c.key), QLatin1String(c.table)))
                         .toInt() + 1;
    openOn(c);
    Dataset *q = c.query(*dm);
    EXPECT_TRUE(q->isActive());
    // Browse state: everything but Save is enabled.
    EXPECT_EQ(buttons(c), QStringLiteral("1101"));
    button(c, "Nw")->click();
    EXPECT_EQ(q->state(), Dataset::State::Insert);
    EXPECT_EQ(q->value(QLatin1String(c.key)).toInt(), next);
    // While inserting, only Save and Delete (which abandons) are enabled.
    EXPECT_EQ(buttons(c), QStringLiteral("0011"));
    // Quote, percent, underscores, semicolon and a double dash check that the text is stored and
    // read back verbatim.
    QTest::keyClicks(edit(c), QStringLiteral("Voce d'erbe 50% _a_ ;--"));
    button(c, "Sv")->click();
    EXPECT_EQ(q->state(), Dataset::State::Browse);
    EXPECT_EQ(committed(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                            .arg(QLatin1String(c.description), QLatin1String(c.table),
                                 QLatin1String(c.key))
                            .arg(next))
                  .toString(),
              QStringLiteral("Voce d'erbe 50% _a_ ;--"));
    // The lookup must return the new description straight after the save, without reopening
    // anything.
    EXPECT_EQ((dm.get()->*c.lookup)(QString::number(next)).value(0),
              QStringLiteral("Voce d'erbe 50% _a_ ;--"));
    // The save must leave no transaction open.
    EXPECT_FALSE(dm->IBTransaction()->inTransaction());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    // Only the disease page feeds the composer's list.
    if (c.page == 1) {
        // The composer's disease list offers it on its next activation.
        TFmPatologie composer(*dm);
        composer.FormActivate();
        EXPECT_GE(composer.findChild<QComboBox *>(QStringLiteral("CmbBoxGruppo"))
                      ->findText(QStringLiteral("%1 - Voce d'erbe 50% _a_ ;--").arg(next)),
                  0);
    }
}

TEST_P(GroupsEditor, TheFirstKeyOfAnEmptyTableIsOne)
{
    const PageCase &c = GetParam();
    // Empties the table so the key has no previous maximum.
    run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
    openOn(c);
    // With no rows only New is enabled.
    EXPECT_EQ(buttons(c), QStringLiteral("1000"));
    button(c, "Nw")->click();
    EXPECT_EQ(c.query(*dm)->value(QLatin1String(c.key)).toInt(), 1);
}

// Abandoning a new row writes nothing; No keeps it in edit.
TEST_P(GroupsEditor, AbandoningANewRowRemovesItWithoutWriting)
{
    const PageCase &c = GetParam();
    const int before = rows(c);
    openOn(c);
    Dataset *q = c.query(*dm);
    const int shown = q->rowCount();
    button(c, "Nw")->click();
    QTest::keyClicks(edit(c), QStringLiteral("Da scartare"));
    // Queues No as the reply to the next question, so the first Delete only asks and changes
    // nothing.
    answerNext(Answer::No);
    button(c, "Del")->click();
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("Abbandonare le Modifiche?"));
    EXPECT_EQ(messages.shown.last().kind, Kind::Confirmation);
    EXPECT_EQ(q->state(), Dataset::State::Insert);
    answerNext(Answer::Yes);
    button(c, "Del")->click();
    EXPECT_EQ(q->state(), Dataset::State::Browse);
    // The row count matches what was shown before New: the unsaved row is gone from the query.
    EXPECT_EQ(q->rowCount(), shown);
    EXPECT_EQ(rows(c), before);
    EXPECT_FALSE(dm->IBTransaction()->inTransaction());
}

TEST_P(GroupsEditor, DeletingARowStillInUseDoesWhatTheDatabaseSays)
{
    const PageCase &c = GetParam();
    openOn(c);
    Dataset *q = c.query(*dm);
    // ASSERT because the deletion below needs key 1 to be the current row.
    ASSERT_TRUE(q->locate(QLatin1String(c.key), 1));
    const int before = rows(c);
    answerNext(Answer::No);
    button(c, "Del")->click();
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("Attenzione: Cancellare record selezionato?"));
    EXPECT_EQ(messages.shown.last().kind, Kind::Warning);
    EXPECT_EQ(rows(c), before);
    // The schema does not tie remedies to groups nor pathologies to
    // diseases: the row goes, and the lookups forget it at once.
    answerNext(Answer::Yes);
    button(c, "Del")->click();
    EXPECT_EQ(rows(c), before - 1);
    // Key 1 no longer resolves: the first element of the lookup result is empty.
    EXPECT_TRUE((dm.get()->*c.lookup)(QStringLiteral("1")).value(0).isEmpty());
    EXPECT_FALSE(dm->IBTransaction()->inTransaction());
}

// The database refuses a description longer than its column: the message,
// the row still being edited with what was typed, nothing pending.
TEST_P(GroupsEditor, ASaveTheDatabaseRefusesKeepsTheRowInEdit)
{
    const PageCase &c = GetParam();
    openOn(c);
    Dataset *q = c.query(*dm);
    // Edits the row with key 2 and keeps its stored description to compare after the failed save.
    ASSERT_TRUE(q->locate(QLatin1String(c.key), 2));
    const QString stored = q->text(QLatin1String(c.description));
    button(c, "Ed")->click();
    EXPECT_EQ(q->state(), Dataset::State::Edit);
    edit(c)->selectAll();
    // 120 characters, more than the description column takes.
    QTest::keyClicks(edit(c), QString(120, QLatin1Char('y')));
    button(c, "Sv")->click();
    ASSERT_FALSE(messages.shown.isEmpty());
    // The message starts with the error code text and a carriage return; the database's own text
    // follows.
    EXPECT_TRUE(messages.shown.last().text.startsWith(
        QStringLiteral("Errore (N0007) Contattare l'Amministratore!!\r")))
        << messages.shown.last().text.toStdString();
    EXPECT_EQ(messages.shown.last().kind, Kind::Information);
    EXPECT_EQ(q->state(), Dataset::State::Edit);
    // All 120 typed characters are still in the record being edited.
    EXPECT_EQ(q->text(QLatin1String(c.description)).size(), 120);
    EXPECT_FALSE(dm->IBTransaction()->inTransaction());
    EXPECT_EQ(committed(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 2")
                            .arg(QLatin1String(c.description), QLatin1String(c.table),
                                 QLatin1String(c.key)))
                  .toString(),
              stored);
    // Closing is refused until the change is saved or abandoned.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("Salvare o Abbandonare le Modifiche prima di chiudere!!"));
    // Abandoning with Yes ends the edit, so the next reject closes the dialog.
    answerNext(Answer::Yes);
    button(c, "Del")->click();
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    // Closing writes the dialog's section into Fitox.ini in the practice directory.
    QFile ini(practice.dir.filePath(QStringLiteral("Fitox.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("[GestGrpSection]"));
}

// Names each instance after its page, as in .../groups and .../diseases.
INSTANTIATE_TEST_SUITE_P(Pages, GroupsEditor, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase> &info) {
                             return std::string(info.param.name);
                         });

// Reuses the fixture without a parameter, for tests written with TEST_F.
class GroupsPages : public GroupsEditor
{};

// While a row is being edited the other tab stays shut; after the save or
// the abandon it opens, and only its query is open.
TEST_F(GroupsPages, TheTabIsRefusedWhileEditing)
{
    open();
    const PageCase &groups = kPages[0];
    button(groups, "Ed")->click();
    ASSERT_EQ(dm->IB_GrpFarm()->state(), Dataset::State::Edit);
    QTabBar *bar = pages()->tabBar();
    // Clicks the centre of the second tab, as the user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(pages()->currentIndex(), 0);
    // The refusal is silent: no message is shown.
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(dm->IB_GrpFarm()->state(), Dataset::State::Edit);

    answerNext(Answer::Yes);
    button(groups, "Del")->click();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(pages()->currentIndex(), 1);
    // After switching, only the disease query is open; the groups query is closed.
    EXPECT_FALSE(dm->IB_GrpFarm()->isActive());
    EXPECT_TRUE(dm->IB_Malattie()->isActive());
    EXPECT_EQ(buttons(kPages[1]), QStringLiteral("1101"));
}

// The dialog has no translation: English users see and hear it in Italian.
class GroupsInEnglish : public GroupsEditor
{
protected:
    // Adds this line to the practice's ini, which sets the language read by Lingua.
    QString iniExtra() const override { return QStringLiteral("ChekLNG=1\r\n"); }
};

TEST_F(GroupsInEnglish, CaptionsHintsAndMessagesStayItalian)
{
    ASSERT_EQ(dm->Lingua(), 1);
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Gestione Gruppi"));
    EXPECT_EQ(pages()->tabText(0), QStringLiteral("Gruppi Farmaci"));
    EXPECT_EQ(pages()->tabText(1), QStringLiteral("Gruppi Malattie"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("LbGrpFarm"))->text(),
              QStringLiteral("Gruppo Farmaci"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("LbGrpMal"))->text(),
              QStringLiteral("Gruppo Malattia"));
    const QStringList hints{"Nuovo", "Modifica", "Salva", "Cancella/Annulla"};
    int i = 0;
    // i walks hints in the same New, Edit, Save, Delete order.
    for (const char *s : {"Nw", "Ed", "Sv", "Del"})
        EXPECT_EQ(button(kPages[0], s)->toolTip(), hints.at(i++));
    ASSERT_TRUE(dm->IB_GrpFarm()->locate(QStringLiteral("COD_GRP"), 1));
    answerNext(Answer::No);
    button(kPages[0], "Del")->click();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Attenzione: Cancellare record selezionato?"));
}

// The queries are shared: whatever another window left in them, the pages
// show their whole tables.
TEST_F(GroupsPages, EachPageShowsItsWholeTable)
{
    // Narrows the groups query to one row and opens it; the disease query is only given a narrowed
    // SQL.
    dm->IB_GrpFarm()->setSql(QStringLiteral("SELECT * FROM GRPFARM WHERE COD_GRP = 1"));
    dm->IB_GrpFarm()->open();
    dm->IB_Malattie()->setSql(QStringLiteral("SELECT * FROM MALATTIE WHERE COD_MAL = 1"));
    open();
    // The page must show every committed row again, not the single one left by the narrowed query.
    EXPECT_EQ(dm->IB_GrpFarm()->rowCount(), rows(kPages[0]));
    ASSERT_TRUE(pages()->requestPage(1));
    EXPECT_EQ(dm->IB_Malattie()->rowCount(), rows(kPages[1]));
}
