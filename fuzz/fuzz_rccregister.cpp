// Registers every bundle that the validator accepts with Qt, lists and reads every file in it, and
// unregisters it. A sanitizer report or a crash here means the validator let through a bundle that
// Qt's resource code cannot take.
//
// The bundle is copied so that it ends where an unreadable page begins: Qt's resource code is not
// instrumented, and a read past the end then faults instead of going unseen.

#include "inputs/rccvalidator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QResource>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Orvanta::Tessary::Tool;

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

// A copy of the bundle with a page that cannot be read right after its last byte.
class GuardedCopy {
public:
    GuardedCopy(const std::uint8_t* data, std::size_t size)
    {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t pages = (size + page - 1) / page;
        length = (pages + 1) * page;
        void* mapped
            = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            __builtin_trap();
        base = static_cast<std::uint8_t*>(mapped);
        if (mprotect(base + pages * page, page, PROT_NONE) != 0)
            __builtin_trap();
        bytes = base + pages * page - size;
        std::memcpy(bytes, data, size);
    }
    ~GuardedCopy() { munmap(base, length); }
    GuardedCopy(const GuardedCopy&) = delete;
    GuardedCopy& operator=(const GuardedCopy&) = delete;

    const uchar* Bytes() const { return bytes; }

private:
    std::uint8_t* base = nullptr;
    std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
};

// Lists everything under ":/" and reads each file whole; Qt's own resources are among them.
void ReadEverything()
{
    QDirIterator it(QStringLiteral(":/"), QDir::AllEntries | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isFile())
            continue;
        QFile file(path);
        // A file for another locale is listed but not found.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const qint64 size = file.size();
        const QByteArray content = file.readAll();
        if (content.size() != size)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(Quiet), true);
    (void)quiet;

    const QByteArray bundle
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    RccLimits limits;
    limits.maxEntryBytes = qint64(1) << 20;
    limits.maxTotalBytes = qint64(4) << 20;
    QString error;
    if (!ValidateRcc(bundle, limits, error))
        return 0;

    const GuardedCopy copy(data, size);
    const QString mapRoot = QStringLiteral("/mapped/root");
    // Qt refuses only what the validator refuses too.
    if (!QResource::registerResource(copy.Bytes())
        || !QResource::registerResource(copy.Bytes(), mapRoot))
        __builtin_trap();
    ReadEverything();
    if (!QResource::unregisterResource(copy.Bytes())
        || !QResource::unregisterResource(copy.Bytes(), mapRoot))
        __builtin_trap();
    return 0;
}
