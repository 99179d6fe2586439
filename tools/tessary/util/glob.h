#ifndef TESSARY_TOOL_UTIL_GLOB_H
#define TESSARY_TOOL_UTIL_GLOB_H

// Wildcards over resource paths and URLs, as the options, the config and the rules take them. The
// regular expressions of --pattern are QRegExp's own, and stay with their option.

#include <QRegExp>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/**
 * @p glob as a wildcard by the Unix shell's rules, matched against a whole text with exactMatch():
 * '*' and '?' match '/' too, and '\\' takes the next character as it is. Case matters.
 */
QRegExp Wildcard(const QString& glob);

/** @p text as a wildcard that matches it alone. */
QString EscapedWildcard(const QString& text);

/**
 * Several wildcards at once: a text matches when it matches any of them. Those that match one
 * text alone, as EscapedWildcard() makes them, are looked up rather than tried one by one, so
 * that a project's thousands of used files cost little for each resource.
 */
class Wildcards {
public:
    explicit Wildcards(const QStringList& globs);

    /** Whether @p text matches any of the wildcards. Not for several threads at once. */
    bool Matches(const QString& text);

private:
    QSet<QString> texts; // of the wildcards that match a text alone
    QVector<QRegExp> others;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_UTIL_GLOB_H
