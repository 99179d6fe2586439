#ifndef TESSARY_TOOL_QMAKEPARSER_H
#define TESSARY_TOOL_QMAKEPARSER_H

// A qmake file split into statements, scopes and calls as qmake's own parser splits them. The
// words are kept as written; expanding them is the evaluator's (inputs/project/qmake.h).

#include "util/text.h"

#include <QString>
#include <QVector>

#include <memory>

namespace Orvanta::Tessary::Tool::Qmake::Detail {

/** A stretch of a source's text, as offsets into it. */
struct Range {
    int begin = 0;
    int end = 0;
};

/**
 * The text of one file with its comments and line continuations blanked out, so that every
 * offset still stands where it stood in the file.
 */
struct Source {
    QString path; // absolute
    QString folder; // what $$PWD gives while it is read
    QString text;
    QVector<int> lineStarts;
    /** Text given to eval() has no place of its own: all of it stands where the call does. */
    int fixedLine = 0;
    int fixedColumn = 0;

    TextPosition At(int offset) const;
    QString Slice(Range range) const { return text.mid(range.begin, range.end - range.begin); }
};

/** One condition of a chain such as "!win32:contains(QT, gui)|macx". */
struct Term {
    enum class Kind { Word, Call, Else };
    Kind kind = Kind::Word;
    bool negated = false;
    QChar joiner = QLatin1Char(':'); // how it joins the one before it: ':' (and) or '|' (or)
    Range name; // the word, or the called function's name
    QVector<Range> arguments;
    int offset = 0;
};

struct Block;

struct Statement {
    enum class Kind { Assignment, Condition };
    Kind kind = Kind::Condition;
    int offset = 0;
    // An assignment: "name op value".
    Range name;
    QString op;
    Range value;
    // A chain of conditions and calls, what it guards, and what its else guards.
    QVector<Term> terms;
    std::shared_ptr<Block> then;
    std::shared_ptr<Block> otherwise;
};

struct Block {
    QVector<std::shared_ptr<Statement>> statements;
};

struct Parsed {
    std::shared_ptr<const Source> source;
    std::shared_ptr<Block> block;
    /** Why the text is no qmake file, as qmake says it; empty when it is one. */
    QString error;
    int errorLine = 0;
};

/**
 * Splits @p text, read from @p path with @p folder as its $$PWD, into statements. A text that
 * does not parse is refused whole, as qmake refuses it. The work grows with the text alone.
 */
Parsed Parse(const QString& path, const QString& folder, const QString& text);

/**
 * Where the bracketed stretch that opens at @p at in @p text ends, just past its closing
 * '(' ')', '{' '}' or '[' ']'; -1 when it is not closed on its line. The top-level arguments of a
 * '(' are added to @p arguments when given.
 */
int BracketedEnd(const QString& text, int at, QVector<Range>* arguments);

/** Splits @p text, given to eval() in @p within at @p offset, as Parse() does. */
Parsed ParseEvaluated(const Source& within, int offset, const QString& text);

} // namespace Orvanta::Tessary::Tool::Qmake::Detail

#endif // TESSARY_TOOL_QMAKEPARSER_H
