#include "Configuration.h"
#include "DmFitox.h"
#include "ini/IniFile.h"

#include "ScriptedMessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

struct IniCase
{
    const char *name;
    bool exists;
    QByteArray bytes;
};

void PrintTo(const IniCase &c, std::ostream *os)
{
    *os << c.name;
}

QByteArray garbage(int size, unsigned seed, bool withNul)
{
    std::mt19937 random(seed);
    QByteArray out(size, '\0');
    for (char &c : out) {
        c = char(random());
        if (!withNul && c == '\0')
            c = '\x01';
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Line ends as the reader sees them, so the text can be compared whatever
// line ends the writer chose.
QByteArray lines(QByteArray bytes)
{
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    return bytes;
}

class BadIni : public ::testing::TestWithParam<IniCase>
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Fitox.ini"));
        if (GetParam().exists) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(GetParam().bytes);
        }
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

// Start-up on a settings file that is empty, missing or not text at all:
// every setting takes its default and the one message is the engine's
// refusal to open a database at the default path.
TEST_P(BadIni, StartupTakesTheDefaults)
{
    ScriptedMessages messages;
    TDmFitox::Environment env;
    env.iniPath = path;
    TDmFitox dm(env);
    EXPECT_EQ(dm.DirData(), QStringLiteral("Error\\"));
    EXPECT_EQ(dm.DirPrg(), QStringLiteral("Error\\"));
    EXPECT_EQ(dm.Lingua(), -1);
    EXPECT_TRUE(dm.RagSocDitta().isEmpty());
    EXPECT_EQ(dm.DmForPrinter(), nullptr);
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.shown.first().text.startsWith(
        QStringLiteral("Errore Apertura Database Fisso\n")));
    EXPECT_EQ(readAll(path), GetParam().bytes) << "start-up changed the settings file";
}

// Writing a setting into such a file keeps everything the file held.
TEST_P(BadIni, AWriteKeepsWhatTheFileHeld)
{
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("Install"), QStringLiteral("ChekLNG"), 2);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Install"), QStringLiteral("ChekLNG"), -1), 2);
    const QByteArray after = lines(readAll(path));
    EXPECT_TRUE(after.startsWith(lines(GetParam().bytes)))
        << "the old contents were not kept whole";
    EXPECT_LE(after.size() - lines(GetParam().bytes).size(), 40);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadIni,
    ::testing::Values(IniCase{"Missing", false, {}}, IniCase{"Empty", true, {}},
                      IniCase{"OnlyBlankLines", true, "\r\n\r\n  \r\n"},
                      IniCase{"BinaryGarbage", true, garbage(4096, 1, false)},
                      IniCase{"BinaryGarbageWithNul", true, garbage(4096, 2, true)},
                      IniCase{"OnlyNul", true, QByteArray(512, '\0')},
                      IniCase{"CutInAUtf8Character", true, "[Azienda]\r\nRagSocDott=Dott. Ren\xC3"},
                      IniCase{"UnclosedSection", true, "[Install\r\nDirData=x\r\n"}),
    [](const ::testing::TestParamInfo<IniCase> &info) { return info.param.name; });

// A settings file the user made read-only is not replaced behind their back:
// the write fails with a message and the file keeps every byte.
TEST(ReadOnlyIni, AWriteFailsAndTheFileStaysAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fitox.ini"));
    const QByteArray text = "[Install]\r\nChekLNG=1\r\n[Azienda]\r\nRagSocDitta=Studio\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    IniFile ini(path);
    EXPECT_EQ(Config::ChekLNG.readInt(ini), 1);
    EXPECT_THROW(ini.writeInteger(QStringLiteral("Install"), QStringLiteral("ChekLNG"), 3),
                 IniFile::WriteError);
    EXPECT_THROW(ini.eraseSection(QStringLiteral("Azienda")), IniFile::WriteError);
    EXPECT_EQ(readAll(path), text);
    EXPECT_EQ(QFile::permissions(path) & QFile::WriteOwner, 0);
}
