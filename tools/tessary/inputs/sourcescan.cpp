#include "inputs/sourcescan.h"

#include "model/resourceurl.h"
#include "util/glob.h"
#include "util/text.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1Char slash('/');

// The resource that a ":/" or "qrc:" literal names, or an empty string for other text and for a
// folder, which code only joins names to.
QString ResourceUrl(const QString& input)
{
    // Qt reads ":images/a.png" as ":/images/a.png"; a text such as ":memory:" is no file name.
    static const QRegularExpression rootless(QStringLiteral("^:[A-Za-z_][^:\\s]*\\.[A-Za-z0-9]+$"));
    const QString text
        = rootless.match(input).hasMatch() ? QStringLiteral(":/") + input.mid(1) : input;
    if (!(text.startsWith(QLatin1String(":/")) || text.startsWith(QLatin1String("qrc:/")))
        || text.endsWith(slash) || text.size() > 4096)
        return QString();
    if (text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('*')))
        return QString();
    // What does not name one resource, such as "://" or a URL with a host, is left alone.
    const QString url = Canonical(text);
    return url.startsWith(QLatin1String("qrc:/")) && url.size() > 5 && !url.endsWith(slash)
        ? url
        : QString();
}

// The start of a name that code completes at run time, as a wildcard over the resources that it
// may name; empty when it names no resource.
QString PrefixGlob(QString text)
{
    // What arg() fills in is made at run time too.
    static const QRegularExpression placeholder(QStringLiteral("%[0-9]+"));
    const qsizetype filled = text.indexOf(placeholder);
    if (filled >= 0)
        text.truncate(filled);
    if (text.startsWith(QLatin1String("qrc:/")))
        text = text.mid(4);
    else if (text.startsWith(QLatin1String(":/")))
        text = text.mid(1);
    else
        return QString();
    const QString glob = QStringLiteral("qrc:") + EscapedWildcard(text);
    // Nothing but "qrc:/" would take every resource for used.
    return glob.size() > 5 ? glob + QLatin1Char('*') : QString();
}

// Reads the string literals of C++ or Python text, with what precedes each in its statement.
class SourceScanner {
public:
    SourceScanner(const QString& file, const QString& text, bool python, SourceUses& uses)
        : file(file)
        , text(text)
        , python(python)
        , usedGlobs(uses.usedGlobs)
        , typeNames(uses.typeNames)
    {
    }

    QVector<CodeReference> Run();

private:
    QChar At(qsizetype i) const { return i < text.size() ? text.at(i) : QChar(); }
    void Advance(qsizetype count);
    QString ReadLiteral(QChar quote, bool triple, bool raw, const QString* delimiter);
    void EndStatement();
    bool JoinedOnto() const;
    void Literal(const QString& content, int line, int column);

    const QString& file;
    const QString& text;
    const bool python;
    qsizetype at = 0;
    int line = 1;
    qsizetype lineStart = 0;
    QString statement;
    QStringList literals; // of the statement, for loadFromModule()
    QVector<CodeReference> references;
    QStringList& usedGlobs; // what the text names only in part
    QVector<TypeName>& typeNames;
};

void SourceScanner::Advance(qsizetype count)
{
    for (; count > 0 && at < text.size(); --count, ++at) {
        if (text.at(at) == QLatin1Char('\n')) {
            ++line;
            lineStart = at + 1;
        }
    }
}

QString SourceScanner::ReadLiteral(QChar quote, bool triple, bool raw, const QString* delimiter)
{
    QString content;
    if (delimiter) {
        // A C++ raw string: R"delim( ... )delim".
        const QString closing = QLatin1Char(')') + *delimiter + quote;
        const qsizetype end = text.indexOf(closing, at);
        const qsizetype stop = end < 0 ? text.size() : end;
        content = text.mid(at, stop - at);
        Advance(stop - at + closing.size());
        return content;
    }
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\\') && at + 1 < text.size()) {
            if (raw)
                content += c;
            content += text.at(at + 1);
            Advance(2);
            continue;
        }
        if (c == quote && (!triple || (At(at + 1) == quote && At(at + 2) == quote))) {
            Advance(triple ? 3 : 1);
            return content;
        }
        // A plain literal never spans lines; an unclosed one ends with its line.
        if (c == QLatin1Char('\n') && !triple)
            return content;
        content += c;
        Advance(1);
    }
    return content;
}

// Whether the literal just read is the start of a name made at run time, as in
// QLatin1String(":/logo-") + name, ":/img/" % name or QString(":/%1.png").arg(name).
bool SourceScanner::JoinedOnto() const
{
    qsizetype i = at;
    const auto skipSpace = [&] {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
    };
    skipSpace();
    // The literal may be wrapped once, as in QStringLiteral("...").
    if (At(i) == QLatin1Char(')')) {
        ++i;
        skipSpace();
    }
    const QChar next = At(i);
    return next == QLatin1Char('+') || next == QLatin1Char('%')
        || QStringView(text).mid(i, 5) == QLatin1String(".arg(");
}

void SourceScanner::Literal(const QString& content, int literalLine, int literalColumn)
{
    literals.append(content);
    // A name with %1 in it is completed by arg(), whether the call follows or comes later.
    static const QRegularExpression placeholder(QStringLiteral("%[0-9]+"));
    if (content.contains(placeholder)) {
        const QString glob = PrefixGlob(content);
        if (!glob.isEmpty())
            usedGlobs.append(glob);
        return;
    }
    const QString url = ResourceUrl(content);
    if (url.isEmpty())
        return;
    static const QRegularExpression loads(QStringLiteral(
        "\\b(load|setSource|loadUrl)\\s*\\(|\\b(QQmlComponent|QQuickView|QQuickWidget)\\b"));
    const bool loaded = url.endsWith(QLatin1String(".qml")) && loads.match(statement).hasMatch();
    references.append(
        { url, content, QStringLiteral("code"), file, literalLine, literalColumn, loaded });
}

void SourceScanner::EndStatement()
{
    static const QRegularExpression uri(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    static const QRegularExpression type(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    const bool loadFromModule = statement.contains(QLatin1String("loadFromModule"));
    // Any call may hand a module and a type on to loadFromModule(), which the project's modules
    // decide.
    for (qsizetype i = 0; !loadFromModule && i + 1 < literals.size(); ++i) {
        if (uri.match(literals.at(i)).hasMatch() && type.match(literals.at(i + 1)).hasMatch())
            typeNames.append({ literals.at(i), literals.at(i + 1) });
    }
    // loadFromModule("Example.Shapes", "Main") loads the module's type Main from its folder.
    if (literals.size() >= 2 && loadFromModule) {
        const QString& module = literals.at(literals.size() - 2);
        const QString& name = literals.last();
        if (uri.match(module).hasMatch() && type.match(name).hasMatch()) {
            const QString folder = QString(module).replace(QLatin1Char('.'), slash);
            usedGlobs.append(
                QStringLiteral("qrc:*/") + folder + slash + name + QStringLiteral(".qml"));
            usedGlobs.append(QStringLiteral("qrc:*/") + folder + QStringLiteral("/*/") + name
                + QStringLiteral(".qml"));
        }
    }
    statement.clear();
    literals.clear();
}

QVector<CodeReference> SourceScanner::Run()
{
    int depth = 0; // of brackets, for where a Python statement ends
    while (at < text.size()) {
        const QChar c = text.at(at);
        const QChar next = At(at + 1);
        if (!python && c == QLatin1Char('/') && next == QLatin1Char('/')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
            Advance((end < 0 ? text.size() : end) - at);
            continue;
        }
        if (!python && c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
            Advance((end < 0 ? text.size() : end + 2) - at);
            continue;
        }
        if (python && c == QLatin1Char('#')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
            Advance((end < 0 ? text.size() : end) - at);
            continue;
        }
        const bool quote = c == QLatin1Char('"') || (python && c == QLatin1Char('\''));
        if (quote) {
            // What stands right before the quote: a C++ raw-string R, or Python's r prefix.
            const QChar before = at > 0 ? text.at(at - 1) : QChar();
            const bool rawPrefix = before == QLatin1Char('R') || before == QLatin1Char('r');
            QString delimiter;
            bool rawString = false;
            if (!python && before == QLatin1Char('R')) {
                const qsizetype open = text.indexOf(QLatin1Char('('), at + 1);
                rawString = open > 0 && open - at - 1 <= 16;
                if (rawString)
                    delimiter = text.mid(at + 1, open - at - 1);
            }
            const bool triple = python && next == c && At(at + 2) == c;
            const int literalLine = line;
            Advance(triple ? 3 : 1);
            if (rawString)
                Advance(delimiter.size() + 1);
            const int literalColumn = int(at - lineStart) + 1;
            const QString content
                = ReadLiteral(c, triple, python && rawPrefix, rawString ? &delimiter : nullptr);
            if (!JoinedOnto()) {
                Literal(content, literalLine, literalColumn);
            } else {
                const QString glob = PrefixGlob(content);
                if (!glob.isEmpty())
                    usedGlobs.append(glob);
            }
            statement += QStringLiteral("\"\"");
            continue;
        }
        if (!python && c == QLatin1Char('\'')) {
            // A character literal, or a digit separator: either way no string starts here.
            if (at > 0 && text.at(at - 1).isLetterOrNumber()) {
                Advance(1);
                continue;
            }
            Advance(1);
            ReadLiteral(QLatin1Char('\''), false, false, nullptr);
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char(']')) && depth > 0)
            --depth;
        const bool ends = c == QLatin1Char(';')
            || (!python && (c == QLatin1Char('{') || c == QLatin1Char('}')))
            || (python && c == QLatin1Char('\n') && depth == 0);
        if (ends)
            EndStatement();
        else if (statement.size() < 1024)
            statement += c;
        Advance(1);
    }
    EndStatement();
    return references;
}

} // namespace

QVector<CodeReference> ScanSource(const QString& file, const QString& text, bool python)
{
    QStringList usedGlobs;
    return ScanSource(file, text, python, usedGlobs);
}

QVector<CodeReference> ScanSource(
    const QString& file, const QString& text, bool python, QStringList& usedGlobs)
{
    SourceUses uses;
    QVector<CodeReference> references = SourceScanner(file, text, python, uses).Run();
    usedGlobs += uses.usedGlobs;
    return references;
}

QVector<CodeReference> ScanSource(
    const QString& file, const QString& text, bool python, SourceUses& uses)
{
    return SourceScanner(file, text, python, uses).Run();
}

QVector<CodeReference> ScanForm(const QString& file, const QByteArray& xml)
{
    static const QStringList images { QStringLiteral("iconset"), QStringLiteral("pixmap"),
        QStringLiteral("normaloff"), QStringLiteral("normalon"), QStringLiteral("disabledoff"),
        QStringLiteral("disabledon"), QStringLiteral("activeoff"), QStringLiteral("activeon"),
        QStringLiteral("selectedoff"), QStringLiteral("selectedon") };
    QVector<CodeReference> references;
    QXmlStreamReader reader(xml);
    QStringList open;
    // Where the last token ended, which is where text that follows it begins.
    int line = 1;
    int column = 1;
    const auto endOfToken = [&] {
        line = int(reader.lineNumber());
        column = int(reader.columnNumber()) + 1;
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            open.append(reader.name().toString());
            endOfToken();
        } else if (token == QXmlStreamReader::EndElement) {
            endOfToken();
            if (!open.isEmpty())
                open.removeLast();
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()
            && !open.isEmpty() && images.contains(open.last())) {
            const QString written = reader.text().toString();
            const QString trimmed = written.trimmed();
            const QString url = ResourceUrl(trimmed);
            if (url.isEmpty())
                continue;
            // The text may begin on a later line than its element, after leading white space.
            const TextPosition lead = PositionOf(written, written.indexOf(trimmed));
            const int textLine = line + lead.line - 1;
            const int textColumn = lead.line == 1 ? column + lead.column - 1 : lead.column;
            references.append(
                { url, trimmed, QStringLiteral("ui"), file, textLine, textColumn, false });
        } else {
            endOfToken();
        }
    }
    // A form that is not well formed gives what was read before the fault.
    return references;
}

} // namespace Orvanta::Tessary::Tool
