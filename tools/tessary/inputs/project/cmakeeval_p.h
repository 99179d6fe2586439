#ifndef TESSARY_TOOL_CMAKEEVAL_P_H
#define TESSARY_TOOL_CMAKEEVAL_P_H

// What the evaluator's own files share: a parsed file with its blocks matched, and a function or
// macro as defined. This header is not installed, and only the evaluator's own files include
// it.

#include "inputs/project/cmakeeval.h"

#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::CMake {

constexpr qint64 maxScriptBytes = 4 << 20;
constexpr int maxDepth = 200;
constexpr int maxValueChars = 1 << 22;
constexpr int maxReferenceDepth = 64;

// The blocks of a file, matched as CMake matches them: each kind of block with its own end.
struct Blocks {
    QVector<int> end; // of each opening command, the index of its closing one, or -1
    QHash<int, QVector<int>> arms; // of each if(), its elseif() and else() and endif()
};

Blocks MatchBlocks(const QVector<CMakeCommand>& commands);

/** Sets CMAKE_MATCH_0 to CMAKE_MATCH_9 and CMAKE_MATCH_COUNT from @p match, as CMake does after
 * a regular expression matched, or clears them. */
void StoreMatch(Evaluator& evaluator, const QRegularExpressionMatch& match);
/** @p input with every match of @p expression replaced by @p replacement (with \\1 to \\9), as
 * string(REGEX REPLACE) replaces them; @p last is the last match. */
QString ReplacedAll(const QRegularExpression& expression, const QString& input,
    const QString& replacement, QRegularExpressionMatch& last);
/** Adds list(). */
void AddListHandlers(Evaluator& evaluator);
/** Adds find_package(), pkg_check_modules(), the compiler's probes, FetchContent and the
 * commands whose answer a configure gives. */
void AddPackageHandlers(Evaluator& evaluator);

struct Evaluator::Parsed {
    QString file;
    QVector<CMakeCommand> commands;
    Blocks blocks;
};

struct Evaluator::Definition {
    std::shared_ptr<Parsed> parsed;
    int begin = 0;
    int end = 0;
    QStringList parameters;
    bool macro = false;
    QString file;
    int line = 0;
};

} // namespace Orvanta::Tessary::Tool::CMake

#endif // TESSARY_TOOL_CMAKEEVAL_P_H
