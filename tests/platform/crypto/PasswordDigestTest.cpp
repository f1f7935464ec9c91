/*
 * Checks that MD5 hex digests match the RFC 1321 test suite, both for raw bytes and for text
 * passed to the password digest. It also checks that digested text is first encoded in
 * Windows-1252, one byte per character, with characters outside that code page replaced by '?'.
 * The remaining tests cover TextRules::upperAZ and the Cp1252 codec that this encoding relies on.
 */
#include "crypto/PasswordDigest.h"
#include "text/Cp1252.h"
#include "text/TextRules.h"

#include <gtest/gtest.h>

namespace {

// An input string with its expected MD5, written as lowercase hex.
struct DigestCase
{
    const char *input;
    const char *md5;
};

// The test suite of RFC 1321, appendix A.5.
const DigestCase kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

} // namespace

TEST(PasswordDigest, MatchesRfc1321Vectors)
{
    for (const DigestCase &c : kRfc1321) {
        EXPECT_EQ(PasswordDigest::md5Hex(QByteArray(c.input)), QLatin1String(c.md5)) << c.input;
        // These inputs are plain ASCII, so their text form must give the same digest as their
        // bytes.
        EXPECT_EQ(PasswordDigest::digest(QString::fromLatin1(c.input)), QLatin1String(c.md5));
    }
}

TEST(PasswordDigest, HashesWindows1252Bytes)
{
    // "è" is one byte (0xE8) and "€" is 0x80 in the Windows code page, not
    // their UTF-8 sequences; characters outside the page count as '?'.
    EXPECT_EQ(PasswordDigest::digest(QStringLiteral("PASSè")),
              PasswordDigest::md5Hex(QByteArray("PASS\xE8")));
    EXPECT_EQ(PasswordDigest::digest(QStringLiteral("€1")),
              PasswordDigest::md5Hex(QByteArray("\x80" "1")));
    EXPECT_EQ(PasswordDigest::digest(QStringLiteral("a\u4E2D")),
              PasswordDigest::md5Hex(QByteArray("a?")));
}

// Only the letters a to z are upper-cased. Accented letters, ß, digits and punctuation stay as
// they are, and an empty string stays empty.
TEST(TextRules, UpperCasesOnlyAtoZ)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("password"), QStringLiteral("PASSWORD")},
        {QStringLiteral("MiXeD 12!"), QStringLiteral("MIXED 12!")},
        {QStringLiteral("perché"), QStringLiteral("PERCHé")},
        {QStringLiteral("ß àéìòù"), QStringLiteral("ß àéìòù")},
        {QStringLiteral("d'angelo"), QStringLiteral("D'ANGELO")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextRules::upperAZ(c.in), c.out) << c.in.toStdString();
}

TEST(Cp1252, RoundTripsEveryDefinedCode)
{
    // Byte 0 is left out, so the string holds bytes 1 to 255 and position 0x80 - 1 holds byte
    // 0x80.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    const QString text = Cp1252::toUnicode(all);
    EXPECT_EQ(text.at(0x80 - 1), QChar(0x20AC));
    // Every byte must come back unchanged after decoding and encoding again.
    EXPECT_EQ(Cp1252::fromUnicode(text), all);
    EXPECT_TRUE(Cp1252::canEncode(text));
    EXPECT_FALSE(Cp1252::canEncode(QStringLiteral("\u4E2D")));
}
