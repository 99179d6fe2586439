#ifndef TESSARY_TOOL_UTIL_GLOB_H
#define TESSARY_TOOL_UTIL_GLOB_H

// Wildcards over resource paths and URLs, as the options, the config and the rules take them. The
// regular expressions of --pattern are QRegExp's own, and stay with their option.

#include <QRegExp>
#include <QString>

namespace Orvanta::Tessary::Tool {

/**
 * @p glob as a wildcard by the Unix shell's rules, matched against a whole text with exactMatch():
 * '*' and '?' match '/' too, and '\\' takes the next character as it is. Case matters.
 */
QRegExp Wildcard(const QString& glob);

/** @p text as a wildcard that matches it alone. */
QString EscapedWildcard(const QString& text);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_UTIL_GLOB_H
