/*
 * Checks the data-aware editors (line edit, memo, date edit, check box, combo box), each tied to
 * one field of a Dataset through setDataField. While browsing, each editor shows the current row's
 * value, follows setCurrentRow, and is either read-only or disabled. After edit(), changes reach
 * the dataset buffer as they are made. post() writes them through the edit statements, which the
 * tests check by reading the database with scalar. cancel() shows the stored value again, and
 * tests that change the database roll their transaction back at the end.
 */
#include "DbWidgetsFixture.h"

#include "dbwidgets/DbCheckBox.h"
#include "dbwidgets/DbComboBox.h"
#include "dbwidgets/DbDateEdit.h"
#include "dbwidgets/DbLineEdit.h"
#include "dbwidgets/DbMemo.h"

#include <QTest>

namespace {

class DbEditsTest : public DbWidgetsFixture
{
protected:
    // Users in key order. Only an update statement is given, and ATTIVO stores 1 for checked and 0
    // for cleared.
    std::unique_ptr<Dataset> users()
    {
        auto d = dataset(ric.get(), QStringLiteral("SELECT * FROM UTENTI ORDER BY COD_UTE"));
        d->setEditStatements(QString(),
                             QStringLiteral("UPDATE UTENTI SET ATTIVO = :ATTIVO, TIPO_UTE = "
                                            ":TIPO_UTE WHERE COD_UTE = :OLD_COD_UTE"),
                             QString());
        d->presentation().booleans.insert(QStringLiteral("ATTIVO"), {1, 0});
        return d;
    }
};

} // namespace

TEST_F(DbEditsTest, LineEditShowsTheRowAndWritesOnlyWhileEditing)
{
    auto d = patients();
    d->open();
    // Two editors on the same field: what is typed into one appears in the other, so a change to
    // the buffer reaches every bound widget.
    DbLineEdit surname, other;
    surname.setDataField(d.get(), QStringLiteral("COGNOME"));
    other.setDataField(d.get(), QStringLiteral("COGNOME"));
    surname.show();
    EXPECT_EQ(surname.text(), d->text(QStringLiteral("COGNOME")));
    EXPECT_TRUE(surname.isReadOnly());
    // A key typed while browsing leaves both the text and the buffer unchanged.
    QTest::keyClicks(&surname, QStringLiteral("x"));
    EXPECT_EQ(surname.text(), d->text(QStringLiteral("COGNOME")));

    d->setCurrentRow(3);
    EXPECT_EQ(surname.text(), d->text(QStringLiteral("COGNOME")));

    d->edit();
    EXPECT_FALSE(surname.isReadOnly());
    // Selects the whole text so the typed name replaces it.
    surname.selectAll();
    QTest::keyClicks(&surname, QStringLiteral("Verdi"));
    // Each key reaches the buffer at once, so a toolbar action that posts
    // without taking the focus still finds the whole text.
    EXPECT_EQ(d->text(QStringLiteral("COGNOME")), QStringLiteral("Verdi"));
    EXPECT_EQ(other.text(), QStringLiteral("Verdi"));
    // After five typed characters the cursor is at 5. Refreshing the text from the buffer on each
    // key does not move the cursor.
    EXPECT_EQ(surname.cursorPosition(), 5);
    // Read before post, to find the same row in the database afterwards.
    const QString code = d->text(QStringLiteral("CODANAG"));
    d->post();
    EXPECT_TRUE(surname.isReadOnly());
    EXPECT_EQ(scalar(ricDb,
                     QStringLiteral("SELECT COGNOME FROM ANAG WHERE CODANAG = %1").arg(code)),
              QStringLiteral("Verdi"));

    // Cancel shows the stored value again; an emptied text is NULL.
    d->edit();
    // Typing "a" and then deleting it leaves an empty text, which is written as NULL rather than
    // an empty string.
    surname.clear();
    QTest::keyClicks(&surname, QStringLiteral("a"));
    QTest::keyClick(&surname, Qt::Key_Backspace);
    EXPECT_TRUE(d->isNull(QStringLiteral("COGNOME")));
    d->cancel();
    EXPECT_EQ(surname.text(), QStringLiteral("Verdi"));
    ric->rollback();
}

TEST_F(DbEditsTest, UpperCaseColumnsAreUpperCasedAsTyped)
{
    auto d = dataset(kb.get(),
                     QStringLiteral("SELECT IDFARMACO, CODICE, OSSERVAZIONI FROM FARMACI"));
    d->setEditStatements({}, QStringLiteral("UPDATE FARMACI SET CODICE = :CODICE, OSSERVAZIONI = "
                                            ":OSSERVAZIONI WHERE IDFARMACO = :OLD_IDFARMACO"),
                         {});
    d->presentation().upperCase = {"CODICE", "OSSERVAZIONI"};
    d->open();
    DbLineEdit code;
    DbMemo notes;
    code.setDataField(d.get(), QStringLiteral("CODICE"));
    notes.setDataField(d.get(), QStringLiteral("OSSERVAZIONI"));
    code.show();
    notes.show();
    d->edit();
    code.clear();
    // typeText is needed because of the è. The upper-cased form is both shown and stored.
    typeText(&code, QStringLiteral("tm-èch"));
    EXPECT_EQ(code.text(), QStringLiteral("TM-ÈCH"));
    EXPECT_EQ(d->text(QStringLiteral("CODICE")), QStringLiteral("TM-ÈCH"));
    notes.clear();
    QTest::keyClicks(&notes, QStringLiteral("ab"));
    // The cursor moves between A and B, so "x" goes there and becomes "AXB". Upper-casing keeps
    // the cursor where the typing happened.
    QTest::keyClick(&notes, Qt::Key_Left);
    QTest::keyClicks(&notes, QStringLiteral("x"));
    EXPECT_EQ(notes.toPlainText(), QStringLiteral("AXB"));
    EXPECT_EQ(d->text(QStringLiteral("OSSERVAZIONI")), QStringLiteral("AXB"));
    d->cancel();
}

TEST_F(DbEditsTest, ANumberThatDoesNotParseIsReportedWhenTheFocusLeaves)
{
    auto d = dataset(kb.get(), QStringLiteral("SELECT IDFARMACO, PREZZO FROM FARMACI"));
    d->setEditStatements({}, QStringLiteral("UPDATE FARMACI SET PREZZO = :PREZZO "
                                            "WHERE IDFARMACO = :OLD_IDFARMACO"),
                         {});
    // The fixture's Italian locale applies, so "1.234,5" is read as 1234.5 while it is being
    // typed.
    d->presentation().displayFormats.insert(QStringLiteral("PREZZO"), QStringLiteral("#,##0.00"));
    d->open();
    DbLineEdit price;
    QLineEdit elsewhere;
    price.setDataField(d.get(), QStringLiteral("PREZZO"));
    d->edit();
    price.clear();
    QTest::keyClicks(&price, QStringLiteral("1.234,5"));
    EXPECT_EQ(d->value(QStringLiteral("PREZZO")).toDouble(), 1234.5);
    // "1.234,5x" does not parse, but nothing is reported while typing.
    QTest::keyClicks(&price, QStringLiteral("x"));
    EXPECT_TRUE(messages.shown.isEmpty());
    price.clearFocus();
    // The editor is never shown, so the focus-out event is sent directly. It brings the single
    // message.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&price, &out);
    EXPECT_EQ(messages.shown.size(), 1);
    d->post();
    // After posting, the field shows 1234.5, the last number that parsed, written with the format
    // as "1.234,50".
    EXPECT_EQ(price.text(), QStringLiteral("1.234,50"));
    kb->rollback();
}

TEST_F(DbEditsTest, DateEditShowsNullAsEmptyAndWritesDates)
{
    auto d = patients();
    d->open();
    // Patient 1 was born on 14/03/1978, which shows in the Italian dd/MM/yyyy form.
    ASSERT_TRUE(d->locate(QStringLiteral("CODANAG"), 1));
    DbDateEdit birth;
    birth.setDataField(d.get(), QStringLiteral("DATANASC"));
    EXPECT_EQ(birth.value(), QDate(1978, 3, 14));
    EXPECT_EQ(birth.text(), QStringLiteral("14/03/1978"));
    EXPECT_TRUE(birth.isReadOnly());

    d->edit();
    EXPECT_FALSE(birth.isReadOnly());
    birth.setDate(QDate(1979, 4, 15));
    EXPECT_EQ(d->value(QStringLiteral("DATANASC")).toDate(), QDate(1979, 4, 15));
    // The minimum date stands for "no date" and writes NULL.
    birth.setDate(birth.minimumDate());
    EXPECT_TRUE(d->isNull(QStringLiteral("DATANASC")));
    d->cancel();

    // A new row has a NULL date, which shows as an invalid value and blank text. Cancelling
    // returns to the located patient.
    d->append();
    EXPECT_FALSE(birth.value().isValid());
    EXPECT_TRUE(birth.text().trimmed().isEmpty());
    d->cancel();
    EXPECT_EQ(birth.value(), QDate(1978, 3, 14));
}

TEST_F(DbEditsTest, CheckBoxStoresItsTwoValues)
{
    auto d = users();
    d->open();
    DbCheckBox active;
    active.setDataField(d.get(), QStringLiteral("ATTIVO"));
    active.show();
    // The first user has ATTIVO = 1, so the box is ticked. It is disabled rather than read-only
    // while browsing.
    EXPECT_TRUE(active.isChecked());
    EXPECT_FALSE(active.isEnabled());

    d->edit();
    EXPECT_TRUE(active.isEnabled());
    // One click clears the box and writes 0, the second value in booleans. After posting, the
    // database holds 0. A second click writes 1 back.
    QTest::mouseClick(&active, Qt::LeftButton);
    EXPECT_EQ(d->value(QStringLiteral("ATTIVO")), QVariant(0));
    d->post();
    EXPECT_EQ(scalar(ricDb, QStringLiteral("SELECT ATTIVO FROM UTENTI WHERE COD_UTE = 1")),
              QStringLiteral("0"));
    EXPECT_FALSE(active.isChecked());

    d->edit();
    QTest::mouseClick(&active, Qt::LeftButton);
    d->post();
    EXPECT_EQ(scalar(ricDb, QStringLiteral("SELECT ATTIVO FROM UTENTI WHERE COD_UTE = 1")),
              QStringLiteral("1"));
    ric->rollback();
}

TEST_F(DbEditsTest, ComboBoxStoresTheItemValueOrText)
{
    auto d = users();
    d->open();
    DbComboBox type;
    // Items carry data values, so TIPO_UTE is matched against the data: 1 selects "Amministratore"
    // and 2 selects "Utente". Choosing an item writes its data, not its text.
    type.addItem(QStringLiteral("Amministratore"), 1);
    type.addItem(QStringLiteral("Utente"), 2);
    type.setDataField(d.get(), QStringLiteral("TIPO_UTE"));
    EXPECT_EQ(type.currentText(), QStringLiteral("Amministratore"));
    EXPECT_FALSE(type.isEnabled());
    d->setCurrentRow(1);
    EXPECT_EQ(type.currentText(), QStringLiteral("Utente"));

    d->edit();
    EXPECT_TRUE(type.isEnabled());
    type.setCurrentIndex(0);
    EXPECT_EQ(d->value(QStringLiteral("TIPO_UTE")).toInt(), 1);
    d->cancel();
    EXPECT_EQ(type.currentText(), QStringLiteral("Utente"));

    auto patientsSet = patients();
    patientsSet->open();
    ASSERT_TRUE(patientsSet->locate(QStringLiteral("CODANAG"), 7));
    DbComboBox province;
    // These items have no data, so the text itself is matched and stored. A value that is not
    // among the items, such as NA, leaves no item selected (index -1).
    province.addItems({QStringLiteral("BO"), QStringLiteral("MI")});
    province.setDataField(patientsSet.get(), QStringLiteral("PROVINCIA"));
    EXPECT_EQ(province.currentText(), QStringLiteral("BO"));
    ASSERT_TRUE(patientsSet->locate(QStringLiteral("CODANAG"), 2)); // NA: not an item
    EXPECT_EQ(province.currentIndex(), -1);
    patientsSet->edit();
    province.setCurrentIndex(1);
    EXPECT_EQ(patientsSet->text(QStringLiteral("PROVINCIA")), QStringLiteral("MI"));
    patientsSet->cancel();
}
