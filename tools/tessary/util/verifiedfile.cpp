#include "util/verifiedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Orvanta::Tessary::Tool {

namespace {

// A name that stands for a device, a pipe or a socket is written where it is: renaming a file over
// it would replace the device itself, which root may do.
bool IsSpecial(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.isFile() && !info.isDir();
}

} // namespace

VerifiedFile::VerifiedFile(const QString& fileName)
    : fileName(fileName)
{
    if (IsSpecial(fileName)) {
        file = std::make_unique<QFile>(fileName);
        return;
    }
    auto saved = std::make_unique<QSaveFile>(fileName);
    // A file in a folder that takes no new names is written directly too.
    saved->setDirectWriteFallback(true);
    file = std::move(saved);
}

VerifiedFile::~VerifiedFile() = default;

bool VerifiedFile::Open(QString& reason)
{
    if (file->open(QIODevice::WriteOnly))
        return true;
    reason = file->errorString();
    return false;
}

QIODevice& VerifiedFile::Device()
{
    return *file;
}

bool VerifiedFile::Write(const QByteArray& bytes)
{
    if (file->write(bytes) == bytes.size())
        return true;
    writeFailed = true;
    return false;
}

bool VerifiedFile::Commit(QString& reason)
{
    // What a stream left in the device's buffer is written now, where a full disk shows.
    const bool flushed = file->flush();
    const qint64 written = file->pos();
    auto* saved = qobject_cast<QSaveFile*>(file.get());
    if (writeFailed || !flushed || file->error() != QFileDevice::NoError) {
        reason = file->errorString();
        // The temporary file goes with the QSaveFile, and the name keeps what it held.
        if (saved)
            saved->cancelWriting();
        return false;
    }
    if (!saved) {
        file->close();
        if (file->error() == QFileDevice::NoError)
            return true;
        reason = file->errorString();
        return false;
    }
    if (!saved->commit()) {
        reason = saved->errorString();
        return false;
    }
    // Only a file that the rename put in place is known to hold just these bytes. A name that is a
    // link, such as /dev/stdout, may stand for a file that held more before.
    const QFileInfo placed(fileName);
    if (!placed.isSymLink() && placed.isFile() && placed.size() != written) {
        reason = QStringLiteral("only %1 of %2 bytes reached the disk")
                     .arg(placed.size())
                     .arg(written);
        QFile::remove(fileName);
        return false;
    }
    return true;
}

bool WriteVerifiedFile(const QString& fileName, const QByteArray& bytes, QString& reason)
{
    VerifiedFile file(fileName);
    if (!file.Open(reason))
        return false;
    // A short write is reported by the commit, which also takes the temporary file away.
    file.Write(bytes);
    return file.Commit(reason);
}

} // namespace Orvanta::Tessary::Tool
