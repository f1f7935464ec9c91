/*
 * Tests how a Dataset writes its rows through its insert, update and delete statements under the
 * fixture's shared Transaction. A second connection sees only committed data, so it checks what a
 * commit made durable. The usual path is append or edit, then setValue, then post or deleteRow,
 * which leaves the change pending in the transaction until tr->commit or tr->rollback settles it.
 * DatasetHook and DatasetGone run one test body over a table of cases each.
 */
#include "DatasetFixture.h"

#include <QSignalSpy>

// The edit statements, the insert hooks and the shared transaction.

namespace {

using State = Dataset::State;

class DatasetEdit : public DatasetFixture
{
protected:
    // A second connection to the same file: it sees only what was committed.
    QSqlDatabase other()
    {
        // A default QSqlDatabase is invalid, so the second connection opens only on the first call
        // and is reused afterwards.
        if (!m_other.isValid())
            m_other = dbs.open(dbs.knowledgePath());
        return m_other;
    }

    // The join of a pathology's links with their remedies; its edit
    // statements write the links alone.
    std::unique_ptr<Dataset> vistaPatFar()
    {
        auto d = std::make_unique<Dataset>(QStringLiteral("IB_VistaPatFar"), tr.get());
        // The three parts form one statement whose :CodPat parameter picks the pathology.
        d->setSql(QStringList{QStringLiteral("select a.*, b.* from tb_patfar a"),
                              QStringLiteral("left join farmaci b on a.cod_far = b.idfarmaco"),
                              QStringLiteral("where cod_pat = :CodPat")});
        // The next test relies on this 0 being bound, so that the links stored with COD_PAT 0 are
        // returned.
        d->setParamDefault(QStringLiteral("CodPat"), 0);
        // The key is ID_PATFAR, the first column, and only TB_PATFAR columns are named. The update
        // reads "UPDATE TB_PATFAR SET ID_PATFAR = :ID_PATFAR, COD_PAT = :COD_PAT, COD_FAR =
        // :COD_FAR WHERE ID_PATFAR = :OLD_ID_PATFAR", so no FARMACI column of the join is ever
        // written.
        const EditStatements s = patternFor(QStringLiteral("TB_PATFAR"),
                                            {"ID_PATFAR", "COD_PAT", "COD_FAR"});
        d->setEditStatements(s.insert, s.update, s.remove);
        return d;
    }

private:
    QSqlDatabase m_other;
};

} // namespace

TEST_F(DatasetEdit, PatternStatementsInsertChangeTheKeyAndDelete)
{
    auto d = grpFarm();
    EXPECT_EQ(d->keyFields(), QStringList{"COD_GRP"});
    d->open();
    EXPECT_TRUE(d->isEmpty());
    for (const auto &[code, text] : {std::pair{1, "Fiori"}, std::pair{2, "Gemme"}}) {
        d->append();
        d->setValue(QStringLiteral("COD_GRP"), code);
        d->setValue(QStringLiteral("DESCGRP"), QString::fromUtf8(text));
        d->post();
    }
    // Until this commit the posted rows exist only in the shared transaction, and other() could
    // not see them.
    tr->commit();
    EXPECT_EQ(groups(other()), (QStringList{"1|Fiori", "2|Gemme"}));

    // The update finds the row by its old key, so the key itself may change.
    ASSERT_TRUE(d->locate(QStringLiteral("COD_GRP"), 1));
    d->edit();
    d->setValue(QStringLiteral("COD_GRP"), 10);
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Fiori di Bach"));
    d->post();
    tr->commit();
    // groups() orders by the number in the table, so 10 follows 2.
    EXPECT_EQ(groups(other()), (QStringList{"2|Gemme", "10|Fiori di Bach"}));

    // Deleting by the old key after a second change of the same row.
    d->edit();
    d->setValue(QStringLiteral("COD_GRP"), 11);
    d->post();
    d->deleteRow();
    tr->commit();
    EXPECT_EQ(groups(other()), QStringList{"2|Gemme"});
    EXPECT_EQ(rowsOf(*d), QStringList{"2|Gemme"});
}

TEST_F(DatasetEdit, JoinWritesOnlyItsOwnTable)
{
    exec(QStringLiteral("INSERT INTO FARMACI (IDFARMACO, DESCRIZIONE, PREZZO) "
                        "VALUES (1, 'Arnica', 9.5)"));
    exec(QStringLiteral("INSERT INTO FARMACI (IDFARMACO, DESCRIZIONE) VALUES (2, 'Calendula')"));
    exec(QStringLiteral("INSERT INTO TB_PATFAR VALUES (1, 5, 1)"));
    exec(QStringLiteral("INSERT INTO TB_PATFAR VALUES (2, 0, 2)"));
    // The FARMACI rows as they stand, compared after every write to show that the join never
    // touches them.
    const QStringList remedies = rows(QStringLiteral("SELECT * FROM FARMACI ORDER BY 1"));

    auto d = vistaPatFar();
    // The default 0 of CodPat is sent, not NULL.
    d->open();
    // Only the link with COD_PAT 0 matches the default parameter.
    ASSERT_EQ(d->rowCount(), 1);
    EXPECT_EQ(d->value(QStringLiteral("ID_PATFAR")).toInt(), 2);
    d->close();

    d->setParam(QStringLiteral("CodPat"), 5);
    d->open();
    EXPECT_EQ(d->columnNames().mid(0, 5),
              (QStringList{"ID_PATFAR", "COD_PAT", "COD_FAR", "IDFARMACO", "DESCRIZIONE"}));
    // Three TB_PATFAR columns plus the ten that FARMACI gives to b.*.
    EXPECT_EQ(d->columnCount(), 13);
    ASSERT_EQ(d->rowCount(), 1);
    EXPECT_EQ(d->text(QStringLiteral("DESCRIZIONE")), QStringLiteral("Arnica"));

    d->append();
    d->setValue(QStringLiteral("ID_PATFAR"), 3);
    d->setValue(QStringLiteral("COD_PAT"), 5);
    d->setValue(QStringLiteral("COD_FAR"), 2);
    // DESCRIZIONE comes from FARMACI, and the insert statement does not name it, so the value
    // stays in the buffer.
    d->setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("not for the remedy table"));
    d->post();
    ASSERT_TRUE(d->locate(QStringLiteral("ID_PATFAR"), 1));
    d->edit();
    // Link 1 moves from remedy 1 to remedy 2, which gives "1|5|2" below.
    d->setValue(QStringLiteral("COD_FAR"), 2);
    d->post();
    tr->commit();

    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM TB_PATFAR ORDER BY 1")),
              (QStringList{"1|5|2", "2|0|2", "3|5|2"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM FARMACI ORDER BY 1")), remedies);

    // Requerying brings in the inserted link 3. Both links of pathology 5 now point at remedy 2.
    d->refresh();
    EXPECT_EQ(d->rowCount(), 2);
    EXPECT_EQ(d->text(QStringLiteral("DESCRIZIONE")), QStringLiteral("Calendula"));
    // The deleted link is ID_PATFAR 1, and the remedy it joined stays in FARMACI.
    d->deleteRow();
    tr->commit();
    EXPECT_EQ(rows(QStringLiteral("SELECT ID_PATFAR FROM TB_PATFAR ORDER BY 1")),
              (QStringList{"2", "3"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM FARMACI ORDER BY 1")), remedies);
}

TEST_F(DatasetEdit, RepeatedColumnNamesKeepTheirPositions)
{
    exec(QStringLiteral("INSERT INTO PATOLOGIE VALUES (5, 'Contusione', 1)"));
    exec(QStringLiteral("INSERT INTO FARMACI (IDFARMACO, DESCRIZIONE) VALUES (1, 'Arnica')"));
    exec(QStringLiteral("INSERT INTO TB_PATFAR VALUES (1, 5, 1)"));

    Dataset d(QStringLiteral("IB_QryGen"), tr.get());
    // p.* gives PATOLOGIE's three columns first, then f.* gives FARMACI's, so DESCRIZIONE appears
    // at positions 1 and 4.
    d.setSql(QStringLiteral("SELECT p.*, f.* FROM TB_PATFAR l "
                            "JOIN PATOLOGIE p ON p.IDPATOLOGIA = l.COD_PAT "
                            "JOIN FARMACI f ON f.IDFARMACO = l.COD_FAR"));
    // Only an update is given; the insert and delete statements are empty.
    d.setEditStatements({},
                        QStringLiteral("UPDATE PATOLOGIE SET DESCRIZIONE = :DESCRIZIONE "
                                       "WHERE IDPATOLOGIA = :OLD_IDPATOLOGIA"),
                        {});
    d.open();
    ASSERT_EQ(d.rowCount(), 1);
    EXPECT_EQ(d.columnNames().mid(0, 5),
              (QStringList{"IDPATOLOGIA", "DESCRIZIONE", "IDMALATTIA", "IDFARMACO",
                           "DESCRIZIONE"}));
    EXPECT_EQ(d.value(0, 1).toString(), QStringLiteral("Contusione"));
    // By position, the second DESCRIZIONE can still be read.
    EXPECT_EQ(d.value(0, 4).toString(), QStringLiteral("Arnica"));
    EXPECT_EQ(d.text(QStringLiteral("DESCRIZIONE")), QStringLiteral("Contusione"));

    // By name the first column wins, in the buffer and in the statement.
    d.edit();
    // By position the FARMACI copy changes in the buffer only. The update names PATOLOGIE alone,
    // so FARMACI keeps "Arnica".
    d.setValue(4, QStringLiteral("Arnica 30CH"));
    d.setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Contusione lieve"));
    EXPECT_EQ(d.value(1).toString(), QStringLiteral("Contusione lieve"));
    EXPECT_EQ(d.value(4).toString(), QStringLiteral("Arnica 30CH"));
    d.post();
    tr->commit();
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRIZIONE FROM PATOLOGIE")),
              QStringList{"Contusione lieve"});
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRIZIONE FROM FARMACI")), QStringList{"Arnica"});
}

// --- insert hook: the next key is the maximum seen in the shared transaction plus one

struct HookCase
{
    // Used by PrintTo and by the instantiation's name generator, so each case is reported by this
    // name.
    const char *name;
    QList<int> committed; // keys in the table before
    QList<int> expected;  // keys of three rows inserted one after the other
};

void PrintTo(const HookCase &c, std::ostream *os)
{
    *os << c.name;
}

class DatasetHook : public DatasetEdit, public ::testing::WithParamInterface<HookCase>
{};

TEST_P(DatasetHook, NextKeyCountsRowsPostedInTheSameTransaction)
{
    const HookCase &c = GetParam();
    for (int key : c.committed)
        exec(QStringLiteral("INSERT INTO GRPFARM VALUES (%1, 'old')").arg(key));

    auto d = grpFarm();
    // The cursor shares tr, so its max includes rows posted but not yet committed.
    Dataset cursor(QStringLiteral("IB_Cursor"), tr.get());
    // -1 stays only if the hook never ran.
    int maxCodTb = -1;
    // The failing-hook test shows that append runs this hook, before the key below is set from
    // maxCodTb.
    d->setBeforeInsert([&] {
        maxCodTb = 0;
        // Each call closes and reopens the cursor, so the max is read afresh.
        cursor.close();
        cursor.setSql(QStringLiteral("Select max(COD_GRP) MaxCodTb from GRPFARM"));
        cursor.open();
        // On an empty table max is NULL, which converts to 0, so the first key is 1.
        maxCodTb = cursor.value(QStringLiteral("MaxCodTb")).toInt();
    });
    d->open();
    QList<int> keys;
    // Trace for {1, 2, 7}: the first append reads 7 and posts 8. The second sees the posted 8 and
    // gives 9. The third gives 10.
    for (int i = 0; i < 3; ++i) {
        d->append();
        d->setValue(QStringLiteral("COD_GRP"), maxCodTb + 1);
        d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("new"));
        d->post();
        keys << maxCodTb + 1;
    }
    EXPECT_EQ(keys, c.expected);
    // Posting alone leaves the shared transaction open.
    EXPECT_TRUE(tr->inTransaction());
    tr->commit();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM GRPFARM")),
              QStringList{QString::number(c.committed.size() + 3)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetHook,
    ::testing::Values(HookCase{"EmptyTable", {}, {1, 2, 3}},
                      HookCase{"GapsIgnored", {1, 2, 7}, {8, 9, 10}}),
    [](const ::testing::TestParamInfo<HookCase> &info) { return std::string(info.param.name); });

TEST_F(DatasetEdit, FailingHookLeavesTheDatasetAsItWas)
{
    auto d = grpFarm();
    Dataset cursor(QStringLiteral("IB_Cursor"), tr.get());
    int maxCodTb = -1;
    d->setBeforeInsert([&] {
        maxCodTb = 0;
        cursor.close();
        // The missing table makes open throw inside the hook.
        cursor.setSql(QStringLiteral("Select max(COD_GRP) MaxCodTb from NO_SUCH_TABLE"));
        cursor.open();
        maxCodTb = cursor.value(QStringLiteral("MaxCodTb")).toInt();
    });
    d->open();
    EXPECT_THROW(d->append(), DbError);
    // 0 shows the hook started and the exception then left append.
    EXPECT_EQ(maxCodTb, 0);
    // A failed hook leaves the dataset in Browse, not Insert.
    EXPECT_EQ(d->state(), State::Browse);
}

// --- the shared transaction

TEST_F(DatasetEdit, CommitPostsTheRowBeingEdited)
{
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'Fiori')"));
    auto d = grpFarm();
    QSignalSpy committed(tr.get(), &Transaction::committed);
    d->open();
    EXPECT_FALSE(d->hasPendingUpdates());

    d->edit();
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Fiori di Bach"));
    EXPECT_TRUE(d->hasPendingUpdates());
    // The row still in Edit is posted by the commit itself.
    tr->commit();
    EXPECT_EQ(d->state(), State::Browse);
    EXPECT_FALSE(d->hasPendingUpdates());
    EXPECT_FALSE(tr->inTransaction());
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(groups(other()), QStringList{"1|Fiori di Bach"});

    // A posted row waits for the commit, unseen by other connections.
    d->edit();
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Fiori australiani"));
    d->post();
    // Posted but not committed counts as pending.
    EXPECT_TRUE(d->hasPendingUpdates());
    EXPECT_TRUE(tr->inTransaction());
    EXPECT_EQ(groups(other()), QStringList{"1|Fiori di Bach"});
    tr->commit();
    EXPECT_FALSE(d->hasPendingUpdates());
    EXPECT_EQ(groups(other()), QStringList{"1|Fiori australiani"});
}

TEST_F(DatasetEdit, EveryOpenSeesWhatOthersCommitted)
{
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'Fiori')"));
    auto d = grpFarm();
    d->open();
    d->edit();
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Fiori di Bach"));
    // After this commit, another connection changes the table; each refresh must show those
    // changes.
    tr->commit();
    // No snapshot outlives an open or a commit: a row another connection
    // commits afterwards shows on the next open, as does its change.
    exec(other(), QStringLiteral("INSERT INTO GRPFARM VALUES (2, 'Gemme')"));
    d->refresh();
    EXPECT_EQ(rowsOf(*d), (QStringList{"1|Fiori di Bach", "2|Gemme"}));
    exec(other(), QStringLiteral("UPDATE GRPFARM SET DESCGRP = 'Sali' WHERE COD_GRP = 1"));
    d->refresh();
    EXPECT_EQ(rowsOf(*d), (QStringList{"1|Sali", "2|Gemme"}));
    // And the row can be changed again (no update conflict with a stale snapshot).
    d->first();
    d->edit();
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Sali di Schüssler"));
    // The commit posts the edit against the row as last read, and no conflict arises.
    tr->commit();
    EXPECT_EQ(groups(other()), (QStringList{"1|Sali di Schüssler", "2|Gemme"}));
}

TEST_F(DatasetEdit, CommitThatCannotPostLeavesTheRowAndTheTransaction)
{
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'Fiori')"));
    auto d = grpFarm();
    d->open();
    d->append();
    // Key 1 already exists, so posting this insert during the commit throws.
    d->setValue(QStringLiteral("COD_GRP"), 1);
    EXPECT_THROW(tr->commit(), DbError);
    // After the failure the row stays in Insert and the transaction stays open, so the user can
    // correct it or roll back.
    EXPECT_EQ(d->state(), State::Insert);
    EXPECT_TRUE(tr->inTransaction());
    tr->rollback();
    EXPECT_EQ(d->state(), State::Browse);
    EXPECT_FALSE(tr->inTransaction());
    EXPECT_EQ(groups(), QStringList{"1|Fiori"});
}

TEST_F(DatasetEdit, RollbackUndoesPostedRowsAndShowsTheTable)
{
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'Fiori')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (2, 'Gemme')"));
    auto d = grpFarm();
    // A second dataset on the same transaction, to show that the rollback reaches it too.
    auto second = grpFarm();
    QSignalSpy rolledBack(tr.get(), &Transaction::rolledBack);
    d->open();
    second->open();

    d->append();
    d->setValue(QStringLiteral("COD_GRP"), 3);
    // DESCGRP is never set, so the new row holds NULL.
    d->post();
    d->first();
    d->edit();
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("cambiato"));
    d->post();
    // next moves to key 2, the row that is deleted.
    d->next();
    d->deleteRow();
    second->edit(); // still editing when the rollback comes
    second->setValue(QStringLiteral("DESCGRP"), QStringLiteral("mai scritto"));
    // groups() uses db, the transaction's own connection, so it sees the uncommitted changes.
    EXPECT_EQ(groups(), (QStringList{"1|cambiato", "3|<null>"}));

    // The rollback undoes all three posted writes and drops second's open edit. Both datasets then
    // reload from the table.
    tr->rollback();
    EXPECT_EQ(rolledBack.count(), 1);
    EXPECT_FALSE(tr->inTransaction());
    EXPECT_FALSE(d->hasPendingUpdates());
    EXPECT_FALSE(second->hasPendingUpdates());
    EXPECT_EQ(second->state(), State::Browse);
    EXPECT_EQ(groups(), (QStringList{"1|Fiori", "2|Gemme"}));
    // With the standard ordering on COD_GRP and only two columns, a dataset's rows match groups().
    EXPECT_EQ(rowsOf(*d), groups());
    EXPECT_EQ(rowsOf(*second), groups());
}

// --- a row another user changed or deleted since it was read

namespace {

// The message that a refused write must carry.
const QString kRowGone
    = QStringLiteral("Il record è stato modificato o cancellato da un altro utente");

struct GoneCase
{
    const char *name;
    // An empty string means nothing is committed by the other connection.
    const char *otherChange; // committed by another connection after the read
    bool deleting;           // a delete instead of an edit's post
    // Whether the write is expected to throw kRowGone.
    bool refused;
    QStringList stored;      // the table at the end (after the commit, or the cancel)
};

void PrintTo(const GoneCase &c, std::ostream *os)
{
    *os << c.name;
}

class DatasetGone : public DatasetEdit, public ::testing::WithParamInterface<GoneCase>
{};

} // namespace

TEST_P(DatasetGone, AWriteThatFindsNoRowIsRefusedAndKeepsTheEdit)
{
    const GoneCase &c = GetParam();
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'Fiori')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (2, 'Gemme')"));
    auto d = grpFarm();
    d->open();
    // Taken before the other change, so the check below proves the dataset shows nothing new.
    const QStringList shown = rowsOf(*d);
    if (*c.otherChange)
        exec(other(), QLatin1String(c.otherChange));

    if (!c.deleting) {
        d->edit();
        d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Fiori di Bach"));
    }
    const auto write = [&] {
        if (c.deleting)
            d->deleteRow();
        else
            d->post();
    };
    // An accepted write is committed, and the table must show the stored outcome.
    if (!c.refused) {
        write();
        tr->commit();
        EXPECT_EQ(groups(other()), c.stored);
        return;
    }

    try {
        write();
        // Reached only if the write returned without throwing.
        ADD_FAILURE() << "the write reported success";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), kRowGone);
    }
    // Nothing the user typed is lost, and nothing shown has moved.
    EXPECT_EQ(d->state(), c.deleting ? State::Browse : State::Edit);
    if (!c.deleting) {
        EXPECT_EQ(d->text(QStringLiteral("DESCGRP")), QStringLiteral("Fiori di Bach"));
    }
    EXPECT_EQ(rowsOf(*d), shown);
    EXPECT_EQ(d->currentRow(), 0);
    // A refused delete leaves nothing pending.
    EXPECT_EQ(d->hasPendingUpdates(), !c.deleting) << "only the open edit waits";

    // The user gives up; what the other user did stands.
    d->cancel();
    EXPECT_EQ(d->state(), State::Browse);
    // Nothing of this dataset is posted, so the commit keeps only the other user's change.
    tr->commit();
    EXPECT_EQ(groups(other()), c.stored);
    d->refresh();
    EXPECT_EQ(rowsOf(*d), c.stored);
}

// After the key moves from 1 to 5, WHERE COD_GRP = :OLD_COD_GRP with 1 finds no row, so the write
// is refused. When only the text changed, the key still matches and the update overwrites 'Sali'.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetGone,
    ::testing::Values(
        GoneCase{"UpdateOfARowDeleted", "DELETE FROM GRPFARM WHERE COD_GRP = 1", false, true,
                 {"2|Gemme"}},
        GoneCase{"DeleteOfARowDeleted", "DELETE FROM GRPFARM WHERE COD_GRP = 1", true, true,
                 {"2|Gemme"}},
        GoneCase{"UpdateOfARowWhoseKeyChanged", "UPDATE GRPFARM SET COD_GRP = 5 WHERE COD_GRP = 1",
                 false, true, {"2|Gemme", "5|Fiori"}},
        GoneCase{"DeleteOfARowWhoseKeyChanged", "UPDATE GRPFARM SET COD_GRP = 5 WHERE COD_GRP = 1",
                 true, true, {"2|Gemme", "5|Fiori"}},
        // Its key still finds the row: the later write wins, as before.
        GoneCase{"UpdateOfARowWhoseTextChanged",
                 "UPDATE GRPFARM SET DESCGRP = 'Sali' WHERE COD_GRP = 1", false, false,
                 {"1|Fiori di Bach", "2|Gemme"}},
        GoneCase{"UpdateOfAnUntouchedRow", "", false, false, {"1|Fiori di Bach", "2|Gemme"}},
        GoneCase{"DeleteOfAnUntouchedRow", "", true, false, {"2|Gemme"}}),
    [](const ::testing::TestParamInfo<GoneCase> &info) { return std::string(info.param.name); });

TEST_F(DatasetEdit, ARefusedRowUndoesTheWholeRun)
{
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'Fiori')"));
    auto d = grpFarm();
    d->open();
    exec(other(), QStringLiteral("DELETE FROM GRPFARM WHERE COD_GRP = 1"));
    try {
        // run makes the body's writes and then commits. The commit posts the open edit of row 1,
        // which another connection deleted, so it is refused.
        tr->run([&] {
            d->append();
            d->setValue(QStringLiteral("COD_GRP"), 2);
            d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Gemme"));
            d->post();
            // Row 1 is still in the dataset, since it was read before the delete.
            d->locate(QStringLiteral("COD_GRP"), 1);
            d->edit();
            d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Fiori di Bach"));
        });
        ADD_FAILURE() << "the commit reported success";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), kRowGone);
    }
    // The refusal rolled back the whole run, including the posted insert of key 2. So the table is
    // empty and the dataset reloads empty.
    EXPECT_FALSE(tr->inTransaction());
    EXPECT_EQ(groups(other()), QStringList{});
    EXPECT_EQ(rowsOf(*d), QStringList{});
}
