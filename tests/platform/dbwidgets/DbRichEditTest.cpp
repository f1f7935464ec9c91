/*
 * Checks DbRichEdit on the RTF field PSICHE of FARMACI. The editor draws the stored RTF and is
 * read-only while browsing. Once editing starts, formatting keys and typed text reach the buffer
 * as RTF with each key, and posting stores that RTF. Plain or broken stored values are kept as
 * they are until the user types. The tests also cover pasting RTF, HTML and very large text, and
 * highlighting words without changing the value. Documents are compared through richTextDump
 * strings, and stored RTF is compared by parsing it into a document first.
 */
#include "DbWidgetsFixture.h"
#include "RichTextDump.h"

#include "dbwidgets/DbRichEdit.h"
#include "rtf/RtfReader.h"

#include <QMimeData>
#include <QTest>
#include <QTextCursor>

namespace {

// Pastes as the clipboard would.
struct PastingEdit : DbRichEdit
{
    using DbRichEdit::insertFromMimeData;
};

class DbRichEditTest : public DbWidgetsFixture
{
protected:
    // The remedies with their psyche text, the first row holding value.
    std::unique_ptr<Dataset> remedies(const QString &value)
    {
        // Writes the value to row 1 and commits before the dataset opens, so the dataset reads the
        // new value.
        Dataset::execute(kbDb, QStringLiteral("UPDATE FARMACI SET PSICHE = :V WHERE IDFARMACO = 1"),
                         {{QStringLiteral("V"), value}});
        kb->commit();
        auto d = dataset(kb.get(), QStringLiteral("SELECT IDFARMACO, PSICHE FROM FARMACI "
                                                  "ORDER BY IDFARMACO"));
        d->setEditStatements({}, QStringLiteral("UPDATE FARMACI SET PSICHE = :PSICHE "
                                                "WHERE IDFARMACO = :OLD_IDFARMACO"),
                             {});
        d->open();
        return d;
    }

    QString stored()
    {
        // Reads the committed value, so callers commit after post before comparing.
        return scalar(kbDb, QStringLiteral("SELECT PSICHE FROM FARMACI WHERE IDFARMACO = 1"));
    }

    // Parses the RTF into a new document and dumps it, so two RTF texts are compared by content
    // rather than byte by byte.
    static std::string dumpOf(const QString &rtf)
    {
        QTextDocument doc;
        RtfReader::setValue(&doc, rtf);
        return richTextDump(doc).toStdString();
    }

    static void ctrl(QWidget *w, Qt::Key key) { QTest::keyClick(w, key, Qt::ControlModifier); }
};

} // namespace

TEST_F(DbRichEditTest, ShowsTheRtfAndWritesOnlyWhileEditing)
{
    // \fs is given in half-points, so \fs20 shows as 10pt in the dump.
    const QString value = QStringLiteral("{\\rtf1\\fs20 Calma {\\b apparente}\\par}");
    auto d = remedies(value);
    DbRichEdit edit;
    edit.setDataField(d.get(), QStringLiteral("PSICHE"));
    edit.show();
    EXPECT_EQ(richTextDump(*edit.document()).toStdString(), "<10pt:Calma ><b,10pt:apparente>");
    EXPECT_TRUE(edit.isReadOnly());
    // Neither typing nor Ctrl+B changes anything while browsing.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    ctrl(&edit, Qt::Key_B);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Calma apparente"));

    d->setCurrentRow(1);
    EXPECT_FALSE(edit.toPlainText().contains(QStringLiteral("Calma")));
    d->setCurrentRow(0);

    d->edit();
    EXPECT_FALSE(edit.isReadOnly());
    // Starting an edit rewrites nothing.
    EXPECT_EQ(d->text(QStringLiteral("PSICHE")), value);
    edit.moveCursor(QTextCursor::End);
    ctrl(&edit, Qt::Key_I);
    QTest::keyClicks(&edit, QStringLiteral(" vera"));
    ctrl(&edit, Qt::Key_I);
    QTest::keyClicks(&edit, QStringLiteral("!"));
    // Each key reaches the buffer at once.
    EXPECT_EQ(dumpOf(d->text(QStringLiteral("PSICHE"))),
              "<10pt:Calma ><b,10pt:apparente><b,i,10pt: vera><b,10pt:!>");
    edit.selectAll();
    // Ctrl+B over the whole mixed selection removes bold everywhere, and Ctrl+U underlines
    // everything, as the stored dump shows.
    ctrl(&edit, Qt::Key_B);
    ctrl(&edit, Qt::Key_U);
    d->post();
    kb->commit();
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(dumpOf(stored()), "<u,10pt:Calma apparente><i,u,10pt: vera><u,10pt:!>");
    // After posting, the editor shows the same content that was stored.
    EXPECT_EQ(richTextDump(*edit.document()).toStdString(), dumpOf(stored()));
}

// A plain or a broken stored value shows as far as it reads and is stored
// again as it was unless the user types.
TEST_F(DbRichEditTest, PlainAndBrokenValuesStayAsTheyAreUntilEdited)
{
    // Each case gives the stored value, how it reads in the editor, and how it reads after one
    // typed character.
    const struct
    {
        QString value;
        std::string shown;
        std::string typed; // after a full stop typed at the end
    } cases[] = {
        // Plain text takes the editor's size once it is stored as RTF.
        {QStringLiteral("Ansia {da} esame\\"), "Ansia {da} esame\\",
         "<10pt:Ansia {da} esame\\.>"},
        {QStringLiteral("{\\rtf1 Ansia {\\b da es"), "Ansia <b:da es>", "Ansia <b:da es.>"},
    };
    for (const auto &c : cases) {
        auto d = remedies(c.value);
        DbRichEdit edit;
        edit.setDataField(d.get(), QStringLiteral("PSICHE"));
        EXPECT_EQ(richTextDump(*edit.document()).toStdString(), c.shown);
        d->edit();
        edit.selectAll();
        // Copying while editing changes nothing, so posting stores the original value byte for
        // byte, even plain text or broken RTF.
        ctrl(&edit, Qt::Key_C);
        d->post();
        kb->commit();
        EXPECT_EQ(stored(), c.value);

        d->edit();
        edit.moveCursor(QTextCursor::End);
        // One typed character makes the editor write its document as RTF. Plain text then gains
        // the 10pt size of the editor.
        QTest::keyClicks(&edit, QStringLiteral("."));
        d->post();
        kb->commit();
        EXPECT_TRUE(RtfReader::isRtf(stored()));
        EXPECT_EQ(dumpOf(stored()), c.typed);
    }
}

TEST_F(DbRichEditTest, PasteKeepsFormatting)
{
    auto d = remedies(QString());
    PastingEdit edit;
    edit.setDataField(d.get(), QStringLiteral("PSICHE"));
    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"),
                "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}A{\\b\\cf1 B}\\par C\\par}");
    QMimeData html;
    html.setHtml(QStringLiteral("<p><i>D</i></p>"));
    QMimeData large;
    large.setText(QString(1 << 20, QLatin1Char('x')));

    // While browsing, the paste is ignored.
    edit.insertFromMimeData(&rtf); // browsing: nothing happens
    EXPECT_TRUE(edit.document()->isEmpty());
    d->edit();
    edit.insertFromMimeData(&rtf);
    edit.insertFromMimeData(&html);
    // Colour 1 of the RTF colour table is pure blue, so B reads as bold #0000ff. "|" separates
    // paragraphs in the dump, and the italic D from the HTML follows C.
    EXPECT_EQ(dumpOf(d->text(QStringLiteral("PSICHE"))), "A<b,#0000ff:B>|C<i,10pt:D>");
    // 1 << 20 is 1,048,576 characters. Equal sizes of the stored value and the buffer show that
    // nothing was cut off.
    edit.insertFromMimeData(&large);
    d->post();
    kb->commit();
    EXPECT_EQ(stored().size(), d->text(QStringLiteral("PSICHE")).size());
    EXPECT_TRUE(stored().contains(QString(1 << 20, QLatin1Char('x'))));
}

TEST_F(DbRichEditTest, HighlightIsForTheEyeOnly)
{
    const QString value = QStringLiteral("{\\rtf1 Ansia, ANSIA e ansia; ansiamente\\par}");
    auto d = remedies(value);
    DbRichEdit edit;
    edit.setDataField(d.get(), QStringLiteral("PSICHE"));
    // Whole words are matched regardless of case: Ansia, ANSIA and ansia count 3, but ansiamente
    // does not. Each match is marked bold red, while the dataset text stays as it was stored.
    EXPECT_EQ(edit.highlightWord(QStringLiteral("ansia")), 3);
    EXPECT_EQ(richTextDump(*edit.document()).toStdString(),
              "<b,#ff0000:Ansia>, <b,#ff0000:ANSIA> e <b,#ff0000:ansia>; ansiamente");
    EXPECT_EQ(d->text(QStringLiteral("PSICHE")), value);
    // A word that does not occur gives 0.
    EXPECT_EQ(edit.highlightWord(QStringLiteral("assente")), 0);
    // Editing starts from the stored text, not from the marked one.
    d->edit();
    EXPECT_EQ(richTextDump(*edit.document()).toStdString(), "Ansia, ANSIA e ansia; ansiamente");
    d->cancel();
}
