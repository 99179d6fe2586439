#include "inputs/project/buildscripts.h"

#include <QScopeGuard>

namespace Orvanta::Tessary::Tool {

namespace {

// Walks a text one character at a time and knows the line and column of where it stands.
class Cursor {
public:
    explicit Cursor(const QString& text)
        : text(text)
    {
    }

    bool AtEnd() const { return at >= text.size(); }
    QChar Peek(qsizetype ahead = 0) const
    {
        return at + ahead < text.size() ? text.at(at + ahead) : QChar();
    }
    void Next()
    {
        if (AtEnd())
            return;
        if (text.at(at) == QLatin1Char('\n')) {
            ++line;
            lineStart = at + 1;
        }
        ++at;
    }
    int Line() const { return line; }
    const QString& Text() const { return text; }
    int Column() const { return int(at - lineStart) + 1; }
    qsizetype Position() const { return at; }

    // The '=' count of a bracket opening "[==[" here, or -1 when there is none.
    int BracketOpening() const
    {
        if (Peek() != QLatin1Char('['))
            return -1;
        int equals = 0;
        while (Peek(1 + equals) == QLatin1Char('='))
            ++equals;
        return Peek(1 + equals) == QLatin1Char('[') ? equals : -1;
    }

    // Reads a bracket text whose opening has @p equals '=' signs, up to its closing or the end.
    QString ReadBracket(int equals)
    {
        for (int i = 0; i < equals + 2; ++i)
            Next();
        // CMake drops a newline right after the opening.
        if (Peek() == QLatin1Char('\n'))
            Next();
        const QString closing
            = QLatin1Char(']') + QString(equals, QLatin1Char('=')) + QLatin1Char(']');
        const qsizetype end = text.indexOf(closing, at);
        const qsizetype stop = end < 0 ? text.size() : end;
        const QString content = text.mid(at, stop - at);
        while (at < stop)
            Next();
        for (int i = 0; !AtEnd() && i < closing.size(); ++i)
            Next();
        return content;
    }

    void SkipLine()
    {
        while (!AtEnd() && Peek() != QLatin1Char('\n'))
            Next();
    }

    // A comment here, line or bracket, is gone past; false when there is none.
    bool SkipComment()
    {
        if (Peek() != QLatin1Char('#'))
            return false;
        Next();
        const int equals = BracketOpening();
        if (equals >= 0)
            ReadBracket(equals);
        else
            SkipLine();
        return true;
    }

private:
    const QString& text;
    qsizetype at = 0;
    qsizetype lineStart = 0;
    int line = 1;
};

bool IsIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsIdentifier(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QChar Escaped(QChar c)
{
    switch (c.unicode()) {
    case 'n':
        return QLatin1Char('\n');
    case 't':
        return QLatin1Char('\t');
    case 'r':
        return QLatin1Char('\r');
    case '0':
        return QChar();
    default:
        return c;
    }
}

QString ReadQuoted(Cursor& cursor, QString* raw = nullptr)
{
    QString value;
    cursor.Next();
    const qsizetype start = cursor.Position();
    const auto keepRaw = qScopeGuard([&] {
        if (raw)
            *raw = cursor.Text().mid(start, cursor.Position() - start - 1);
    });
    while (!cursor.AtEnd() && cursor.Peek() != QLatin1Char('"')) {
        if (cursor.Peek() == QLatin1Char('\\')) {
            cursor.Next();
            if (cursor.AtEnd())
                break;
            // A backslash before a newline continues the line.
            if (cursor.Peek() != QLatin1Char('\n')) {
                const QChar c = Escaped(cursor.Peek());
                // "\;" keeps its backslash, so that the value stays one list element.
                if (c == QLatin1Char(';'))
                    value += QLatin1Char('\\');
                if (!c.isNull())
                    value += c;
            }
            cursor.Next();
            continue;
        }
        value += cursor.Peek();
        cursor.Next();
    }
    cursor.Next();
    return value;
}

QString ReadUnquoted(Cursor& cursor)
{
    QString value;
    int variableDepth = 0;
    while (!cursor.AtEnd()) {
        const QChar c = cursor.Peek();
        if (variableDepth == 0
            && (c.isSpace() || c == QLatin1Char('(') || c == QLatin1Char(')')
                || c == QLatin1Char('#') || c == QLatin1Char('"')))
            break;
        if (c == QLatin1Char('\\')) {
            cursor.Next();
            if (cursor.AtEnd())
                break;
            const QChar escaped = Escaped(cursor.Peek());
            if (!escaped.isNull())
                value += escaped;
            cursor.Next();
            continue;
        }
        // "${A B}" is one argument, though CMake itself would refuse the space.
        if (c == QLatin1Char('{') && value.endsWith(QLatin1Char('$')))
            ++variableDepth;
        else if (c == QLatin1Char('}') && variableDepth > 0)
            --variableDepth;
        else if (c == QLatin1Char('\n'))
            variableDepth = 0;
        value += c;
        cursor.Next();
    }
    return value;
}

// The arguments of a command, from after its '(' to its matching ')' or the end of the text.
QVector<ScriptWord> ReadArguments(Cursor& cursor, bool& closed)
{
    closed = false;
    QVector<ScriptWord> arguments;
    int depth = 0;
    while (!cursor.AtEnd()) {
        const QChar c = cursor.Peek();
        if (c.isSpace()) {
            cursor.Next();
        } else if (cursor.SkipComment()) {
        } else if (c == QLatin1Char('(')) {
            arguments.append({ QStringLiteral("("), cursor.Line(), cursor.Column(), false,
                QStringLiteral("("), false });
            ++depth;
            cursor.Next();
        } else if (c == QLatin1Char(')')) {
            if (depth-- == 0) {
                cursor.Next();
                closed = true;
                break;
            }
            arguments.append({ QStringLiteral(")"), cursor.Line(), cursor.Column(), false,
                QStringLiteral(")"), false });
            cursor.Next();
        } else {
            ScriptWord word { QString(), cursor.Line(), cursor.Column(), true, QString(), false };
            const int equals = cursor.BracketOpening();
            if (c == QLatin1Char('"')) {
                word.text = ReadQuoted(cursor, &word.raw);
            } else if (equals >= 0) {
                word.text = cursor.ReadBracket(equals);
                word.raw = word.text;
                word.bracket = true;
            } else {
                const qsizetype before = cursor.Position();
                word.text = ReadUnquoted(cursor);
                word.raw = cursor.Text().mid(before, cursor.Position() - before);
                word.quoted = false;
                // A lone backslash at the end, say: go past it, so that nothing loops.
                if (cursor.Position() == before)
                    cursor.Next();
            }
            arguments.append(word);
        }
    }
    return arguments;
}

} // namespace

QVector<CMakeCommand> ParseCMake(const QString& text, QString* error)
{
    QVector<CMakeCommand> commands;
    Cursor cursor(text);
    while (!cursor.AtEnd()) {
        if (cursor.SkipComment())
            continue;
        const QChar c = cursor.Peek();
        if (!IsIdentifierStart(c)) {
            // A stray quoted text or bracket is read whole, so that its contents are no command.
            const int equals = cursor.BracketOpening();
            if (c == QLatin1Char('"'))
                ReadQuoted(cursor);
            else if (equals >= 0)
                cursor.ReadBracket(equals);
            else
                cursor.Next();
            continue;
        }
        CMakeCommand command { QString(), cursor.Line(), cursor.Column(), {} };
        while (!cursor.AtEnd() && IsIdentifier(cursor.Peek())) {
            command.name += cursor.Peek().toLower();
            cursor.Next();
        }
        while (cursor.Peek() == QLatin1Char(' ') || cursor.Peek() == QLatin1Char('\t'))
            cursor.Next();
        if (cursor.Peek() != QLatin1Char('('))
            continue;
        cursor.Next();
        bool closed = false;
        command.arguments = ReadArguments(cursor, closed);
        if (!closed && error && error->isEmpty())
            *error = QStringLiteral("%1:%2: %3() is not closed before the end of the file")
                         .arg(command.line)
                         .arg(command.column)
                         .arg(command.name);
        commands.append(command);
    }
    return commands;
}

namespace {

// A qmake line with its comment gone and its continuations joined, and where each of its
// characters stood.
struct LogicalLine {
    QString text;
    QVector<int> lines;
    QVector<int> columns;
    int line = 0;
};

QVector<LogicalLine> LogicalLines(const QString& text)
{
    QVector<LogicalLine> lines;
    LogicalLine current;
    int line = 1;
    int column = 1;
    bool quoted = false;
    bool comment = false;
    current.line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            const QString trimmed = current.text.trimmed();
            const bool continued = trimmed.endsWith(QLatin1Char('\\'));
            if (continued) {
                const qsizetype cut = current.text.lastIndexOf(QLatin1Char('\\'));
                current.text.truncate(cut);
                current.lines.resize(cut);
                current.columns.resize(cut);
                current.text += QLatin1Char(' ');
                current.lines.append(line);
                current.columns.append(column);
            } else {
                lines.append(current);
                current = LogicalLine();
                current.line = line + 1;
            }
            ++line;
            column = 1;
            quoted = false;
            comment = false;
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char('#') && !quoted)
            comment = true;
        // A comment ends the line, but a '\' before it still continues it only when it is code.
        if (!comment) {
            current.text += c;
            current.lines.append(line);
            current.columns.append(column);
        }
        ++column;
    }
    lines.append(current);
    return lines;
}

const QString assignments[] = { QStringLiteral("+="), QStringLiteral("*="), QStringLiteral("-="),
    QStringLiteral("~="), QStringLiteral("=") };

// Where an assignment operator stands outside parentheses and quotes, or -1.
qsizetype OperatorAt(const QString& text, qsizetype from, QString& op)
{
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 0)
            --depth;
        else if (depth == 0 && c == QLatin1Char('=')) {
            op = QStringLiteral("=");
            if (i > from && QStringLiteral("+*-~").contains(text.at(i - 1))) {
                op.prepend(text.at(i - 1));
                return i - 1;
            }
            return i;
        }
    }
    return -1;
}

QVector<ScriptWord> SplitValues(const LogicalLine& line, qsizetype from, qsizetype to, QChar also)
{
    QVector<ScriptWord> values;
    ScriptWord word;
    bool quoted = false;
    const auto flush = [&] {
        if (!word.text.isEmpty())
            values.append(word);
        word = ScriptWord();
    };
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = line.text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            word.quoted = true;
            if (word.line == 0) {
                word.line = line.lines.at(i);
                word.column = line.columns.at(i) + 1;
            }
            continue;
        }
        if (!quoted && (c.isSpace() || c == also)) {
            flush();
            continue;
        }
        if (word.line == 0) {
            word.line = line.lines.at(i);
            word.column = line.columns.at(i);
        }
        word.text += c;
    }
    flush();
    return values;
}

// The statements of one piece of a line between braces: "cond: VAR += a b", "include(x.pri)".
void ReadPiece(
    const LogicalLine& line, qsizetype from, qsizetype to, QVector<QmakeStatement>& statements)
{
    const QString piece = line.text.mid(from, to - from);
    QString op;
    const qsizetype opAt = OperatorAt(piece, 0, op);
    if (opAt > 0) {
        // The variable is the last word before the operator; a scope may stand before it.
        QString left = piece.left(opAt).trimmed();
        const qsizetype colon = left.lastIndexOf(QLatin1Char(':'));
        const qsizetype bar = left.lastIndexOf(QLatin1Char('|'));
        left = left.mid(qMax(colon, bar) + 1).trimmed();
        if (left.isEmpty() || left.contains(QLatin1Char(' ')))
            return;
        statements.append(
            { left, op, line.line, SplitValues(line, from + opAt + op.size(), to, QChar()) });
        return;
    }
    // Calls: every "name(...)" of the piece, such as "exists(a.pri): include(a.pri)".
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece.at(i) != QLatin1Char('('))
            continue;
        qsizetype start = i;
        while (start > 0 && IsIdentifier(piece.at(start - 1)))
            --start;
        if (start == i)
            continue;
        int depth = 0;
        qsizetype end = i;
        for (; end < piece.size(); ++end) {
            if (piece.at(end) == QLatin1Char('('))
                ++depth;
            else if (piece.at(end) == QLatin1Char(')') && --depth == 0)
                break;
        }
        statements.append({ piece.mid(start, i - start), QStringLiteral("()"), line.line,
            SplitValues(line, from + i + 1, from + end, QLatin1Char(',')) });
        i = end;
    }
}

} // namespace

QVector<QmakeStatement> ParseQmake(const QString& text)
{
    QVector<QmakeStatement> statements;
    for (const LogicalLine& line : LogicalLines(text)) {
        // Braces open and close scopes, whose conditions are all taken as true: what lies between
        // them is read piece by piece.
        qsizetype start = 0;
        bool quoted = false;
        for (qsizetype i = 0; i <= line.text.size(); ++i) {
            const bool end = i == line.text.size();
            const QChar c = end ? QChar() : line.text.at(i);
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            if (!end && (quoted || (c != QLatin1Char('{') && c != QLatin1Char('}'))))
                continue;
            // What precedes '{' is the scope's condition, not a statement of its own.
            if (c != QLatin1Char('{'))
                ReadPiece(line, start, i, statements);
            start = i + 1;
        }
    }
    return statements;
}

} // namespace Orvanta::Tessary::Tool
