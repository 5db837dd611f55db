#include "app/trust/diskversion.h"

#include "app/trust/trustedfiles.h"

#include <QFile>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace
{
std::filesystem::path ToPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QByteArray Fingerprint(const std::string& bytes)
{
    return CTrustedFiles::Fingerprint(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
} // namespace

void CDiskVersion::Remember(const QString& path, const cFileIdentity& identity, const std::string& bytes,
                            const QByteArray& fingerprint)
{
    mPath = path;
    mIdentity = identity;
    mFingerprint = fingerprint.isEmpty() ? Fingerprint(bytes) : fingerprint;
}

void CDiskVersion::Forget()
{
    *this = {};
}

cFileIdentity CDiskVersion::CurrentIdentity() const
{
    return mPath.isEmpty() ? cFileIdentity{} : IdentityOf(ToPath(mPath));
}

bool CDiskVersion::ChangedOnDisk(const QString& path) const
{
    if (mPath.isEmpty() || path != mPath)
        return false;
    struct stat status
    {};
    if (stat(ToPath(path).c_str(), &status) != 0)
        return errno != ENOENT;
    const cFileIdentity now = IdentityOf(ToPath(path));
    if (mIdentity.known && now == mIdentity)
        return false;
    cMachineFileBytes bytes;
    if (!ReadMachineBytes(ToPath(path), bytes, eSpecialFiles::Refuse))
        return true;
    return Fingerprint(bytes.data) != mFingerprint;
}
