#include "PrescriptionFiling.h"

#include "ComposerPractice.h"
#include "Composition.h"
#include "db/DbError.h"

#include <QSqlQuery>

namespace {

class Filing : public ComposerPractice
{
protected:
    // The first phrases of a pathology, as the composer adds them when they
    // are ticked.
    void compose(int pathology, int count)
    {
        ASSERT_TRUE(composition.add(QString::number(pathology), phrases(pathology).mid(0, count)));
    }

    Composition composition;
};

} // namespace

TEST(CompositionValue, EntriesNumberAndFiledFlag)
{
    Composition c;
    EXPECT_FALSE(c.add(QStringLiteral("3"), {}));
    EXPECT_TRUE(c.isEmpty());
    ASSERT_TRUE(c.add(QStringLiteral("3"), {QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_TRUE(c.add(QStringLiteral("3"), {QStringLiteral("C")}));
    // Entries are never merged; each phrase is followed by a CR.
    EXPECT_EQ(c.ListaPatologie(), QStringList({"3", "3"}));
    EXPECT_EQ(c.ListaTerapie(), QStringList({"A\rB\r", "C\r"}));

    c.setNotes(QStringLiteral("note"));
    c.markFiled(12);
    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(c.notes().isEmpty());
    EXPECT_FALSE(c.filed());
    EXPECT_EQ(c.nrTerapia(), 12) << "emptied, the next filing replaces the same number";

    // A change after the filing wants a new filing; the same notes are no change.
    c.setNotes(QStringLiteral("note"));
    c.markFiled(12);
    c.setNotes(QStringLiteral("note"));
    EXPECT_TRUE(c.filed());
    c.setNotes(QStringLiteral("other note"));
    EXPECT_FALSE(c.filed());
    c.markFiled(12);
    c.add(QStringLiteral("1"), {QStringLiteral("A")});
    EXPECT_FALSE(c.filed());
    EXPECT_EQ(c.nrTerapia(), 12);

    c.choosePatient(QStringLiteral("5"));
    EXPECT_EQ(c.patient(), QStringLiteral("5"));
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.nrTerapia(), 0);
}

TEST_F(Filing, TwoPathologiesAreTwoRowsOfOnePrescription)
{
    composition.choosePatient(QStringLiteral("4"));
    compose(1, 2);
    compose(7, 1);
    composition.setNotes(QStringLiteral("Rivedere tra un mese, dott.ssa D'Amico"));
    const int expectedNr = dm->NuovoNrTerapia();

    PrescriptionFiling filing(*dm);
    ASSERT_TRUE(filing.SalvaTerapia(composition, true));
    EXPECT_EQ(composition.nrTerapia(), expectedNr);
    EXPECT_TRUE(composition.filed());
    QSqlQuery q(dm->IB_Ricettario());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT IDPAZIENTE, PATOLOGIA, TERAPIA, ALTRO, DATATERAPIA "
                                      "FROM ANAMNESI WHERE NR_TERAPIA = %1 ORDER BY IDTERAPIA")
                           .arg(expectedNr)));
    QStringList pathologies, therapies;
    while (q.next()) {
        EXPECT_EQ(q.value(0).toInt(), 4);
        pathologies << q.value(1).toString();
        therapies << q.value(2).toString();
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("Rivedere tra un mese, dott.ssa D'Amico"));
        EXPECT_TRUE(q.value(4).toDateTime().isValid());
    }
    EXPECT_EQ(pathologies, QStringList({description(1), description(7)}));
    EXPECT_EQ(
        therapies,
        QStringList({phrases(1).at(0) + '\r' + phrases(1).at(1) + '\r', phrases(7).at(0) + '\r'}));

    // Emptied and composed again: the same number, the old rows replaced.
    composition.clear();
    compose(3, 1);
    ASSERT_TRUE(filing.SalvaTerapia(composition, false));
    EXPECT_EQ(composition.nrTerapia(), expectedNr);
    EXPECT_EQ(filedPathologies(expectedNr), QStringList({description(3)}));
}

TEST_F(Filing, NothingWithoutAPatientAndANumberWithoutPhrases)
{
    const int before = historyRows();
    compose(1, 1);
    PrescriptionFiling filing(*dm);
    EXPECT_FALSE(filing.SalvaTerapia(composition, true));
    EXPECT_FALSE(composition.filed());
    EXPECT_EQ(composition.nrTerapia(), 0);
    EXPECT_EQ(historyRows(), before);

    // A patient and nothing composed: no row, but a number.
    composition.choosePatient(QStringLiteral("2"));
    const int expectedNr = dm->NuovoNrTerapia();
    ASSERT_TRUE(filing.SalvaTerapia(composition, true));
    EXPECT_EQ(composition.nrTerapia(), expectedNr);
    EXPECT_EQ(historyRows(), before);
}

TEST_F(Filing, AFailedFilingLeavesTheFiledPrescriptionWhole)
{
    PrescriptionFiling filing(*dm);
    composition.choosePatient(QStringLiteral("5"));
    compose(1, 1);
    ASSERT_TRUE(filing.SalvaTerapia(composition, true));
    const int nr = composition.nrTerapia();
    ASSERT_EQ(filedRows(nr), 1);

    // The history refuses one pathology's text, so the second row of the new
    // filing fails after the old rows were deleted and the first row posted.
    Dataset::execute(dm->IB_DbFitox(),
                     "UPDATE PATOLOGIE SET DESCRIZIONE = 'Rifiutata' WHERE IDPATOLOGIA = 9");
    Dataset::execute(
        dm->IB_Ricettario(),
        "ALTER TABLE ANAMNESI ADD CONSTRAINT CK_NOT_THIS CHECK (PATOLOGIA <> 'Rifiutata')");
    dm->RicaricaCache();
    composition.clear();
    compose(2, 1);
    compose(9, 1);
    EXPECT_THROW(filing.SalvaTerapia(composition, false), DbError);
    // The first filing is still there, untouched; the composition is not filed.
    EXPECT_EQ(filedPathologies(nr), QStringList({description(1)}));
    EXPECT_FALSE(composition.filed());
    EXPECT_EQ(composition.nrTerapia(), nr);
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
}
