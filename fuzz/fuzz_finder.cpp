// Feeds the finder arbitrary text and arbitrary patterns, and checks its answer against a plain
// search written directly on QRegExp.
//
// Input: the first byte chooses the patterns (bit 0: the default ones; bit 1: the caller's ones
// from the first line, separated by tabs). The rest, after that first line, is the text.

#include <tessary/factory.h>

#include <QRegExp>
#include <QSet>

#include <cstdint>
#include <cstdlib>

using namespace Orvanta::Tessary;

namespace {

// Each pattern minimally, from the start of the text, resuming where a match ended, or one
// character further on after an empty match, until no match is left or the text is passed.
QStringList ReferenceFind(const QStringList& patterns, const QString& text)
{
    QSet<QString> found;
    for (const QString& pattern : patterns) {
        QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp);
        expression.setMinimal(true);
        int position = expression.indexIn(text, 0, QRegExp::CaretAtZero);
        while (position != -1) {
            found.insert(expression.cap(1));
            const int next = position + qMax(1, expression.matchedLength());
            if (next > text.size())
                break;
            position = expression.indexIn(text, next, QRegExp::CaretAtZero);
        }
    }
    QStringList list = found.values();
    list.sort();
    return list;
}

// QRegExp expands a bounded repetition into that many states, so nested counts make its own
// compilation blow up whatever the search around it does; such patterns are left out.
bool TooCostlyForQRegExp(const QString& pattern)
{
    return pattern.size() > 48 || pattern.count(QLatin1Char('{')) > 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0];
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const int lineEnd = input.indexOf('\n');
    const QString text = QString::fromUtf8(lineEnd == -1 ? input : input.mid(lineEnd + 1));

    QStringList patterns;
    if (mode & 1)
        patterns << QStringLiteral("\"(qrc:/.+)\"") << QStringLiteral("'(qrc:/.+)'");
    if ((mode & 2) && lineEnd != -1) {
        const QStringList own = QString::fromUtf8(input.left(lineEnd)).split(QLatin1Char('\t'));
        for (const QString& pattern : own) {
            if (TooCostlyForQRegExp(pattern))
                return 0;
        }
        patterns << own.mid(0, 4);
    }

    QStringList found = Factory().CreateFinder(patterns)->Find(text);
    found.sort();
    QStringList unique = patterns;
    unique.removeDuplicates();
    if (found != ReferenceFind(unique, text))
        std::abort();
    return 0;
}
