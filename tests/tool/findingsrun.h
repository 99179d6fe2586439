#ifndef TESSARY_TESTS_TOOL_FINDINGSRUN_H
#define TESSARY_TESTS_TOOL_FINDINGSRUN_H

// What the tests of the findings' outputs read of a run: its JSON, the severities it counts, and
// how it writes places. Running the tool is toolrun.h's.

#include "toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace FindingsRun {

const QString toolDir = QStringLiteral(TOOL_TESTS_DIR);

inline QJsonValue Parsed(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

struct Levels {
    int errors = 0;
    int warnings = 0;
    int notes = 0;
    bool operator==(const Levels& other) const
    {
        return errors == other.errors && warnings == other.warnings && notes == other.notes;
    }
};

inline char* toString(const Levels& levels)
{
    return QTest::toString(QStringLiteral("%1 errors, %2 warnings, %3 notes")
                               .arg(levels.errors)
                               .arg(levels.warnings)
                               .arg(levels.notes));
}

inline void Add(Levels& levels, const QString& level)
{
    if (level == QLatin1String("error"))
        ++levels.errors;
    else if (level == QLatin1String("warning"))
        ++levels.warnings;
    else
        ++levels.notes;
}

// The findings' own lines on stderr, as a problem matcher reads them; a finding's notes are
// counted apart.
inline Levels StderrLevels(const QString& err, int& findingNotes)
{
    static const QRegularExpression line(QStringLiteral("^\\S.*?: (error|warning|note): "));
    Levels levels;
    for (const QString& text : err.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            Add(levels, match.captured(1));
    }
    findingNotes = levels.notes;
    return levels;
}

// What the line that stands for the findings past the shown ones counts, or none.
inline Levels HiddenLevels(const QString& err)
{
    static const QRegularExpression line(
        QStringLiteral("^tessary: \\d+ more findings? not shown: (\\d+) errors?, (\\d+) warnings?, "
                       "(\\d+) notes?$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(err);
    if (!match.hasMatch())
        return {};
    return { match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt() };
}

// A place as every output writes it: relative to the working folder, or absolute outside it,
// never through "..", or a resource's URL.
inline bool WellShown(const QString& place)
{
    if (place.startsWith(QLatin1String("qrc:")) || place.startsWith(QLatin1String(":/")))
        return true;
    return !place.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

} // namespace FindingsRun

using namespace FindingsRun;

#endif // TESSARY_TESTS_TOOL_FINDINGSRUN_H
