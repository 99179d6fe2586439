#include "gather/scan/qmldir.h"

namespace Orvanta::Tessary::Tool::Scan {

namespace {

struct Token {
    QStringView text;
    qsizetype offset = 0;
};

// No command takes more than four tokens, so a line with more is malformed whatever it starts
// with, and its tokens need not be kept.
constexpr int maxTokens = 4;

struct Line {
    Token tokens[maxTokens];
    int count = 0;
    bool overlong = false;

    QStringView At(int index) const { return tokens[index].text; }
};

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

// A '#' that opens a token ends the line: no file or module name starts with it, and a comment
// after an entry must not turn the entry into a malformed one.
Line Tokenize(QStringView text, qsizetype begin, qsizetype end)
{
    Line line;
    qsizetype at = begin;
    while (at < end) {
        while (at < end && IsBlank(text.at(at)))
            ++at;
        if (at == end || text.at(at) == QLatin1Char('#'))
            break;
        const qsizetype start = at;
        while (at < end && !IsBlank(text.at(at)))
            ++at;
        if (line.count == maxTokens) {
            line.overlong = true;
            break;
        }
        line.tokens[line.count++] = { text.mid(start, at - start), start };
    }
    return line;
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "2" or "2.15", as the engine reads a version; anything else makes the entry malformed.
bool IsVersion(QStringView token)
{
    qsizetype at = 0;
    const qsizetype size = token.size();
    const auto digits = [&]() {
        const qsizetype start = at;
        while (at < size && IsDigit(token.at(at)))
            ++at;
        return at > start;
    };
    if (!digits())
        return false;
    if (at == size)
        return true;
    if (token.at(at) != QLatin1Char('.'))
        return false;
    ++at;
    return digits() && at == size;
}

bool IsScriptFile(QStringView file)
{
    return file.endsWith(QLatin1String(".js")) || file.endsWith(QLatin1String(".mjs"));
}

Reference Make(Kind kind, const Token& value)
{
    Reference reference;
    reference.kind = kind;
    reference.certainty = Certainty::Certain;
    reference.value = value.text.toString();
    reference.offset = value.offset;
    return reference;
}

// [optional|default] import A.B [version|auto], and depends A.B [version|auto]; first is the index
// of the module's token. Qt 6 writes "depends A.B auto" though only import documents "auto".
void AddDependency(const Line& line, int first, References& references)
{
    const int extra = line.count - first;
    if (extra < 1 || extra > 2)
        return;
    QStringView version;
    if (extra == 2) {
        version = line.At(first + 1);
        if (!IsVersion(version) && version != QLatin1String("auto"))
            return;
    }
    Reference reference = Make(Kind::QmldirDepends, line.tokens[first]);
    reference.version = version.toString();
    references.append(reference);
}

// [singleton|internal] Name [version] file; first is the index of the name's token.
void AddEntry(const Line& line, int first, bool singleton, bool internal, References& references)
{
    const int extra = line.count - first;
    QStringView version;
    if (extra == 3) {
        version = line.At(first + 1);
        if (!IsVersion(version))
            return;
    } else if (extra != 2) {
        return;
    } else if (!singleton && !internal && !line.At(first + 1).endsWith(QLatin1String(".qml"))) {
        // Without a keyword in front, two tokens are an entry only when the second can be
        // nothing but a document; otherwise an unknown command would pass for a type.
        return;
    }
    const Token& file = line.tokens[line.count - 1];
    const bool script = !singleton && !internal && IsScriptFile(file.text);
    Reference reference = Make(script ? Kind::QmldirScript : Kind::QmldirType, file);
    reference.name = line.At(first).toString();
    reference.version = version.toString();
    reference.singleton = singleton;
    reference.internal = internal;
    references.append(reference);
}

void AddLine(const Line& line, References& references)
{
    if (line.count == 0 || line.overlong)
        return;
    const QStringView command = line.At(0);
    const int count = line.count;
    if (command == QLatin1String("module")) {
        if (count == 2)
            references.append(Make(Kind::QmldirModule, line.tokens[1]));
    } else if (command == QLatin1String("plugin")) {
        if (count == 2 || count == 3)
            references.append(Make(Kind::QmldirPlugin, line.tokens[1]));
    } else if (command == QLatin1String("optional") || command == QLatin1String("default")) {
        if (count < 2)
            return;
        const QStringView what = line.At(1);
        if (what == QLatin1String("import")) {
            AddDependency(line, 2, references);
        } else if (what == QLatin1String("plugin") && command == QLatin1String("optional")) {
            if (count == 3 || count == 4)
                references.append(Make(Kind::QmldirPlugin, line.tokens[2]));
        }
    } else if (command == QLatin1String("import")) {
        AddDependency(line, 1, references);
    } else if (command == QLatin1String("depends")) {
        AddDependency(line, 1, references);
    } else if (command == QLatin1String("typeinfo")) {
        // The type description serves tools such as qmllint and Qt Creator; the engine never loads
        // it, so an application runs without it, and its absence is no certain fault.
        if (count == 2) {
            Reference reference = Make(Kind::QmldirTypeInfo, line.tokens[1]);
            reference.certainty = Certainty::Unverified;
            references.append(reference);
        }
    } else if (command == QLatin1String("singleton")) {
        AddEntry(line, 1, true, false, references);
    } else if (command == QLatin1String("internal")) {
        AddEntry(line, 1, false, true, references);
    } else if (command == QLatin1String("classname")
        || command == QLatin1String("designersupported") || command == QLatin1String("static")
        || command == QLatin1String("system") || command == QLatin1String("linktarget")
        || command == QLatin1String("prefer")) {
        // Nothing to follow: they name a class, a flag or a build target, and prefer only moves
        // where the files listed here are loaded from.
    } else {
        AddEntry(line, 0, false, false, references);
    }
}

// Reads a line at a time.
class Scanner : public WindowReader {
public:
    qsizetype Mark() const { return at; }
    void Restore(qsizetype mark)
    {
        at = mark;
        references.resize(added);
    }

    bool Step()
    {
        qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        if (end == -1)
            end = size;
        added = references.size();
        AddLine(Tokenize(text, at, end), references);
        for (qsizetype i = added; i < references.size(); ++i)
            references[i].offset += base;
        at = end + 1;
        return false;
    }

    References references;

private:
    qsizetype added = 0; // the references before the last line read
};

template <typename Text> References Scan(const Text& text)
{
    Scanner scanner;
    ScanWith(text, scanner);
    return std::move(scanner.references);
}

} // namespace

References ScanQmldir(QStringView text)
{
    return Scan(text);
}

References ScanQmldir(const TextWindows& text)
{
    return Scan(text);
}

} // namespace Orvanta::Tessary::Tool::Scan
