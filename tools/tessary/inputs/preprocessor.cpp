#include "inputs/preprocessor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool {

namespace {

constexpr int maxDepth = 16; // of nested includes, and of macros expanded into others
constexpr qint64 maxHeaderBytes = 8 << 20;
constexpr int maxHeaders = 100000;

// What the platform's compiler and Qt's qsystemdetection.h define for each profile.
QSet<QString> PlatformDefines(Platform platform)
{
    switch (platform) {
    case Platform::Windows:
        return { QStringLiteral("Q_OS_WIN"), QStringLiteral("Q_OS_WIN32"),
            QStringLiteral("Q_OS_WIN64"), QStringLiteral("Q_OS_WINDOWS"), QStringLiteral("_WIN32"),
            QStringLiteral("_WIN64"), QStringLiteral("WIN32") };
    case Platform::MacOS:
    case Platform::IOS: {
        QSet<QString> names { QStringLiteral("Q_OS_DARWIN"), QStringLiteral("Q_OS_DARWIN64"),
            QStringLiteral("Q_OS_BSD4"), QStringLiteral("Q_OS_MAC"), QStringLiteral("Q_OS_MAC64"),
            QStringLiteral("Q_OS_UNIX"), QStringLiteral("__APPLE__"), QStringLiteral("__MACH__") };
        if (platform == Platform::IOS)
            names << QStringLiteral("Q_OS_IOS");
        else
            names << QStringLiteral("Q_OS_MACOS") << QStringLiteral("Q_OS_MACX")
                  << QStringLiteral("Q_OS_OSX");
        return names;
    }
    case Platform::Android:
        return { QStringLiteral("Q_OS_ANDROID"), QStringLiteral("Q_OS_LINUX"),
            QStringLiteral("Q_OS_UNIX"), QStringLiteral("__ANDROID__"), QStringLiteral("ANDROID"),
            QStringLiteral("__linux__"), QStringLiteral("__linux"), QStringLiteral("__unix__"),
            QStringLiteral("__unix") };
    case Platform::Linux:
        break;
    }
    return { QStringLiteral("Q_OS_LINUX"), QStringLiteral("Q_OS_UNIX"), QStringLiteral("__linux__"),
        QStringLiteral("__linux"), QStringLiteral("__gnu_linux__"), QStringLiteral("__unix__"),
        QStringLiteral("__unix") };
}

// The macros that some compilers of a platform define and others do not, or that only a GNU
// dialect defines; elsewhere the platform leaves them undefined.
bool MaybeOn(const QString& name, Platform platform)
{
    static const QSet<QString> windows { QStringLiteral("_MSC_VER"), QStringLiteral("Q_CC_MSVC"),
        QStringLiteral("__MINGW32__"), QStringLiteral("__MINGW64__"), QStringLiteral("Q_CC_MINGW"),
        QStringLiteral("__WIN32__") };
    static const QSet<QString> gnu { QStringLiteral("linux"), QStringLiteral("unix") };
    if (platform == Platform::Windows)
        return windows.contains(name);
    if (platform == Platform::Linux || platform == Platform::Android)
        return gnu.contains(name);
    return false;
}

// The names whose definition the platform decides, whichever it is.
bool PlatformFamily(const QString& name)
{
    static const QSet<QString> names = [] {
        QSet<QString> all { QStringLiteral("__FreeBSD__"), QStringLiteral("__NetBSD__"),
            QStringLiteral("__OpenBSD__"), QStringLiteral("__DragonFly__"),
            QStringLiteral("__HAIKU__"), QStringLiteral("__EMSCRIPTEN__"),
            QStringLiteral("__CYGWIN__"), QStringLiteral("__QNX__"), QStringLiteral("linux"),
            QStringLiteral("unix"), QStringLiteral("_MSC_VER"), QStringLiteral("Q_CC_MSVC"),
            QStringLiteral("__MINGW32__"), QStringLiteral("__MINGW64__"),
            QStringLiteral("Q_CC_MINGW"), QStringLiteral("__WIN32__") };
        for (const Platform platform : { Platform::Linux, Platform::Windows, Platform::MacOS,
                 Platform::Android, Platform::IOS })
            all.unite(PlatformDefines(platform));
        return all;
    }();
    return name.startsWith(QLatin1String("Q_OS_")) || names.contains(name);
}

bool IsQtVersion(const QString& name)
{
    return name == QLatin1String("QT_VERSION") || name == QLatin1String("QT_VERSION_MAJOR")
        || name == QLatin1String("QT_VERSION_MINOR") || name == QLatin1String("QT_VERSION_PATCH")
        || name == QLatin1String("QT_VERSION_CHECK");
}

struct Token {
    enum Kind { Number, Name, Op, Other } kind = Other;
    QString text;
    qint64 number = 0;
    bool known = false; // a number that is read
};

// An integer literal as the preprocessor reads it: 10, 0x1F, 017, 0b11, 1'000, 5u, 6ULL.
bool ParseNumber(QString text, qint64& value)
{
    text.remove(QLatin1Char('\''));
    // No digit of any base is a 'u' or an 'l'.
    while (text.endsWith(QLatin1Char('u'), Qt::CaseInsensitive)
        || text.endsWith(QLatin1Char('l'), Qt::CaseInsensitive))
        text.chop(1);
    bool ok = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0b"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 2);
    else if (text.size() > 1 && text.startsWith(QLatin1Char('0')))
        value = text.mid(1).toLongLong(&ok, 8);
    else
        value = text.toLongLong(&ok, 10);
    return ok;
}

QVector<Token> Tokenize(const QString& text)
{
    static const QStringList pairs { QStringLiteral("||"), QStringLiteral("&&"),
        QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<="), QStringLiteral(">="),
        QStringLiteral("<<"), QStringLiteral(">>") };
    QVector<Token> tokens;
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size && tokens.size() < 4096) {
        const QChar c = text.at(at);
        if (c.isSpace()) {
            ++at;
            continue;
        }
        Token token;
        const qsizetype start = at;
        if (c.isLetter() || c == QLatin1Char('_')) {
            while (at < size && (text.at(at).isLetterOrNumber() || text.at(at) == QLatin1Char('_')))
                ++at;
            token.kind = Token::Name;
        } else if (c.isDigit()) {
            while (at < size
                && (text.at(at).isLetterOrNumber() || text.at(at) == QLatin1Char('_')
                    || text.at(at) == QLatin1Char('\'') || text.at(at) == QLatin1Char('.')))
                ++at;
            token.kind = Token::Number;
            token.known = ParseNumber(text.mid(start, at - start), token.number);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A character or a string: no value that is worth reading here.
            ++at;
            while (at < size && text.at(at) != c)
                at += text.at(at) == QLatin1Char('\\') ? 2 : 1;
            ++at;
            token.kind = Token::Number;
        } else {
            at += pairs.contains(text.mid(at, 2)) ? 2 : 1;
            token.kind = Token::Op;
        }
        token.text = text.mid(start, qMin(at, size) - start);
        tokens.append(token);
    }
    return tokens;
}

} // namespace

bool ParseDefinition(const QString& item, BuildDefinition& definition)
{
    QString text = item.trimmed();
    if (text.startsWith(QLatin1String("-D")) || text.startsWith(QLatin1String("/D")))
        text = text.mid(2);
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(\\([^)]*\\))?(?:=(.*))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    definition.name = match.captured(1);
    definition.value = match.capturedStart(3) >= 0 ? match.captured(3) : QStringLiteral("1");
    definition.valueKnown = !match.hasCaptured(2) || match.captured(2).isEmpty();
    return true;
}

QString PlatformName(Platform platform)
{
    switch (platform) {
    case Platform::Windows:
        return QStringLiteral("windows");
    case Platform::MacOS:
        return QStringLiteral("macos");
    case Platform::Android:
        return QStringLiteral("android");
    case Platform::IOS:
        return QStringLiteral("ios");
    case Platform::Linux:
        break;
    }
    return QStringLiteral("linux");
}

void DirectivesOf(const QString& text, QStringList& directives, QVector<bool>& adjacent)
{
    const qsizetype size = text.size();
    qsizetype at = 0;
    bool code = false; // code stands since the last directive
    bool lineStart = true;
    while (at < size) {
        const QChar c = text.at(at);
        const QChar next = at + 1 < size ? text.at(at + 1) : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
            at = end < 0 ? size : end + 2;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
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
    return std::any_of(roots.cbegin(), roots.cend(), [&](const QString& root) {
        return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
    });
}

const ProjectHeaders::Header* ProjectHeaders::Find(const QString& from, const QString& name)
{
    const QString folder = QFileInfo(from).absolutePath();
    const QString key = folder + QLatin1Char('\n') + name;
    auto it = resolved.constFind(key);
    if (it == resolved.constEnd()) {
        QString found;
        if (!QDir::isAbsolutePath(name)) {
            for (const QString& base : QStringList { folder } + includeFolders) {
                const QFileInfo info(QDir(base).absoluteFilePath(name));
                if (!info.isFile())
                    continue;
                const QString canonical = info.canonicalFilePath();
                if (Inside(canonical))
                    found = canonical;
                break;
            }
        }
        it = resolved.insert(key, found);
    }
    return it->isEmpty() ? nullptr : Read(*it);
}

const ProjectHeaders::Header* ProjectHeaders::Read(const QString& path)
{
    const auto it = headers.constFind(path);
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
    headers.insert(path, header);
    if (!header)
        return nullptr;
    static const QRegularExpression defines(QStringLiteral("^#\\s*(define|undef)\\s+(\\w+)"));
    static const QRegularExpression includes(QStringLiteral("^#\\s*include\\s*\"([^\"]+)\""));
    static const QRegularExpression guard(QStringLiteral("^#\\s*ifndef\\s+(\\w+)"));
    for (qsizetype i = 0; i < header->directives.size() && !header->defines; ++i) {
        const QString& line = header->directives.at(i);
        const QRegularExpressionMatch define = defines.match(line);
        if (define.hasMatch()) {
            // Its include guard is no macro that code asks about.
            const QRegularExpressionMatch guarding
                = i > 0 ? guard.match(header->directives.at(i - 1)) : QRegularExpressionMatch();
            header->defines = !guarding.hasMatch() || guarding.captured(1) != define.captured(2);
            continue;
        }
        const QRegularExpressionMatch include = includes.match(line);
        if (include.hasMatch()) {
            const Header* included = Find(path, include.captured(1));
            header->defines = included && included->defines;
        }
    }
    return header.get();
}

// One #if condition, read as the preprocessor reads it, with what decides it.
class Preprocessor::Evaluation {
public:
    Evaluation(const Preprocessor& preprocessor, const QVector<Token>& tokens,
        QSet<QString>& expanding, int depth)
        : preprocessor(preprocessor)
        , tokens(tokens)
        , expanding(expanding)
        , depth(depth)
    {
    }

    static Live Truth(const Value& value)
    {
        if (!value.known)
            return Live::Unknown;
        if (value.low == 0 && value.high == 0)
            return Live::No;
        return value.low > 0 || value.high < 0 ? Live::Yes : Live::Unknown;
    }

    Value Run()
    {
        Value value = Conditional();
        if (at != tokens.size())
            return Value();
        return value;
    }

private:
    const Preprocessor& preprocessor;
    const QVector<Token>& tokens;
    QSet<QString>& expanding;
    const int depth;
    qsizetype at = 0;

    bool Is(const char* op) const
    {
        return at < tokens.size() && tokens.at(at).kind == Token::Op
            && tokens.at(at).text == QLatin1String(op);
    }
    bool Take(const char* op)
    {
        if (!Is(op))
            return false;
        ++at;
        return true;
    }

    static Value Exact(qint64 number, const Why& why)
    {
        Value value;
        value.known = true;
        value.low = value.high = number;
        value.why = why;
        return value;
    }
    // What decides a result that every part of decides: the part that a platform or the project
    // could change. Where any part alone decides, the one that holds for every build.
    static Why Needed(const Why& a, const Why& b)
    {
        const auto rank = [](Source source) {
            return source == Source::Platform ? 2 : source == Source::Project ? 1 : 0;
        };
        return rank(b.source) > rank(a.source) ? b : a;
    }
    static Why Enough(const Why& a, const Why& b)
    {
        const auto rank = [](Source source) {
            return source == Source::Fixed ? 2 : source == Source::Project ? 1 : 0;
        };
        return rank(b.source) > rank(a.source) ? b : a;
    }

    Value Conditional()
    {
        const Value condition = Or();
        if (!Take("?"))
            return condition;
        const Value yes = Conditional();
        if (!Take(":"))
            return Value();
        const Value no = Conditional();
        const Live truth = Truth(condition);
        if (truth == Live::Unknown)
            return Value();
        Value chosen = truth == Live::Yes ? yes : no;
        chosen.why = Needed(condition.why, chosen.why);
        return chosen;
    }

    Value Logical(bool isOr)
    {
        Value left = isOr ? Logical(false) : Binary(0);
        while (Take(isOr ? "||" : "&&")) {
            const Value right = isOr ? Logical(false) : Binary(0);
            const Live l = Truth(left);
            const Live r = Truth(right);
            const Live deciding = isOr ? Live::Yes : Live::No;
            if (l == deciding || r == deciding) {
                const Why why = l == deciding && r == deciding ? Enough(left.why, right.why)
                    : l == deciding                            ? left.why
                                                               : right.why;
                left = Exact(isOr ? 1 : 0, why);
            } else if (l == Live::Unknown || r == Live::Unknown) {
                left = Value();
            } else {
                left = Exact(isOr ? 0 : 1, Needed(left.why, right.why));
            }
        }
        return left;
    }
    Value Or() { return Logical(true); }

    // The binary operators from "|" down to "*", loosest first.
    Value Binary(int level)
    {
        static const QVector<QStringList> levels { { QStringLiteral("|") }, { QStringLiteral("^") },
            { QStringLiteral("&") }, { QStringLiteral("=="), QStringLiteral("!=") },
            { QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
                QStringLiteral(">=") },
            { QStringLiteral("<<"), QStringLiteral(">>") },
            { QStringLiteral("+"), QStringLiteral("-") },
            { QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("%") } };
        if (level >= levels.size())
            return Unary();
        Value left = Binary(level + 1);
        while (at < tokens.size() && tokens.at(at).kind == Token::Op
            && levels.at(level).contains(tokens.at(at).text)) {
            const QString op = tokens.at(at++).text;
            const Value right = Binary(level + 1);
            left = Apply(op, left, right);
        }
        return left;
    }

    static Value Apply(const QString& op, const Value& a, const Value& b)
    {
        if (!a.known || !b.known)
            return Value();
        const Why why = Needed(a.why, b.why);
        // A comparison holds or fails over the whole of a range, or is not decided.
        const auto decided = [&](bool always, bool never) {
            return always ? Exact(1, why) : never ? Exact(0, why) : Value();
        };
        if (op == QLatin1String("<"))
            return decided(a.high < b.low, a.low >= b.high);
        if (op == QLatin1String("<="))
            return decided(a.high <= b.low, a.low > b.high);
        if (op == QLatin1String(">"))
            return decided(a.low > b.high, a.high <= b.low);
        if (op == QLatin1String(">="))
            return decided(a.low >= b.high, a.high < b.low);
        const bool exact = a.low == a.high && b.low == b.high;
        if (op == QLatin1String("=="))
            return decided(exact && a.low == b.low, a.high < b.low || b.high < a.low);
        if (op == QLatin1String("!="))
            return decided(a.high < b.low || b.high < a.low, exact && a.low == b.low);
        if (!exact)
            return Value();
        const qint64 x = a.low;
        const qint64 y = b.low;
        if (op == QLatin1String("|"))
            return Exact(x | y, why);
        if (op == QLatin1String("^"))
            return Exact(x ^ y, why);
        if (op == QLatin1String("&"))
            return Exact(x & y, why);
        if (op == QLatin1String("<<"))
            return y >= 0 && y < 63 ? Exact(x << y, why) : Value();
        if (op == QLatin1String(">>"))
            return y >= 0 && y < 63 ? Exact(x >> y, why) : Value();
        if (op == QLatin1String("+"))
            return Exact(x + y, why);
        if (op == QLatin1String("-"))
            return Exact(x - y, why);
        if (op == QLatin1String("*"))
            return Exact(x * y, why);
        if (y == 0)
            return Value();
        return Exact(op == QLatin1String("/") ? x / y : x % y, why);
    }

    Value Unary()
    {
        if (Take("!")) {
            Value inner = Unary();
            const Live truth = Truth(inner);
            return truth == Live::Unknown ? Value() : Exact(truth == Live::Yes ? 0 : 1, inner.why);
        }
        if (Take("-")) {
            Value inner = Unary();
            return inner.known ? Value { true, -inner.high, -inner.low, inner.why } : Value();
        }
        if (Take("~")) {
            Value inner = Unary();
            return inner.known && inner.low == inner.high ? Exact(~inner.low, inner.why) : Value();
        }
        if (Take("+"))
            return Unary();
        return Primary();
    }

    // Skips a call's arguments, up to its closing parenthesis.
    void SkipArguments()
    {
        if (!Take("("))
            return;
        for (int open = 1; at < tokens.size() && open > 0; ++at) {
            if (tokens.at(at).kind == Token::Op && tokens.at(at).text == QLatin1String("("))
                ++open;
            else if (tokens.at(at).kind == Token::Op && tokens.at(at).text == QLatin1String(")"))
                --open;
        }
    }

    Value Primary()
    {
        if (at >= tokens.size())
            return Value();
        const Token& token = tokens.at(at++);
        if (token.kind == Token::Number)
            return token.known ? Exact(token.number, Why()) : Value();
        if (token.kind == Token::Op) {
            if (token.text != QLatin1String("("))
                return Value();
            const Value inner = Conditional();
            return Take(")") ? inner : Value();
        }
        if (token.kind != Token::Name)
            return Value();
        const QString& name = token.text;
        if (name == QLatin1String("defined")) {
            const bool parenthesized = Take("(");
            if (at >= tokens.size() || tokens.at(at).kind != Token::Name)
                return Value();
            const QString asked = tokens.at(at++).text;
            if (parenthesized && !Take(")"))
                return Value();
            if (IsQtVersion(asked))
                return Exact(1, Why());
            const Macro macro = preprocessor.Lookup(asked);
            if (macro.state == Macro::State::Unknown)
                return Value();
            const bool defined = macro.state == Macro::State::Defined;
            return Exact(defined ? 1 : 0,
                macro.platform ? Why { Source::Platform, QString() }
                               : Why { Source::Project,
                                   asked
                                       + (defined ? QStringLiteral(" is defined")
                                                  : QStringLiteral(" is not defined")) });
        }
        if (name == QLatin1String("true") || name == QLatin1String("false"))
            return Exact(name == QLatin1String("true") ? 1 : 0, Why());
        if (name == QLatin1String("QT_VERSION_CHECK")) {
            if (!Take("("))
                return Value();
            qint64 parts[3] = { 0, 0, 0 };
            bool known = true;
            for (int i = 0; i < 3; ++i) {
                const Value part = Conditional();
                known = known && part.known && part.low == part.high;
                parts[i] = part.low;
                if (i < 2 && !Take(","))
                    return Value();
            }
            if (!Take(")") || !known)
                return Value();
            return Exact((parts[0] << 16) | (parts[1] << 8) | parts[2], Why());
        }
        if (IsQtVersion(name))
            return QtVersion(name);
        const Macro macro = preprocessor.Lookup(name);
        const bool call = Is("(");
        if (macro.state == Macro::State::Unknown || macro.function || call) {
            SkipArguments();
            return Value();
        }
        if (macro.platform)
            return Exact(
                macro.state == Macro::State::Defined ? 1 : 0, Why { Source::Platform, QString() });
        if (macro.state == Macro::State::Undefined)
            return Exact(0, Why { Source::Project, name + QStringLiteral(" is not defined") });
        if (!macro.valueKnown || expanding.contains(name) || depth >= maxDepth)
            return Value();
        // Its value is what its body is worth, as the code would see it expanded.
        const QVector<Token> body = Tokenize(macro.body);
        if (body.isEmpty())
            return Value();
        expanding.insert(name);
        Value value = Evaluation(preprocessor, body, expanding, depth + 1).Run();
        expanding.remove(name);
        if (value.known && value.why.source != Source::Platform) {
            const QString shown = macro.body.simplified();
            value.why = { Source::Project,
                shown.size() <= 32 ? name + QStringLiteral(" is ") + shown
                                   : name + QStringLiteral(" is defined") };
        }
        return value;
    }

    Value QtVersion(const QString& name) const
    {
        const int major = preprocessor.qtMajor;
        Value value;
        value.known = true;
        if (name == QLatin1String("QT_VERSION")) {
            value.low = major > 0 ? qint64(major) << 16 : QT_VERSION;
            value.high = major > 0 ? value.low | 0xFFFF : QT_VERSION;
        } else if (name == QLatin1String("QT_VERSION_MAJOR")) {
            value.low = value.high = major > 0 ? major : QT_VERSION_MAJOR;
        } else if (major == 0) {
            value.low = value.high
                = name == QLatin1String("QT_VERSION_MINOR") ? QT_VERSION_MINOR : QT_VERSION_PATCH;
        } else {
            return Value();
        }
        return value;
    }
};

Preprocessor::Preprocessor(const QString& file, int qtMajor, Platform platform,
    const QVector<BuildDefinition>& defined, ProjectHeaders* headers)
    : file(file)
    , qtMajor(qtMajor)
    , platform(platform)
    , headers(headers)
{
    for (const BuildDefinition& definition : defined) {
        Macro macro;
        macro.state = definition.sure ? Macro::State::Defined : Macro::State::Unknown;
        macro.body = definition.value;
        macro.valueKnown = definition.valueKnown;
        macros.insert(definition.name, macro);
    }
}

Preprocessor::Macro Preprocessor::Lookup(const QString& name) const
{
    const auto it = macros.constFind(name);
    if (it != macros.constEnd())
        return *it;
    Macro macro;
    if (!PlatformFamily(name) || MaybeOn(name, platform))
        return macro;
    static const QVector<QSet<QString>> defines = [] {
        QVector<QSet<QString>> all;
        for (const Platform platform : { Platform::Linux, Platform::Windows, Platform::MacOS,
                 Platform::Android, Platform::IOS })
            all.append(PlatformDefines(platform));
        return all;
    }();
    macro.platform = true;
    macro.state = defines.at(int(platform)).contains(name) ? Macro::State::Defined
                                                           : Macro::State::Undefined;
    macro.body = QStringLiteral("1");
    return macro;
}

Preprocessor::Live Preprocessor::Decide(const QString& condition, Why& why) const
{
    QSet<QString> expanding;
    const QVector<Token> tokens = Tokenize(condition);
    const Value value = Evaluation(*this, tokens, expanding, 0).Run();
    why = value.why;
    return Evaluation::Truth(value);
}

Preprocessor::Live Preprocessor::Compiled() const
{
    Live live = Live::Yes;
    for (const Block& block : blocks) {
        if (block.branch == Live::No)
            return Live::No;
        if (block.branch == Live::Unknown)
            live = Live::Unknown;
    }
    return live;
}

QString Preprocessor::Off() const
{
    const Block* first = nullptr;
    for (const Block& block : blocks) {
        if (block.branch != Live::No)
            continue;
        // Left out of every build, whichever branch it would be compiled in elsewhere.
        if (block.branchWhy.source == Source::Fixed)
            return QString();
        if (!first)
            first = &block;
    }
    if (!first)
        return QString();
    return first->branchWhy.source == Source::Platform
        ? QStringLiteral("off on ") + PlatformName(platform)
        : QStringLiteral("off: ") + first->branchWhy.fact;
}

void Preprocessor::Directive(const QString& line, QStringView after)
{
    static const QRegularExpression directive(QStringLiteral("^#\\s*([A-Za-z_]+)\\b(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = directive.match(line.trimmed());
    if (!match.hasMatch())
        return;
    const QString name = match.captured(1);
    const QString rest = match.captured(2).trimmed();
    if (name == QLatin1String("define") || name == QLatin1String("undef")
        || name == QLatin1String("include")) {
        if (Compiled() != Live::No && pending.size() < 4096)
            pending.append({ name, rest });
        return;
    }
    Flush();
    Run(name, rest, after, file, 0);
}

void Preprocessor::Flush()
{
    const QVector<Pending> queued = std::exchange(pending, {});
    for (const Pending& directive : queued)
        Run(directive.name, directive.rest, QStringView(), file, 0);
}

void Preprocessor::Run(
    const QString& name, const QString& rest, QStringView after, const QString& from, int depth)
{
    if (name == QLatin1String("define") || name == QLatin1String("undef")) {
        const Live live = Compiled();
        if (live == Live::No)
            return;
        if (name == QLatin1String("define")) {
            Define(rest, live == Live::Yes);
            return;
        }
        static const QRegularExpression word(QStringLiteral("^\\w+"));
        const QString undefined = word.match(rest).captured(0);
        if (undefined.isEmpty())
            return;
        Macro macro;
        if (live == Live::Yes)
            macro.state = Macro::State::Undefined;
        macros.insert(undefined, macro);
        return;
    }
    if (name == QLatin1String("include")) {
        static const QRegularExpression quoted(QStringLiteral("^\"([^\"]+)\""));
        const QRegularExpressionMatch match = quoted.match(rest);
        if (match.hasMatch() && Compiled() != Live::No)
            Include(from, match.captured(1), depth + 1);
        return;
    }
    Conditional(name, rest, after);
}

void Preprocessor::Define(const QString& rest, bool sure)
{
    static const QRegularExpression form(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(\\()?(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(rest);
    if (!match.hasMatch() || macros.size() >= 65536)
        return;
    Macro macro;
    macro.state = sure ? Macro::State::Defined : Macro::State::Unknown;
    macro.function = match.hasCaptured(2) && !match.captured(2).isEmpty();
    macro.body = match.captured(3).trimmed();
    macros.insert(match.captured(1), macro);
}

void Preprocessor::Include(const QString& from, const QString& name, int depth)
{
    if (!headers || depth > maxDepth)
        return;
    const ProjectHeaders::Header* header = headers->Find(from, name);
    if (!header || !header->defines || included.contains(header->path))
        return;
    included.insert(header->path);
    // What the header leaves open or closes too often stays its own.
    const QVector<Block> outer = blocks;
    const qsizetype count = header->directives.size();
    static const QRegularExpression directive(QStringLiteral("^#\\s*([A-Za-z_]+)\\b(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    for (qsizetype i = 0; i < count; ++i) {
        const QRegularExpressionMatch match = directive.match(header->directives.at(i));
        if (!match.hasMatch())
            continue;
        const QString next
            = header->adjacent.at(i) && i + 1 < count ? header->directives.at(i + 1) : QString();
        if (match.captured(1) == QLatin1String("endif") && blocks.size() <= outer.size())
            continue;
        Run(match.captured(1), match.captured(2).trimmed(), next, header->path, depth);
    }
    blocks = outer;
}

void Preprocessor::Conditional(const QString& name, const QString& condition, QStringView after)
{
    if (name == QLatin1String("endif")) {
        if (!blocks.isEmpty())
            blocks.removeLast();
        return;
    }
    static const QRegularExpression word(QStringLiteral("^\\w+"));
    const auto defined = [&](bool negated) {
        const QString macro = word.match(condition).captured(0);
        return macro.isEmpty()
            ? QString()
            : (negated ? QStringLiteral("!defined(") : QStringLiteral("defined(")) + macro
                + QLatin1Char(')');
    };
    const bool opens = name == QLatin1String("if") || name == QLatin1String("ifdef")
        || name == QLatin1String("ifndef");
    const bool continues = name == QLatin1String("elif") || name == QLatin1String("elifdef")
        || name == QLatin1String("elifndef") || name == QLatin1String("else");
    if (!opens && !continues)
        return;
    Why why;
    Live holds = Live::Yes;
    if (name == QLatin1String("if") || name == QLatin1String("elif")) {
        holds = Decide(condition, why);
    } else if (name == QLatin1String("ifdef") || name == QLatin1String("elifdef")) {
        holds = Decide(defined(false), why);
    } else if (name != QLatin1String("else")) {
        // An include guard, "#ifndef X" with "#define X" next, always holds the first time.
        static const QRegularExpression define(QStringLiteral("^\\s*#\\s*define\\s+(\\w+)"));
        const QString guard = word.match(condition).captured(0);
        const QRegularExpressionMatch next = define.match(after.left(512).toString());
        if (name == QLatin1String("ifndef") && next.hasMatch() && next.captured(1) == guard
            && Lookup(guard).state != Macro::State::Defined)
            holds = Live::Yes;
        else
            holds = Decide(defined(true), why);
    }
    if (opens) {
        Block block;
        block.branch = holds;
        block.branchWhy = why;
        block.anyYes = holds == Live::Yes;
        block.yesWhy = why;
        block.anyUnknown = holds == Live::Unknown;
        if (blocks.size() < 256)
            blocks.append(block);
        return;
    }
    if (blocks.isEmpty())
        return;
    Block& block = blocks.last();
    Live branch = holds;
    Why branchWhy = why;
    if (block.anyYes) {
        branch = Live::No;
        branchWhy = block.yesWhy;
    } else if (block.anyUnknown && branch == Live::Yes) {
        branch = Live::Unknown;
    }
    block.branch = branch;
    block.branchWhy = branchWhy;
    // A condition that holds ends the block here, whether or not an earlier one did.
    if (!block.anyYes && holds == Live::Yes) {
        block.anyYes = true;
        block.yesWhy = why;
    }
    block.anyUnknown = block.anyUnknown || branch == Live::Unknown;
}

} // namespace Orvanta::Tessary::Tool
