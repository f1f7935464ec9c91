#include "catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

namespace {

constexpr int English = 1;
constexpr int French = 2;
constexpr int Spanish = 3;
constexpr int Dutch = 4;

struct Text
{
    int lingua;
    int number;
    const char *text;
};

// Compared as UTF-8 so that a failure prints readable text, and so that a table
// decoded with the wrong codec cannot match.
std::string entryUtf8(int lingua, int number)
{
    return Catalogue::entry(lingua, number).toStdString();
}

void expectTexts(std::initializer_list<Text> cases)
{
    for (const Text &c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.lingua) + ", entry "
                     + std::to_string(c.number));
        EXPECT_EQ(entryUtf8(c.lingua, c.number), c.text);
    }
}

TEST(Catalogue, EveryEntryOfEveryLanguageHasText)
{
    // A language button is offered only when its block has text, and the unused
    // entries must not show up as blank messages either.
    for (int lingua = English; lingua <= Dutch; ++lingua) {
        for (int number = 0; number < Catalogue::EntryCount; ++number) {
            SCOPED_TRACE("language " + std::to_string(lingua) + ", entry "
                         + std::to_string(number));
            EXPECT_FALSE(Catalogue::entry(lingua, number).trimmed().isEmpty());
        }
    }
}

TEST(Catalogue, OutsideTheBlocksThereIsNoText)
{
    for (int lingua : {-1, 0, 5, 99})
        EXPECT_TRUE(Catalogue::entry(lingua, 0).isEmpty()) << "language " << lingua;
    for (int lingua = English; lingua <= Dutch; ++lingua) {
        for (int number : {-1, Catalogue::EntryCount, 1000})
            EXPECT_TRUE(Catalogue::entry(lingua, number).isEmpty())
                << "language " << lingua << ", entry " << number;
    }
}

TEST(Catalogue, SampleEntriesReadTheSameInEveryBlockAsPublished)
{
    expectTexts({
        {English, 0, "Fitonex"},
        {French, 0, "Fitonex"},
        {Spanish, 0, "Fitonex"},
        {Dutch, 0, "Fitonex"},
        {English, 18, "Close"},
        {French, 18, "Terminer"},
        {Spanish, 18, "Cerrar"},
        {Dutch, 18, "Beëindig"},
        {English, 61, "Controlling loading and state of Database..."},
        {French, 61, "Contrôle chargement et intégrité Base de Données en cours…"},
        {Spanish, 61, "Control de la carga e integridad de la base de datos en curso ..."},
        {Dutch, 61, "Controleer laden en staat van de database..."},
        {English, 242, "There is no record"},
        {French, 242, "Il n'ya aucune trace."},
        {Spanish, 242, "No hay ningún registro"},
        {Dutch, 242, "There is no record"},
    });
}

TEST(Catalogue, EnglishTextsAreKeptLetterForLetter)
{
    // Typos, double blanks and the typographic apostrophe are part of the texts.
    expectTexts({
        {English, 3, "End"},
        {English, 19, "Export Costumers Data done successfully! Delete the current data?"},
        {English, 25, "Warning: currently the program uses database present in"},
        {English, 27, "Import  complete Database done successfully!"},
        {English,
         35,
         "Attention this procedure transfers the patient registry and the recipe book to the "
         "external support selected by you. From this moment, \"Fitonex\" will be able to be "
         "used only by external support. Continue?"},
        {English, 50, "Search for A4"},
        {English, 71, "Change Editor’s password"},
        {English, 109, "Error (N0002) please contact Administrator!!"},
        {English, 110, "Warning: email address cuold be typed uncorrectly. Check it out!"},
        {English, 111, "Warning: to send a mail, please insert  the correct address!"},
        {English, 113, "Warning: Select one patient al least"},
        {English, 137, "Postal  Code"},
        {English, 164, "Annuler"},
        {English, 198, "Error (N0004), please Contact the Administrator!!"},
        {English, 229, "Ok"},
        {English,
         231,
         "Password still incorrect! Program is going to be shut down! If you do not remember "
         "your password, please contact System Administrator!"},
        {English, 232, "Incorrect password! Insert password!"},
        {English, 233, "Error: Opening Database failed!"},
        {English, 237, "Error: Searching Costumers Data failed!"},
        {English, 238, "Warning: Drug not found!!"},
        {English, 239, "Warning: Pathology not found!!"},
    });
}

TEST(Catalogue, MainWindowCaptionsOfSpanishAndDutch)
{
    // The Spanish End command reads "Fin" under the unchanged product name; the Dutch
    // block carries the English words for Help and End.
    expectTexts({
        {Spanish, 0, "Fitonex"},
        {Spanish, 3, "Fin"},
        {Dutch, 2, "Help"},
        {Dutch, 3, "End"},
    });
}

TEST(Catalogue, BlocksStayParallel)
{
    // An entry added or lost in the middle of one block would shift every text after
    // it; these entries carry something that survives translation.
    struct Marker
    {
        int number;
        const char *contained;
    };
    const Marker markers[] = {
        {29, "Fitonex"},
        {35, "\"Fitonex\""},
        {37, "Fitonex"},
        {50, "A4"},
        {51, "A5"},
        {109, "N0002"},
        {168, "N0003"},
        {198, "N0004"},
    };
    for (int lingua = English; lingua <= Dutch; ++lingua) {
        for (const Marker &m : markers) {
            const std::string text = entryUtf8(lingua, m.number);
            EXPECT_NE(text.find(m.contained), std::string::npos)
                << "language " << lingua << ", entry " << m.number << ": " << text;
        }
    }
    // The practitioner's title per language, the same word the first start writes
    // as the practice's title.
    expectTexts({
        {English, 133, "Doctor"},
        {French, 133, "Docteur"},
        {Spanish, 133, "Médico"},
        {Dutch, 133, "Dokter"},
    });
}

TEST(Catalogue, CaptionsCarryNoAcceleratorMarker)
{
    // Translated menus and buttons have no Alt-key accelerator: a stray "&" would
    // underline a letter or swallow one.
    for (int lingua = English; lingua <= Dutch; ++lingua) {
        for (int number = 0; number < Catalogue::EntryCount; ++number)
            EXPECT_FALSE(Catalogue::entry(lingua, number).contains(QLatin1Char('&')))
                << "language " << lingua << ", entry " << number;
    }
}

TEST(Catalogue, TraduciKeepsItalianUnlessATranslatedLanguageIsSet)
{
    const QString italian = QStringLiteral("Non esiste alcun record.");
    for (int lingua : {-1, 0, 5}) {
        EXPECT_EQ(Catalogue::traduci(lingua, italian, 242).toStdString(), italian.toStdString())
            << "language " << lingua;
    }
    for (int lingua = English; lingua <= Dutch; ++lingua) {
        EXPECT_EQ(Catalogue::traduci(lingua, italian, 242).toStdString(), entryUtf8(lingua, 242))
            << "language " << lingua;
    }
    EXPECT_EQ(Catalogue::traduci(Spanish, QStringLiteral("&Fine"), 3).toStdString(), "Fin");
    EXPECT_EQ(Catalogue::traduci(English, italian, 242).toStdString(), "There is no record");
}

TEST(Catalogue, TagPerLanguageCode)
{
    const struct
    {
        int lingua;
        const char *tag;
    } cases[] = {
        {-1, "ITA"},
        {0, "ITA"},
        {1, "ENG"},
        {2, "FRA"},
        {3, "SPA"},
        {4, "OLA"},
        {5, "ITA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Catalogue::tag(c.lingua).toStdString(), c.tag) << "language " << c.lingua;
}

} // namespace
