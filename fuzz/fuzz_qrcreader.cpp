// Reads arbitrary bytes as a .qrc in a folder of its own, and checks what every reading must
// satisfy: it finishes, its work grows with the input alone, every entry and note is located in
// the .qrc, and nothing outside that folder is let in.

#include "inputs/qrcreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>
#include <cstddef>
#include <cstdint>

using namespace Orvanta::Tessary::Tool;

namespace {

struct Project {
    Project()
    {
        root = QFileInfo(folder.path()).canonicalFilePath();
        qrc = root + QStringLiteral("/app.qrc");
        // Something for folder entries to walk: a file, a hidden one, a subfolder, a cycle and
        // a way out.
        QDir(root).mkpath(QStringLiteral("d/sub"));
        for (const QLatin1String name :
            { QLatin1String("a.qml"), QLatin1String("d/.hidden"), QLatin1String("d/sub/b.txt") }) {
            QFile file(root + QLatin1Char('/') + name);
            file.open(QIODevice::WriteOnly);
        }
        QFile::link(root + QStringLiteral("/d"), root + QStringLiteral("/d/sub/up"));
        QFile::link(QStringLiteral("/"), root + QStringLiteral("/d/out"));
    }

    QTemporaryDir folder;
    QString root;
    QString qrc;
};

bool Located(int line, int column, int lines)
{
    return line >= 1 && line <= lines && column >= 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Project project;
    {
        QFile file(project.qrc);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            __builtin_trap();
    }
    QrcContents contents;
    QString error;
    const bool read = ReadQrc(project.qrc, QrcOptions(), contents, error);
    if (read == !error.isEmpty()
        || (!read && (!contents.entries.isEmpty() || !contents.notes.isEmpty())))
        __builtin_trap();
    if (!read && !error.startsWith(project.qrc + QLatin1Char(':')))
        __builtin_trap();

    // Each run of text in a <file> element gives at most the four files that the project holds
    // and lets in, and each entry at most two notes: anything more is work that the input did not
    // ask for. Entities multiply the text, as far as QXmlStreamReader's own limit lets them.
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const bool expands = bytes.contains("<!ENTITY");
    const int lines = expands ? INT_MAX : int(bytes.count('\n') + bytes.count('\r')) + 1;
    if (!expands
        && (contents.entries.size() > qsizetype(4 * size)
            || contents.notes.size() > qsizetype(8 * size + 1)))
        __builtin_trap();
    const QString inside = project.root + QLatin1Char('/');
    for (const QrcEntry& entry : contents.entries) {
        if (!entry.url.startsWith(QLatin1String("qrc:/"))
            || !Located(entry.line, entry.column, lines))
            __builtin_trap();
        if (entry.file != QDir::cleanPath(entry.file) || QDir::isRelativePath(entry.file))
            __builtin_trap();
        if (entry.state == QrcEntry::State::Present) {
            const QString canonical = QFileInfo(entry.file).canonicalFilePath();
            if (!canonical.startsWith(inside) || !QFileInfo(canonical).isFile())
                __builtin_trap();
        }
    }
    for (const QrcNote& note : contents.notes) {
        if (note.file != project.qrc || !Located(note.line, note.column, lines)
            || note.message.isEmpty())
            __builtin_trap();
        if (note.severity != QLatin1String("error") && note.severity != QLatin1String("warning")
            && note.severity != QLatin1String("note"))
            __builtin_trap();
    }
    return 0;
}
