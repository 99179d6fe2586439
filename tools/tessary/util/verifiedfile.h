#ifndef TESSARY_TOOL_UTIL_VERIFIEDFILE_H
#define TESSARY_TOOL_UTIL_VERIFIEDFILE_H

// The one way the tool writes a file: whole or not at all, and checked once it is in place.
// Reading files is util/files.h's.

#include <QFileDevice>
#include <QString>

#include <memory>

namespace Orvanta::Tessary::Tool {

/**
 * A file written under a temporary name and renamed into place, that trusts no step: every write,
 * the flush, the device's error state and the rename are checked, and once the file is in place
 * its size is compared with the bytes written. A full disk can fail only the flush, and some file
 * systems report that late or not at all, so a short file is caught by its size and removed.
 * A device, a pipe or a socket, such as /dev/null, is written where it is, never replaced.
 */
class VerifiedFile {
public:
    explicit VerifiedFile(const QString& fileName);
    ~VerifiedFile();

    /** False with @p reason, which does not name the file, when it cannot be opened. */
    bool Open(QString& reason);

    /** Where a stream writes; Commit() checks what reached it. */
    QIODevice& Device();

    /** Writes @p bytes; false when not all of them were taken. */
    bool Write(const QByteArray& bytes);

    /**
     * Puts the file in place. False with @p reason when any write, the flush, the rename or the
     * size check failed; then no file that holds less than was written is left under its name.
     */
    bool Commit(QString& reason);

private:
    QString fileName;
    std::unique_ptr<QFileDevice> file; // a QSaveFile, or a QFile for a device
    bool writeFailed = false;
};

/** Writes @p bytes into @p fileName through a VerifiedFile; false with @p reason when it fails. */
bool WriteVerifiedFile(const QString& fileName, const QByteArray& bytes, QString& reason);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_UTIL_VERIFIEDFILE_H
