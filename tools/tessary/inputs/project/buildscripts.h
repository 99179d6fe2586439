#ifndef TESSARY_TOOL_BUILDSCRIPTS_H
#define TESSARY_TOOL_BUILDSCRIPTS_H

// CMake and qmake scripts split into commands and statements, as each tool splits them. What the
// commands mean for a project's resources is inputs/project.h's.

#include <QString>
#include <QVector>

namespace Orvanta::Tessary::Tool {

/** A word of a build script, where it begins (both 1-based). */
struct ScriptWord {
    QString text;
    int line = 0;
    int column = 0;
    bool quoted = false; // a CMake quoted or bracket argument, which is never split on ';'
    /** For CMake, the argument as written, its escapes and variable references unevaluated, and
     * whether it is a bracket argument, which is never evaluated. */
    QString raw;
    bool bracket = false;
};

/** One command of a CMakeLists.txt: its name in lower case, and its arguments unquoted. Nested
 * parentheses are arguments "(" and ")" of their own, as CMake passes them to if(). */
struct CMakeCommand {
    QString name;
    int line = 0;
    int column = 0;
    QVector<ScriptWord> arguments;
};

/**
 * Splits @p text into CMake commands as CMake's own grammar does: quoted, bracket and unquoted
 * arguments, line and bracket comments, escapes. Variables are left as written. A command cut
 * short by the end of the text ends there, and @p error, when given, says where it began; text
 * that is no command is gone past. The work grows with the text alone.
 */
QVector<CMakeCommand> ParseCMake(const QString& text, QString* error = nullptr);

/** One statement of a qmake .pro or .pri file: an assignment, or a call such as include(). */
struct QmakeStatement {
    QString variable; // the assigned variable, or the called function for a call
    QString op; // "=", "+=", "*=", "-=", "~=", or "()" for a call
    int line = 0;
    QVector<ScriptWord> values; // the values, or the call's arguments split on ','
};

/**
 * Reads the statements of a qmake project file: lines continued with '\', comments, scopes
 * ("win32 { ... }", "unix: ..."), which are all taken as if they held, and quoted values. The
 * work grows with the text alone.
 */
QVector<QmakeStatement> ParseQmake(const QString& text);

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_BUILDSCRIPTS_H
