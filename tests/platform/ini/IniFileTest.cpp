/*
 * Tests IniFile over an ini file written into a temporary folder as raw bytes, then read back byte
 * for byte with contents(). Reads ignore the case of section and key names and fall back to the
 * given default when either is missing. Writes reach the file at once: a key is replaced where it
 * stands, a new key goes at the end of its section and a new section at the end of the file, and
 * the file's line endings, byte-order mark and single-byte encoding are kept. A write into a
 * missing folder throws WriteError.
 */
#include "ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Always writes to the same path, so each test works on one file; returns that path for the
    // IniFile constructor.
    QString write(const QByteArray &bytes)
    {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path();
    }
    QByteArray contents() const
    {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QString path() const { return dir.filePath(QStringLiteral("Fitox.ini")); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(IniFileTest, NamesAreCaseInsensitiveAndDefaultsApply)
{
    // CRLF line endings; Bad=x1 isn't an integer, so readInteger returns its default instead.
    IniFile ini(write("[Install]\r\nDirData=\\Fitox\\Dati\r\nChekLNG=2\r\nBad=x1\r\n"));
    EXPECT_EQ(ini.readString("install", "DIRDATA"), QStringLiteral("\\Fitox\\Dati"));
    EXPECT_EQ(ini.readString("Install", "Missing", "Error"), QStringLiteral("Error"));
    EXPECT_EQ(ini.readString("Nowhere", "DirData", "Error"), QStringLiteral("Error"));
    EXPECT_EQ(ini.readInteger("INSTALL", "chekLng", -1), 2);
    EXPECT_EQ(ini.readInteger("Install", "Bad", -1), -1);
    EXPECT_EQ(ini.readInteger("Install", "Missing", 6), 6);
    EXPECT_TRUE(ini.sectionExists("INSTALL"));
    EXPECT_TRUE(ini.valueExists("Install", "dirdata"));
    EXPECT_FALSE(ini.valueExists("Install", "dirprg"));
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty)
{
    IniFile ini(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(ini.readString("Install", "DirPrg", "Error"), QStringLiteral("Error"));
    EXPECT_TRUE(ini.readSectionValues("BsSkMemo").isEmpty());
    EXPECT_TRUE(ini.sections().isEmpty());
}

TEST_F(IniFileTest, SectionKeepsFileOrder)
{
    // Keys stay in file order (Line2, Line10, Line1), not sorted; the comment and blank lines are
    // skipped, and only the first '=' splits key from value, so Line1's value is a=b.
    IniFile ini(write("[BsSkMemo]\nLine2=second\nLine10=tenth\n; note\nLine1=a=b\n\n[Next]\nX=1\n"));
    EXPECT_EQ(ini.readSection("bsskmemo"),
              QStringList({"Line2", "Line10", "Line1"}));
    EXPECT_EQ(ini.readSectionValues("BsSkMemo"),
              QStringList({"Line2=second", "Line10=tenth", "Line1=a=b"}));
    EXPECT_EQ(ini.readString("BsSkMemo", "Line1"), QStringLiteral("a=b"));
    EXPECT_EQ(ini.sections(), QStringList({"BsSkMemo", "Next"}));
}

TEST_F(IniFileTest, WritesInPlaceAndAppendsInOrder)
{
    IniFile ini(write("; settings\r\n[Install]\r\nDirData=old\r\n\r\n[Azienda]\r\nRagSocDitta=Studio\r\n"));
    ini.writeString("install", "DIRDATA", "new");        // replaced where it stood
    ini.writeString("Install", "ChekLNG", "1");          // appended to its section
    ini.writeString("Utente", "CodUte", "5");            // new section at the end
    ini.writeInteger("Azienda", "Zeta", 3);
    ini.writeString("Azienda", "Alfa", "x");             // never sorted
    // The replaced key takes the case given to writeString (DIRDATA), a blank line is put before
    // the appended section, and every new line ends in CRLF like the rest of the file.
    EXPECT_EQ(contents(),
              QByteArray("; settings\r\n[Install]\r\nDIRDATA=new\r\nChekLNG=1\r\n\r\n"
                         "[Azienda]\r\nRagSocDitta=Studio\r\nZeta=3\r\nAlfa=x\r\n\r\n"
                         "[Utente]\r\nCodUte=5\r\n"));
    EXPECT_EQ(ini.readString("Install", "DirData"), QStringLiteral("new"));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    IniFile ini(write("[A]\nk=1\n[BsSkMemo]\nLine1=x\nLine2=y\n[C]\nk=3\n"));
    // Erasing a section removes its header as well; deleting the only key leaves an empty [A];
    // erasing a missing section changes nothing.
    ini.eraseSection("bsskmemo");
    ini.deleteKey("a", "K");
    ini.eraseSection("Missing");
    EXPECT_EQ(contents(), QByteArray("[A]\n[C]\nk=3\n"));
    // The erased section can be written again and holds only the new key.
    ini.writeString("BsSkMemo", "Line1", "again");
    EXPECT_EQ(ini.readSectionValues("BsSkMemo"), QStringList({"Line1=again"}));
}

TEST_F(IniFileTest, ReadsBomAndLegacyTextAndKeepsTheirEncoding)
{
    // UTF-8 behind a byte-order mark.
    IniFile utf(write("\xEF\xBB\xBF[Azienda]\nRagSocDitta=Studio Perché\n"));
    EXPECT_EQ(utf.readString("Azienda", "RagSocDitta"), QStringLiteral("Studio Perché"));
    utf.writeString("Azienda", "RagSocDott", "Dott. Società");
    // The byte-order mark stays at the head of the file after a write.
    EXPECT_TRUE(contents().startsWith("\xEF\xBB\xBF[Azienda]"));
    EXPECT_EQ(utf.readString("Azienda", "RagSocDott"), QStringLiteral("Dott. Società"));

    // Windows-1252 bytes from an older installation.
    IniFile ansi(write("[Azienda]\r\nRagSocDitta=Citt\xE0 \x80\r\n"));
    // These bytes aren't valid UTF-8, so they are read as Windows-1252, as the expected text
    // shows.
    EXPECT_EQ(ansi.readString("Azienda", "RagSocDitta"), QStringLiteral("Città €"));
    ansi.writeString("Azienda", "Citta", "Forlì");
    // The new value is written in the same single-byte encoding, so ì takes one byte rather than a
    // UTF-8 pair.
    EXPECT_EQ(contents(), QByteArray("[Azienda]\r\nRagSocDitta=Citt\xE0 \x80\r\nCitta=Forl\xEC\r\n"));
}

TEST_F(IniFileTest, WriteThatCannotHappenThrows)
{
    // Constructing over a missing folder doesn't throw; only the write does.
    IniFile ini(dir.filePath(QStringLiteral("missing/Fitox.ini")));
    EXPECT_THROW(ini.writeString("Install", "DirData", "x"), IniFile::WriteError);
}
