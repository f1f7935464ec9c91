/*
 * Tests the company-details dialog and the DatiDitta helpers using a settings file alone. The
 * dialog fills one line edit per key of the Azienda section and a memo from the BsSkMemo section,
 * and BtnSvDatiClick writes them back. start() must write the settings and build the data module
 * before any dialog is made; env.volumes names a folder that does not exist, so no databases are
 * found, and the messages that causes are cleared. The tests cover missing keys, upper-casing,
 * hidden Install settings carried across saves, notes stored one key per line, closing without
 * saving, and a failed write leaving the file untouched.
 */
#include "DatiDitta.h"
#include "FmDatiDitta.h"

#include "DmFitox.h"
#include "ScriptedMessages.h"
#include "catalogue/Catalogue.h"
#include "ini/IniFile.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Object names of the fourteen line edits, in the same order as the Azienda keys expected after a
// save.
const char *const kBoxes[] = {"EdRagSocAz",
                              "EdRagSocDott",
                              "EdCodFisc",
                              "EdIndir",
                              "EdCap",
                              "EdCitta",
                              "EdProv",
                              "EdPIva",
                              "EdPref",
                              "EdTel",
                              "EdFax",
                              "EdCell",
                              "EdEmail",
                              "EdSitoInt"};

// A settings file with no databases behind it: the dialog only needs the
// language and the file.
class DatiDittaDialog : public ::testing::Test
{
protected:
    TDmFitox &start(const QByteArray &ini)
    {
        QFile f(iniPath);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
        f.close();
        TDmFitox::Environment env;
        env.iniPath = iniPath;
        env.volumes = [] { return QStringList{QStringLiteral("/nonexistent")}; };
        dm = std::make_unique<TDmFitox>(env);
        messages.shown.clear(); // the unreachable databases
        return *dm;
    }

    // Raw bytes of the settings file, compared before and after to prove nothing was written.
    QByteArray file() const
    {
        QFile f(iniPath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    static QLineEdit *box(TFmDatiDitta &d, const char *name)
    {
        return d.findChild<QLineEdit *>(name);
    }
    static QPlainTextEdit *memo(TFmDatiDitta &d)
    {
        return d.findChild<QPlainTextEdit *>("BsSkMemo");
    }

    ScriptedMessages messages;
    QTemporaryDir dir;
    // Initialised from dir, which is declared above it, so the folder already exists when the path
    // is taken.
    QString iniPath = dir.filePath(QStringLiteral("Fitox.ini"));
    std::unique_ptr<TDmFitox> dm;
};

// DirData points nowhere, and there is no Azienda or BsSkMemo section.
const QByteArray kNoData = "[Install]\r\nDirData=\\nowhere\\\r\n";

} // namespace

TEST_F(DatiDittaDialog, AFileWithoutAziendaShowsErrorEverywhereAndSavesIt)
{
    start(kNoData);
    TFmDatiDitta d(*dm);
    // Every missing Azienda key is shown as the text Error.
    for (const char *name : kBoxes)
        EXPECT_EQ(box(d, name)->text(), QStringLiteral("Error")) << name;
    EXPECT_TRUE(memo(d)->toPlainText().isEmpty());

    box(d, "EdRagSocAz")->setText(QStringLiteral("Studio Erbe"));
    d.BtnSvDatiClick();
    const IniFile ini(iniPath);
    // After one save, the Azienda section holds all fourteen keys in this order, including those
    // still reading Error.
    EXPECT_EQ(ini.readSection("Azienda"),
              QStringList({"RagSocDitta",
                           "RagSocDott",
                           "CodFisc",
                           "Indirizzo",
                           "CAP",
                           "Citta",
                           "Provincia",
                           "PIVA",
                           "Pref",
                           "Tel",
                           "Fax",
                           "Cellulare",
                           "EMail",
                           "SitoInternet"}));
    EXPECT_EQ(ini.readString("Azienda", "RagSocDitta"), QStringLiteral("Studio Erbe"));
    EXPECT_EQ(ini.readString("Azienda", "Fax"), QStringLiteral("Error"));
    // The hidden settings appear after the first save, with their defaults;
    // the other settings stay.
    EXPECT_EQ(ini.readString("Install", "GGAppunt"), QStringLiteral("6"));
    EXPECT_EQ(ini.readString("Install", "IntervMin"), QStringLiteral("3"));
    // DirData is written back unchanged, backslashes included.
    EXPECT_EQ(ini.readString("Install", "DirData"), QStringLiteral("\\nowhere\\"));
    // An empty memo writes no notes. No message, the dialog stays.
    EXPECT_FALSE(ini.sectionExists("BsSkMemo"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(DatiDittaDialog, ReadsEveryKeyAndCarriesTheHiddenSettings)
{
    start("[Install]\r\nGGAppunt=9\r\nIntervMin=1\r\n[Azienda]\r\nRagSocDitta=Studio\r\n"
          "RagSocDott=Dott. Neri\r\nCodFisc=NRELRA70A01A944X\r\nIndirizzo=Via Roma 1\r\n"
          "CAP=40121\r\nCitta=Bologna\r\nProvincia=BO\r\nPIVA=0123\r\nPref=051\r\nTel=22\r\n"
          "Fax=23\r\nCellulare=347\r\nEMail=a@b.it\r\nSitoInternet=www.x.it\r\n");
    {
        TFmDatiDitta d(*dm);
        EXPECT_EQ(box(d, "EdRagSocDott")->text(), QStringLiteral("Dott. Neri"));
        EXPECT_EQ(box(d, "EdProv")->text(), QStringLiteral("BO"));
        EXPECT_EQ(box(d, "EdSitoInt")->text(), QStringLiteral("www.x.it"));
        // Tax code and province are typed in upper case.
        box(d, "EdProv")->clear();
        // Typed with keyClicks like a user, so the upper-casing applies whether it happens on
        // input or on save.
        QTest::keyClicks(box(d, "EdProv"), "mo");
        box(d, "EdCodFisc")->clear();
        QTest::keyClicks(box(d, "EdCodFisc"), "abc");
        // Saved inside the block, so the dialog is gone before the file is read.
        d.BtnSvDatiClick();
    }
    const IniFile ini(iniPath);
    EXPECT_EQ(ini.readString("Azienda", "Provincia"), QStringLiteral("MO"));
    EXPECT_EQ(ini.readString("Azienda", "CodFisc"), QStringLiteral("ABC"));
    // Hidden settings already in the file keep their values, not the defaults 6 and 3.
    EXPECT_EQ(ini.readString("Install", "GGAppunt"), QStringLiteral("9"));
    EXPECT_EQ(ini.readString("Install", "IntervMin"), QStringLiteral("1"));
}

TEST_F(DatiDittaDialog, NotesKeepOneKeyPerLine)
{
    start(kNoData);
    {
        TFmDatiDitta d(*dm);
        // A line holding "=" and an empty line survive.
        memo(d)->setPlainText(QStringLiteral("Riceve su appuntamento\n\nOrario: 9=12"));
        d.BtnSvDatiClick();
    }
    // Each memo line becomes LineN=text numbered from 1; the empty line is kept as Line2= and the
    // "=" in the text survives.
    EXPECT_EQ(IniFile(iniPath).readSectionValues("BsSkMemo"),
              QStringList({"Line1=Riceve su appuntamento", "Line2=", "Line3=Orario: 9=12"}));
    {
        TFmDatiDitta d(*dm);
        EXPECT_EQ(memo(d)->toPlainText(), QStringLiteral("Riceve su appuntamento\n\nOrario: 9=12"));
        memo(d)->setPlainText(QStringLiteral("Solo una riga"));
        d.BtnSvDatiClick();
    }
    // A shorter memo leaves only Line1, so the old Line2 and Line3 are gone.
    EXPECT_EQ(IniFile(iniPath).readSectionValues("BsSkMemo"), QStringList{"Line1=Solo una riga"});
    {
        // Emptying the memo leaves the stored notes alone.
        TFmDatiDitta d(*dm);
        memo(d)->clear();
        d.BtnSvDatiClick();
    }
    TFmDatiDitta again(*dm);
    EXPECT_EQ(memo(again)->toPlainText(), QStringLiteral("Solo una riga"));
}

TEST_F(DatiDittaDialog, ReadMemoCutsTheKeyOfEachLinePosition)
{
    // Keys that are not Line1..LineN still lose as many characters as
    // "Line" + their position and the equals sign.
    start("[BsSkMemo]\r\nLine1=a=b\r\nNota=xyz\r\n");
    // Line1=a=b loses six characters ("Line", "1", "="), giving a=b; Nota=xyz, the second line,
    // also loses six, as if it were "Line2=", giving yz.
    EXPECT_EQ(DatiDitta::IniReadMemo(IniFile(iniPath)), QStringList({"a=b", "yz"}));
}

TEST_F(DatiDittaDialog, CloseDropsEditsWithoutAQuestion)
{
    start("[Azienda]\r\nRagSocDitta=Prima\r\n");
    const QByteArray before = file();
    TFmDatiDitta d(*dm);
    d.show();
    box(d, "EdRagSocAz")->setText(QStringLiteral("Dopo"));
    // Closing hides the dialog without writing the file or showing any message.
    d.BtnChiudiClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(file(), before);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(DatiDittaDialog, TranslatedCaptions)
{
    // kNoData ends with a line break, so the appended ChekLNG=1 falls inside the Install section.
    start(kNoData + "ChekLNG=1\r\n");
    TFmDatiDitta d(*dm);
    EXPECT_EQ(d.windowTitle(), Catalogue::entry(1, 131));
    EXPECT_EQ(d.findChild<QLabel *>("LbRagSocAz")->text(), Catalogue::entry(1, 132));
    EXPECT_EQ(d.findChild<QLabel *>("LbNote")->text(), Catalogue::entry(1, 146));
}

TEST_F(DatiDittaDialog, AFailedSaveLeavesTheFileAsItWas)
{
    start("[Azienda]\r\nRagSocDitta=Prima\r\n");
    const QByteArray before = file();
    DatiDitta::Dati d = DatiDitta::leggi(iniPath);
    d.campi[0] = QStringLiteral("Dopo");
    // The settings file's folder vanishes: nothing can be written beside it.
    const QString gone = dir.filePath(QStringLiteral("gone/Fitox.ini"));
    // With the folder missing, scrivi throws IniFile::WriteError, creates nothing there and leaves
    // the real settings file byte for byte as before.
    EXPECT_THROW(DatiDitta::scrivi(gone, d), IniFile::WriteError);
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_EQ(file(), before);
}
