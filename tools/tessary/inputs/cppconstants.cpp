#include "inputs/cppconstants.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1String quotes("\"\"");

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QChar At(QStringView text, qsizetype i)
{
    return i >= 0 && i < text.size() ? text.at(i) : QChar();
}

qsizetype NameEnd(QStringView text, qsizetype i)
{
    while (i < text.size() && IsNameChar(text.at(i)))
        ++i;
    return i;
}

// How many literals a statement's text holds before its end.
qsizetype QuotesIn(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype at = text.indexOf(quotes); at >= 0; at = text.indexOf(quotes, at + 2))
        ++count;
    return count;
}

qsizetype SkipSpace(QStringView text, qsizetype i)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

// What wraps a literal and leaves its text as it is.
bool IsWrapper(QStringView word)
{
    static const QSet<QString> wrappers { QStringLiteral("QStringLiteral"),
        QStringLiteral("QLatin1String"), QStringLiteral("QLatin1StringView"),
        QStringLiteral("QString"), QStringLiteral("QStringView"),
        QStringLiteral("QByteArrayLiteral"), QStringLiteral("QByteArray"), QStringLiteral("tr"),
        QStringLiteral("QUrl") };
    return wrappers.contains(word.toString());
}

// The end of the literal at @p i, wrapped or prefixed as C++ writes one, or -1.
qsizetype LiteralEnd(QStringView text, qsizetype i, qsizetype& quotesAt)
{
    bool wrapped = false;
    if (IsNameStart(At(text, i))) {
        const qsizetype end = NameEnd(text, i);
        const QStringView word = text.mid(i, end - i);
        if (IsWrapper(word) && word != QLatin1String("QUrl")) {
            const qsizetype open = SkipSpace(text, end);
            if (At(text, open) != QLatin1Char('('))
                return -1;
            i = SkipSpace(text, open + 1);
            wrapped = true;
        }
    }
    if (text.mid(i, 2) == QLatin1String("u8"))
        i += 2;
    else if (At(text, i) == QLatin1Char('u') || At(text, i) == QLatin1Char('U')
        || At(text, i) == QLatin1Char('L') || At(text, i) == QLatin1Char('R'))
        ++i;
    if (text.mid(i, 2) != quotes) {
        // Not a prefix after all, but a name that begins so.
        return -1;
    }
    quotesAt = i;
    i += 2;
    if (At(text, i) == QLatin1Char('_'))
        i = NameEnd(text, i);
    if (wrapped) {
        i = SkipSpace(text, i);
        if (At(text, i) != QLatin1Char(')'))
            return -1;
        ++i;
    }
    return i;
}

// The end of the bracketed group that opens at @p i, or -1 when the statement ends inside it.
qsizetype GroupEnd(QStringView text, qsizetype i)
{
    int depth = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char(']')) && --depth == 0)
            return i + 1;
    }
    return -1;
}

// What follows an operand and makes something else of it: a member, a call, an index.
qsizetype PostfixEnd(QStringView text, qsizetype i)
{
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            const qsizetype end = GroupEnd(text, i);
            if (end < 0)
                return -1;
            i = end;
        } else if (c == QLatin1Char('.') && IsNameStart(At(text, i + 1))) {
            i = NameEnd(text, i + 1);
        } else if ((text.mid(i, 2) == QLatin1String("->") || text.mid(i, 2) == QLatin1String("::"))
            && IsNameStart(At(text, i + 2))) {
            i = NameEnd(text, i + 2);
        } else {
            break;
        }
    }
    return i;
}

enum class PieceKind { Literal, Named, Unknown };

struct Piece {
    PieceKind kind = PieceKind::Unknown;
    int literal = -1;
    QString value;
    qsizetype offset = 0;
};

class Joiner {
public:
    Joiner(const QString& statement, const QVector<StatementLiteral>& literals,
        const NamedValues& named, bool python)
        : text(statement)
        , literals(literals)
        , named(named)
        , python(python)
    {
        for (int i = 0; i < literals.size(); ++i)
            literalAt.insert(literals.at(i).offset, i);
    }

    // The end of the piece at @p i, or -1; @p known asks for a literal or a name of one.
    qsizetype Term(qsizetype i, Piece& piece, bool known) const
    {
        piece = Piece();
        piece.offset = i;
        qsizetype quotesAt = -1;
        qsizetype end = LiteralEnd(text, i, quotesAt);
        if (end >= 0) {
            piece.kind = PieceKind::Literal;
            piece.literal = literalAt.value(quotesAt, -1);
            if (piece.literal < 0)
                return -1;
            piece.value = literals.at(piece.literal).content;
        } else if (IsNameStart(At(text, i))) {
            end = NameEnd(text, i);
            const NamedValue* value = named.MayHold(QStringView(text).mid(i, end - i))
                ? named.Find(text.mid(i, end - i))
                : nullptr;
            if (value && value->values.size() == 1) {
                piece.kind = PieceKind::Named;
                piece.value = value->values.constFirst();
            }
        } else if (!known && (At(text, i) == QLatin1Char('(') || At(text, i).isDigit())) {
            end = At(text, i) == QLatin1Char('(') ? GroupEnd(text, i) : NameEnd(text, i);
        } else {
            return -1;
        }
        if (end < 0)
            return -1;
        const qsizetype after = PostfixEnd(text, end);
        if (after < 0)
            return -1;
        if (after > end)
            piece.kind = PieceKind::Unknown;
        if (known && piece.kind == PieceKind::Unknown)
            return -1;
        return after;
    }

    bool Operator(qsizetype& i) const
    {
        const QChar c = At(text, i);
        const QChar next = At(text, i + 1);
        if (c == QLatin1Char('+') && next != QLatin1Char('+') && next != QLatin1Char('=')) {
            ++i;
            return true;
        }
        if (!python && c == QLatin1Char('%') && next != QLatin1Char('=')) {
            ++i;
            return true;
        }
        return false;
    }

    QVector<JoinedName> Run(const QVector<StatementName>& names) const
    {
        QVector<JoinedName> joined;
        const qsizetype size = text.size();
        qsizetype i = 0;
        while (i < size) {
            const QChar c = text.at(i);
            const bool starts
                = (IsNameStart(c) && !IsNameChar(At(text, i - 1))) || c == QLatin1Char('"');
            if (!starts) {
                ++i;
                continue;
            }
            qsizetype back = i - 1;
            while (back >= 0 && text.at(back).isSpace())
                --back;
            const QChar before = At(text, back);
            const bool continues = before == QLatin1Char('+')
                || (!python && before == QLatin1Char('%')) || before == QLatin1Char('.')
                || before == QLatin1Char('>') || before == QLatin1Char(':');
            Piece first;
            const qsizetype end = continues ? -1 : Term(i, first, true);
            if (end < 0) {
                i = IsNameStart(c) ? NameEnd(text, i) : i + 1;
                continue;
            }
            QVector<Piece> pieces { first };
            qsizetype at = end;
            while (at < size) {
                qsizetype next = SkipSpace(text, at);
                Piece piece;
                if (Operator(next)) {
                    next = SkipSpace(text, next);
                    const qsizetype stop = Term(next, piece, false);
                    if (stop < 0)
                        break;
                    pieces.append(piece);
                    at = stop;
                    continue;
                }
                // Literals side by side, or a macro's beside one, are one literal to the compiler.
                const qsizetype stop = Term(next, piece, true);
                if (stop < 0
                    || (piece.kind != PieceKind::Literal
                        && pieces.constLast().kind != PieceKind::Literal))
                    break;
                pieces.append(piece);
                at = stop;
            }
            if (pieces.size() > 1)
                Join(pieces, i, names, joined);
            i = at;
        }
        return joined;
    }

private:
    void Join(const QVector<Piece>& pieces, qsizetype start, const QVector<StatementName>& names,
        QVector<JoinedName>& joined) const
    {
        JoinedName name;
        name.start = start;
        name.complete = true;
        QString whole;
        for (const Piece& piece : pieces) {
            if (piece.kind == PieceKind::Unknown) {
                whole += QStringLiteral("%1");
                name.complete = false;
                continue;
            }
            whole += piece.value;
            if (piece.kind == PieceKind::Literal)
                name.literals.append(piece.literal);
            else
                name.names.append(piece.offset);
        }
        QString rest;
        if (whole.startsWith(QLatin1String("qrc:")))
            rest = whole.mid(4);
        else if (whole.startsWith(QLatin1Char(':')))
            rest = whole.mid(1);
        else
            return;
        if (whole.contains(QLatin1Char('%')) && name.complete)
            name.complete = false;
        if (!rest.startsWith(QLatin1Char('/')))
            rest.prepend(QLatin1Char('/'));
        const bool folder = rest.endsWith(QLatin1Char('/'));
        rest = QDir::cleanPath(rest);
        if (folder && !rest.endsWith(QLatin1Char('/')))
            rest += QLatin1Char('/');
        // Pieces joined into a name with no suffix are as likely text, such as an expected
        // output: icon + "\n".
        if (name.complete && !folder
            && !rest.section(QLatin1Char('/'), -1).contains(QLatin1Char('.')))
            return;
        name.text = QLatin1Char(':') + rest;
        const Piece& first = pieces.constFirst();
        if (first.kind == PieceKind::Literal) {
            name.line = literals.at(first.literal).line;
            name.column = literals.at(first.literal).column;
        } else {
            for (const StatementName& written : names) {
                if (written.offset == first.offset) {
                    name.line = written.line;
                    name.column = written.column;
                }
            }
        }
        if (name.line > 0)
            joined.append(name);
    }

    const QString& text;
    const QVector<StatementLiteral>& literals;
    const NamedValues& named;
    const bool python;
    QHash<qsizetype, int> literalAt;
};

} // namespace

size_t NamedValues::Sketch(QStringView name)
{
    if (name.isEmpty())
        return 0;
    const size_t size = size_t(name.size());
    return (size * 131 + name.front().unicode() * 31 + name.back().unicode() * 7
               + name.at(name.size() / 2).unicode())
        % 4096;
}

void NamedValues::Share(const QHash<QString, QStringList>* defined)
{
    shared = defined;
    if (!shared)
        return;
    for (auto it = shared->cbegin(); it != shared->cend(); ++it)
        held.set(Sketch(it.key()));
}

const NamedValue* NamedValues::Find(const QString& name) const
{
    if (!MayHold(name))
        return nullptr;
    const auto it = named.constFind(name);
    if (it != named.constEnd())
        return &*it;
    if (!shared)
        return nullptr;
    const auto defined = shared->constFind(name);
    if (defined == shared->constEnd() || defined->isEmpty())
        return nullptr;
    borrowed = { *defined, {} };
    return &borrowed;
}

void NamedValues::Define(
    const QString& name, const QStringList& values, const QVector<int>& references)
{
    if (named.size() < 512 || named.contains(name)) {
        named.insert(name, { values, references });
        held.set(Sketch(name));
    }
}

bool NamedValues::OnlyLiterals(QStringView expression, const QVector<StatementLiteral>& literals,
    qsizetype first, QStringList& values) const
{
    static const QSet<QString> words { QStringLiteral("QStringLiteral"),
        QStringLiteral("QLatin1String"), QStringLiteral("QLatin1StringView"),
        QStringLiteral("QString"), QStringLiteral("QStringView"), QStringLiteral("QStringList"),
        QStringLiteral("QUrl"), QStringLiteral("QList"), QStringLiteral("QVector"),
        QStringLiteral("u"), QStringLiteral("u8"), QStringLiteral("U"), QStringLiteral("L"),
        QStringLiteral("R"), QStringLiteral("QByteArrayLiteral"), QStringLiteral("QByteArray"),
        QStringLiteral("std"), QStringLiteral("vector"), QStringLiteral("array"),
        QStringLiteral("initializer_list"), QStringLiteral("const"), QStringLiteral("char"),
        QStringLiteral("auto") };
    qsizetype literal = first;
    qsizetype i = 0;
    const qsizetype size = expression.size();
    while (i < size) {
        const QChar c = expression.at(i);
        if (expression.mid(i, 2) == quotes) {
            if (literal >= literals.size())
                return false;
            values.append(literals.at(literal++).content);
            i += 2;
            if (At(expression, i) == QLatin1Char('_'))
                i = NameEnd(expression, i);
        } else if (IsNameStart(c)) {
            const qsizetype end = NameEnd(expression, i);
            const QString word = expression.mid(i, end - i).toString();
            if (const NamedValue* value = MayHold(word) ? Find(word) : nullptr)
                values += value->values;
            else if (!words.contains(word))
                return false;
            i = end;
        } else if (c.isSpace() || QStringLiteral("{}()[],<>:*&").contains(c)) {
            ++i;
        } else {
            return false;
        }
    }
    return !values.isEmpty() && values.size() <= 64;
}

void NamedValues::Read(const QString& statement, const QVector<StatementLiteral>& literals,
    bool python, int firstReference, int references)
{
    QVector<int> made;
    for (int i = firstReference; i < references; ++i)
        made.append(i);
    const QString list = braced;
    braced.clear();
    // Without literals, a statement matters only where it declares what a braced list follows,
    // or gives one of the names something else.
    if (literals.isEmpty() && named.isEmpty()) {
        qsizetype last = statement.size() - 1;
        while (last >= 0 && statement.at(last).isSpace())
            --last;
        if (last < 0 || !(IsNameChar(statement.at(last)) || statement.at(last) == QLatin1Char('=')))
            return;
    }
    const auto countBefore
        = [&](qsizetype offset) { return QuotesIn(QStringView(statement).left(offset)); };
    // The braced list of "QStringList paths{...}", a statement of its own once the brace opens.
    QStringList values;
    if (!list.isEmpty() && OnlyLiterals(statement, literals, 0, values)) {
        Define(list, values, made);
        return;
    }
    values.clear();
    if (python) {
        static const QRegularExpression assigned(
            QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=(?!=)(.*)$"));
        const QRegularExpressionMatch match = assigned.match(statement);
        if (!match.hasMatch())
            return;
        if (OnlyLiterals(
                match.capturedView(2), literals, countBefore(match.capturedStart(2)), values))
            Define(match.captured(1), values, made);
        else
            named.remove(match.captured(1));
        return;
    }
    static const QRegularExpression added(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(?:<<|\\+=|\\.(?:append|push_back|prepend)"
                       "\\s*\\()(.*)$"));
    QRegularExpressionMatch match = added.match(statement);
    if (match.hasMatch()) {
        const auto known = named.find(match.captured(1));
        if (known == named.end())
            return;
        if (OnlyLiterals(
                match.capturedView(2), literals, countBefore(match.capturedStart(2)), values)) {
            known->values += values;
            known->references += made;
        } else {
            // Something only the run knows joins the list: what it holds is not known here.
            named.erase(known);
        }
        return;
    }
    // A declaration: its type, then its name, then what it is given.
    static const QRegularExpression declared(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_:<>,\\s*&]*?)[\\s*&]+([A-Za-z_][A-Za-z0-9_]*)\\s*"
                       "(?:\\[[^\\]]*\\]\\s*)?(?:(=|\\(|\\{)(.*))?$"));
    static const QRegularExpression statementWord(
        QStringLiteral("^\\s*(return|throw|case|else|goto|emit|Q_EMIT|delete|new|co_return|"
                       "co_yield|using|typedef|if|while|for|switch|do|class|struct|namespace|enum|"
                       "public|private|protected)\\b"));
    match = declared.match(statement);
    if (!match.hasMatch() || statementWord.match(statement).hasMatch())
        return;
    const QString name = match.captured(2);
    if (match.capturedStart(3) < 0) {
        braced = name;
        // An empty list, that statements after it fill: QStringList paths; paths << ":/a";
        static const QRegularExpression listType(QStringLiteral(
            "\\b(QStringList|QList\\s*<\\s*QString\\s*>|QVector\\s*<\\s*QString\\s*>)\\s*$"));
        if (listType.match(match.capturedView(1)).hasMatch())
            Define(name, QStringList(), made);
        else
            named.remove(name);
        return;
    }
    QStringView given = match.capturedView(4);
    if (OnlyLiterals(given, literals, countBefore(match.capturedStart(4)), values))
        Define(name, values, made);
    else
        named.remove(name);
}

bool DefinedLiteral(const QString& directive, QString& name, QString& value, qsizetype& offset)
{
    static const QRegularExpression define(QStringLiteral(
        "^#\\s*define\\s+([A-Za-z_][A-Za-z0-9_]*)[ \\t]+"
        "(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|QUrl)\\s*\\(\\s*)?"
        "(?:u8|u|U|L)?\"((?:[^\"\\\\\\n]|\\\\.)*)\"(?:_[A-Za-z0-9_]+)?\\s*\\)?\\s*"
        "(?://[^\\n]*|/\\*.*)?$"));
    const QRegularExpressionMatch match = define.match(directive.trimmed());
    if (!match.hasMatch())
        return false;
    name = match.captured(1);
    value.clear();
    const QString written = match.captured(2);
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written.at(i) == QLatin1Char('\\') && i + 1 < written.size())
            ++i;
        value += written.at(i);
    }
    offset = directive.indexOf(QLatin1Char('"'), directive.indexOf(name) + name.size()) + 1;
    return true;
}

void AddDefinedLiterals(const QString& text, QHash<QString, QStringList>& defines)
{
    if (!text.contains(QLatin1String("define")))
        return;
    static const QRegularExpression line(
        QStringLiteral(
            "^[ \\t]*#[ \\t]*define[ \\t]+[A-Za-z_][A-Za-z0-9_]*[ \\t][^\\n]*\"[^\\n]*$"),
        QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator it = line.globalMatch(text);
    while (it.hasNext() && defines.size() < 4096) {
        QString name;
        QString value;
        qsizetype offset = 0;
        if (!DefinedLiteral(it.next().captured(), name, value, offset))
            continue;
        const auto known = defines.constFind(name);
        if (known == defines.constEnd())
            defines.insert(name, { value });
        else if (*known != QStringList { value })
            defines.insert(name, QStringList());
    }
}

QVector<JoinedName> JoinedNames(const QString& statement, const QVector<StatementLiteral>& literals,
    const QVector<StatementName>& names, const NamedValues& named, bool python)
{
    if (literals.isEmpty() && named.IsEmpty())
        return {};
    return Joiner(statement, literals, named, python).Run(names);
}

QVector<Argument> CallArguments(const QString& statement, const QString& function)
{
    QVector<Argument> arguments;
    const QRegularExpression call(
        QStringLiteral("\\b%1\\s*\\(").arg(QRegularExpression::escape(function)));
    const QRegularExpressionMatch match = call.match(statement);
    if (!match.hasMatch())
        return arguments;
    const QStringView text(statement);
    qsizetype start = match.capturedEnd();
    int depth = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++depth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'))
            && depth > 0)
            --depth;
        else if (depth == 0 && (c == QLatin1Char(',') || c == QLatin1Char(')'))) {
            arguments.append({ text.mid(start, i - start), QuotesIn(text.left(start)) });
            start = i + 1;
            if (c == QLatin1Char(')'))
                return arguments;
        }
    }
    arguments.append({ text.mid(start), QuotesIn(text.left(start)) });
    return arguments;
}

} // namespace Orvanta::Tessary::Tool
