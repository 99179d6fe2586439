// The project's headers, read for the macros that they define.

#include "inputs/preprocessor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool {

namespace {

// A header of more than 8 MiB is not read, and an include of it counts as defining nothing.
constexpr qint64 maxHeaderBytes = 8 << 20;
constexpr int maxHeaders = 100000;
// Includes nested deeper than this are not followed; the header at that depth is taken to define
// something.
constexpr int maxChain = 64;

} // namespace

// Gathers the directives in order, with continued lines joined and comments taken out. A
// directive's entry in adjacent is true when another directive follows with no code between. For
// #ifndef A, #define A, int x; and #endif the entries are true, false, false. Both lists grow in
// step, so they have to be equally long when passed in.
void DirectivesOf(const QString& text, QStringList& directives, QVector<bool>& adjacent)
{
    const qsizetype size = text.size();
    qsizetype at = 0;
    bool code = false; // code stands since the last directive
    bool lineStart = true;
    while (at < size) {
        const QChar c = text.at(at);
        const QChar next = at + 1 < size ? text.at(at + 1) : QChar();
        // Comments leave code and lineStart as they are, so a directive that follows a comment on
        // its line is still found, and a comment between two directives does not part them.
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
            at = end < 0 ? size : end + 2;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
            // Stops on the newline itself, so that the branch below marks the start of the next
            // line.
            at = end < 0 ? size : end;
            continue;
        }
        if (c == QLatin1Char('\n')) {
            lineStart = true;
            ++at;
            continue;
        }
        if (c.isSpace()) {
            ++at;
            continue;
        }
        if (c == QLatin1Char('#') && lineStart) {
            QString line;
            while (at < size && text.at(at) != QLatin1Char('\n')) {
                const QChar d = text.at(at);
                // A backslash before the newline continues the directive, so both are dropped and
                // the next line is read on.
                if (d == QLatin1Char('\\') && at + 1 < size
                    && text.at(at + 1) == QLatin1Char('\n')) {
                    at += 2;
                    continue;
                }
                if (d == QLatin1Char('/') && at + 1 < size && text.at(at + 1) == QLatin1Char('/')) {
                    const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
                    at = end < 0 ? size : end;
                    break;
                }
                if (d == QLatin1Char('/') && at + 1 < size && text.at(at + 1) == QLatin1Char('*')) {
                    const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
                    at = end < 0 ? size : end + 2;
                    line += QLatin1Char(' ');
                    continue;
                }
                line += d;
                ++at;
            }
            // Only now is it known whether code stood after the previous directive. The last one
            // keeps its false, since no other follows it.
            if (!adjacent.isEmpty())
                adjacent.last() = !code;
            directives.append(line.trimmed());
            adjacent.append(false);
            code = false;
            continue;
        }
        lineStart = false;
        code = true;
        if (c == QLatin1Char('"')
            || (c == QLatin1Char('\'') && !(at > 0 && text.at(at - 1).isLetterOrNumber()))) {
            ++at;
            // The newline ends the search as well, so an unclosed quote affects no more than its
            // line. A backslash takes the next character with it, so \" does not close the string.
            while (at < size && text.at(at) != c && text.at(at) != QLatin1Char('\n'))
                at += text.at(at) == QLatin1Char('\\') ? 2 : 1;
        }
        ++at;
    }
}

ProjectHeaders::ProjectHeaders(const QStringList& roots, const QStringList& includeFolders)
    : roots(roots)
    , includeFolders(includeFolders)
{
}

bool ProjectHeaders::Inside(const QString& canonical) const
{
    // The slash keeps /src/app2 from counting as inside /src/app. Roots are compared as given, so
    // they have to be canonical paths without a slash at the end.
    return std::any_of(roots.cbegin(), roots.cend(), [&](const QString& root) {
        return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
    });
}

const ProjectHeaders::Header* ProjectHeaders::Find(const QString& from, const QString& name)
{
    const QString folder = QFileInfo(from).absolutePath();
    // The folder is part of the key because the same name may mean another file from elsewhere. A
    // failed search is stored too, as an empty path, and not repeated.
    const QString key = folder + QLatin1Char('\n') + name;
    auto it = resolved.constFind(key);
    if (it == resolved.constEnd()) {
        QString found;
        if (!QDir::isAbsolutePath(name)) {
            // The including file's own folder comes first, then the include folders in their
            // order. An absolute name is not searched for at all.
            for (const QString& base : QStringList { folder } + includeFolders) {
                const QFileInfo info(QDir(base).absoluteFilePath(name));
                if (!info.isFile())
                    continue;
                const QString canonical = info.canonicalFilePath();
                // The first file that exists ends the search even when it lies outside the roots;
                // it is then left out, and no later file of that name is taken in its stead.
                if (Inside(canonical))
                    found = canonical;
                break;
            }
        }
        it = resolved.insert(key, found);
    }
    // A copy: reading the header resolves what it includes, which may grow the table.
    const QString path = *it;
    return path.isEmpty() ? nullptr : Read(path);
}

const ProjectHeaders::Header* ProjectHeaders::Read(const QString& path)
{
    const auto it = headers.constFind(path);
    // The table shares ownership of the header, so the pointer stays good while the table grows.
    // It is null for a file that could not be read.
    if (it != headers.constEnd())
        return it->get();
    // Read once, and taken for one that defines nothing while what it includes is read.
    std::shared_ptr<Header> header;
    QFile in(path);
    if (headers.size() < maxHeaders && QFileInfo(path).size() <= maxHeaderBytes
        && in.open(QIODevice::ReadOnly)) {
        header = std::make_shared<Header>();
        header->path = path;
        DirectivesOf(QString::fromUtf8(in.readAll()), header->directives, header->adjacent);
    }
    // Stored before its includes are followed, so headers that include each other find the entry
    // and the recursion ends. A null entry keeps a file that failed from being tried again.
    headers.insert(path, header);
    if (!header)
        return nullptr;
    static const QRegularExpression defines(QStringLiteral("^#\\s*(define|undef)\\s+(\\w+)"));
    static const QRegularExpression includes(QStringLiteral("^#\\s*include\\s*\"([^\"]+)\""));
    static const QRegularExpression guard(QStringLiteral("^#\\s*ifndef\\s+(\\w+)"));
    // One macro is enough to settle the answer, so the scan ends at the first. Only includes in
    // quotes are followed.
    for (qsizetype i = 0; i < header->directives.size() && !header->defines; ++i) {
        const QString& line = header->directives.at(i);
        const QRegularExpressionMatch define = defines.match(line);
        if (define.hasMatch()) {
            // Its include guard is no macro that code asks about.
            const QRegularExpressionMatch guarding
                = i > 0 ? guard.match(header->directives.at(i - 1)) : QRegularExpressionMatch();
            // #ifndef A_H followed at once by #define A_H is passed over, while #ifndef A_H
            // followed by #define B counts. An #undef counts as a #define does.
            header->defines = !guarding.hasMatch() || guarding.captured(1) != define.captured(2);
            continue;
        }
        const QRegularExpressionMatch include = includes.match(line);
        // A chain of includes too long to follow here may define anything.
        if (include.hasMatch() && depth >= maxChain) {
            header->defines = true;
        } else if (include.hasMatch()) {
            // Counts the includes open at this moment, not those read in all, so it is lowered
            // again once the included header is done.
            ++depth;
            const Header* included = Find(path, include.captured(1));
            --depth;
            // An included header that was not found or not read adds nothing, and the scan goes
            // on.
            header->defines = included && included->defines;
        }
    }
    return header.get();
}
} // namespace Orvanta::Tessary::Tool
