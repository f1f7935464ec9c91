/*
 * Computes password digests with OpenSSL's EVP interface: the password is encoded as Windows-1252
 * bytes, hashed with MD5, and the digest is written as hexadecimal.
 */
#include "PasswordDigest.h"

#include "text/Cp1252.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace PasswordDigest {

QString md5Hex(const QByteArray &bytes)
{
    // The smart pointer frees the context on every path, the throw included.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                  &EVP_MD_CTX_free);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1
        || EVP_DigestUpdate(ctx.get(), bytes.constData(), size_t(bytes.size())) != 1
        || EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) {
        // A failed step throws rather than return a digest computed from nothing.
        throw std::runtime_error("MD5 digest is not available");
    }
    // MD5 gives len 16, and toHex turns it into 32 lower-case digits.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(md), int(len)).toHex());
}

QString digest(const QString &password)
{
    return md5Hex(Cp1252::fromUnicode(password));
}

} // namespace PasswordDigest
