#include "inputs/sourcescan.h"

#include "inputs/cppconstants.h"
#include "inputs/servedfolders.h"
#include "inputs/translationload.h"
#include "model/resourceurl.h"
#include "util/glob.h"
#include "util/text.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1Char slash('/');

// The resource that a ":/" or "qrc:" literal names, or an empty string for other text and for a
// folder, which code only joins names to.
QString ResourceUrl(const QString& input)
{
    // Qt reads ":images/a.png" as ":/images/a.png"; a text such as ":memory:" is no file name.
    static const QRegularExpression rootless(QStringLiteral("^:[A-Za-z_][^:\\s]*\\.[A-Za-z0-9]+$"));
    // Qt's resource names are cleaned paths too: "://img/a.png" is ":/img/a.png".
    static const QRegularExpression doubled(QStringLiteral("^:/{2,}(?=[^/\\s])"));
    // So is "qrc:view.qml", which QQmlFile reads from the top of the resources.
    static const QRegularExpression rootlessUrl(
        QStringLiteral("^qrc:[A-Za-z_][^:\\s]*\\.[A-Za-z0-9]+$"));
    QString text = rootless.match(input).hasMatch() ? QStringLiteral(":/") + input.mid(1)
        : rootlessUrl.match(input).hasMatch()       ? QStringLiteral("qrc:/") + input.mid(4)
                                                    : input;
    const QRegularExpressionMatch extra = doubled.match(text);
    if (extra.hasMatch())
        text = QStringLiteral(":/") + text.mid(extra.capturedLength());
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
// What arg(), asprintf() and Python's % fill in: "%1", "%s", "%03d", "%(name)s".
const QRegularExpression& Placeholder()
{
    static const QRegularExpression placeholder(
        QStringLiteral("%(?:[0-9]+|(?:\\([A-Za-z_][A-Za-z0-9_]*\\))?[-+ "
                       "#0]*[0-9]*(?:\\.[0-9]+)?[hlLqjzt]*[sdiuxXfFgGeEc])"));
    return placeholder;
}

// The start of a name that code completes at run time, as a wildcard over the resources that it
// may name; empty when it names no resource. A pattern keeps its fixed parts: ":/py/%s.py" may
// name only the resources under "/py/" that end with ".py".
QString PrefixGlob(QString text)
{
    if (text.startsWith(QLatin1String("qrc:/")))
        text = text.mid(4);
    else if (text.startsWith(QLatin1String(":/")))
        text = text.mid(1);
    else
        return QString();
    QString glob = QStringLiteral("qrc:");
    qsizetype last = 0;
    bool filled = false;
    QRegularExpressionMatchIterator it = Placeholder().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        glob += EscapedWildcard(text.mid(last, match.capturedStart() - last));
        // Nothing but "qrc:/" before the first would take every resource for used.
        if (!filled && glob.size() <= 5)
            return QString();
        glob += QLatin1Char('*');
        last = match.capturedEnd();
        filled = true;
    }
    if (!filled)
        return glob.size() + text.size() > 5 ? glob + EscapedWildcard(text) + QLatin1Char('*')
                                             : QString();
    glob += EscapedWildcard(text.mid(last));
    return glob;
}

// A url(...) of a style sheet that code or a form writes out, where its value begins in the sheet.
struct SheetUrl {
    qsizetype offset = 0;
    QString value;
    bool open = false; // the sheet ends inside it, as where code joins the rest on at run time
};

// Qt reads "url(:/x.png)" in any setStyleSheet() text as the resource it names; the text is seldom
// more than a few rules, so a plain pass that skips comments and takes each url()'s value will do.
QVector<SheetUrl> StyleSheetUrls(const QString& sheet)
{
    QVector<SheetUrl> urls;
    if (!sheet.contains(QLatin1String("url("), Qt::CaseInsensitive))
        return urls;
    const qsizetype size = sheet.size();
    qsizetype at = 0;
    while (at < size) {
        if (sheet.at(at) == slash && at + 1 < size && sheet.at(at + 1) == QLatin1Char('*')) {
            const qsizetype end = sheet.indexOf(QLatin1String("*/"), at + 2);
            at = end < 0 ? size : end + 2;
            continue;
        }
        const QChar before = at > 0 ? sheet.at(at - 1) : QChar();
        const bool function = (sheet.at(at) == QLatin1Char('u') || sheet.at(at) == QLatin1Char('U'))
            && QStringView(sheet).mid(at).startsWith(QLatin1String("url("), Qt::CaseInsensitive)
            && !before.isLetterOrNumber() && before != QLatin1Char('-');
        if (!function) {
            ++at;
            continue;
        }
        at += 4;
        while (at < size && sheet.at(at).isSpace())
            ++at;
        const QChar quote
            = at < size && (sheet.at(at) == QLatin1Char('"') || sheet.at(at) == QLatin1Char('\''))
            ? sheet.at(at++)
            : QChar();
        const qsizetype start = at;
        while (at < size
            && (quote.isNull() ? sheet.at(at) != QLatin1Char(')') && !sheet.at(at).isSpace()
                               : sheet.at(at) != quote))
            ++at;
        const qsizetype end = at;
        // As CSS reads it, a blank inside an unquoted url() breaks it, and it names nothing.
        while (quote.isNull() && at < size && sheet.at(at).isSpace())
            ++at;
        const bool broken = quote.isNull() && at < size && sheet.at(at) != QLatin1Char(')');
        if (end > start && !broken)
            urls.append({ start, sheet.mid(start, end - start), end == size });
    }
    return urls;
}

// Reads the string literals of C++ or Python text, with what precedes each in its statement.
class SourceScanner {
public:
    SourceScanner(const QString& file, const QString& text, bool python, SourceUses& uses,
        const ScanContext& context)
        : file(file)
        , text(text)
        , python(python)
        , usedGlobs(uses.usedGlobs)
        , typeNames(uses.typeNames)
        , importPaths(uses.importPaths)
        , registeredPrefixes(uses.registeredPrefixes)
        , servedFolders(uses.servedFolders)
        , searchPaths(uses.searchPaths)
        , searched(uses.searched)
        , translates(text.contains(QLatin1String("QTranslator"))
              || text.contains(QLatin1String("installTranslator")))
        , preprocessor(file, context.qtMajor, context.platform, context.defined,
              python ? nullptr : context.headers.get())
    {
        if (!python)
            named.Share(&context.defines);
    }

    QVector<CodeReference> Run();

private:
    QChar At(qsizetype i) const { return i < text.size() ? text.at(i) : QChar(); }
    void Advance(qsizetype count);
    QString ReadLiteral(QChar quote, bool triple, bool raw, const QString* delimiter);
    void EndStatement();
    bool JoinedOnto() const;
    void Literal(const QString& content, int line, int column);
    void Judge(const QString& content, int line, int column);
    void Define(qsizetype start, int line, qsizetype lineStart);
    void Pieces();
    void SearchPathCall();
    bool NamedHere() const;
    void StyleSheet(const QString& content, int line, int column, const QString& off);

    const QString& file;
    const QString& text;
    const bool python;
    qsizetype at = 0;
    int line = 1;
    qsizetype lineStart = 0;
    qsizetype literalStart = 0; // where the content of the literal just read begins in the text
    bool literalVerbatim = false; // its content is its text, with no escape decoded
    QString statement;
    QStringList literals; // of the statement, for loadFromModule()
    QHash<QString, QStringList> constants; // names that a statement gives a literal or two
    void ModuleAndType(QStringList& modules, QStringList& names) const;
    QVector<CodeReference> references;
    QStringList& usedGlobs; // what the text names only in part
    QVector<TypeName>& typeNames;
    QStringList& importPaths;
    QStringList& registeredPrefixes;
    QStringList& servedFolders;
    SearchPaths& searchPaths;
    QVector<CodeReference>& searched;
    QVector<StatementLiteral> pieces; // every literal of the statement, joined onto or not
    QVector<StatementName> names; // where the statement writes a name, once some stand for literals
    NamedValues named;
    int statementReferences = 0; // the first reference that the statement made
    // The name whose value Judge() reads where the name is used: its definition made the
    // references already, and the use tells only what they are for.
    const NamedValue* standingFor = nullptr;
    QStringList namedLiterals; // what the names that the statement uses stand for
    const bool translates; // the text loads translations, so a folder it loads from holds them

    // Whether the code read is compiled, and if not whether another build compiles it.
    Preprocessor preprocessor;
    using Live = Preprocessor::Live;
    bool Dropped() const
    {
        return preprocessor.Compiled() == Live::No && preprocessor.Off().isEmpty();
    }
    QString Off() const
    {
        return preprocessor.Compiled() == Live::No ? preprocessor.Off() : QString();
    }
    void Directive();

    // Variables that hold a folder of resources, and whose later joins are looked for.
    struct FolderVariable {
        QString name;
        QString glob;
        qsizetype from;
    };
    QVector<FolderVariable> folderVariables;
    void Folder(const QString& content);
    void FolderVariablesJoined();

    // Folders kept in a name, which a web server may join the paths it is asked for onto.
    QVector<FolderVariable> servedCandidates; // glob holds the literal
    QStringList slashFolders; // "/public": what a server may serve from below such a folder
    QString routePath; // the last URL path written, "/about", which a route's file may follow
    qsizetype routePathAt = 0;
    int servesHttp = -1; // whether the text answers HTTP, once asked
    bool ServesHttpOnce();
    void Served(const QString& literal);
    void ServedVariablesJoined();
};

// Reads the directive at the '#' that begins a line, to its end, continuations and all.
void SourceScanner::Directive()
{
    QString line;
    while (at < text.size() && text.at(at) != QLatin1Char('\n')) {
        if (text.at(at) == QLatin1Char('\\') && At(at + 1) == QLatin1Char('\n')) {
            Advance(2);
            continue;
        }
        if (text.at(at) == QLatin1Char('/') && At(at + 1) == QLatin1Char('/')) {
            while (at < text.size() && text.at(at) != QLatin1Char('\n'))
                Advance(1);
            break;
        }
        if (text.at(at) == QLatin1Char('/') && At(at + 1) == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
            Advance((end < 0 ? text.size() : end + 2) - at);
            line += QLatin1Char(' ');
            continue;
        }
        line += text.at(at);
        Advance(1);
    }
    preprocessor.Directive(line, QStringView(text).mid(at));
}

// A folder of resources, as code names it before it lists or joins names onto it.
void SourceScanner::Folder(const QString& content)
{
    QString folder = content;
    if (folder.startsWith(QLatin1String("qrc:/")))
        folder = folder.mid(3);
    if (!folder.startsWith(QLatin1String(":/")))
        return;
    while (folder.startsWith(QLatin1String("://")))
        folder.remove(1, 1);
    if (!folder.endsWith(slash))
        folder += slash;
    if (folder.size() <= 2 || folder.contains(Placeholder()))
        return;
    const QString glob = QStringLiteral("qrc") + EscapedWildcard(folder) + QLatin1Char('*');
    // Listed by QDir, or returned by a function, such as an icon folder that callers join names
    // onto.
    static const QRegularExpression lists(QStringLiteral("\\bQDir(Iterator)?\\b|^\\s*return\\b"));
    if (lists.match(statement).hasMatch() && content.endsWith(slash)) {
        usedGlobs.append(glob);
        return;
    }
    static const QRegularExpression listsFolder(QStringLiteral("\\bQDir(Iterator)?\\b"));
    if (listsFolder.match(statement).hasMatch()) {
        usedGlobs.append(glob);
        return;
    }
    // Kept in a variable: "const QString base = QStringLiteral(\":/migrations/\")".
    static const QRegularExpression kept(QStringLiteral(
        "([A-Za-z_][A-Za-z0-9_]*)\\s*(?:=|\\{)\\s*(?:[A-Za-z_][A-Za-z0-9_:]*\\s*\\(\\s*)?$"));
    const QRegularExpressionMatch match = kept.match(statement);
    if (match.hasMatch() && folderVariables.size() < 64)
        folderVariables.append({ match.captured(1), glob, at });
}

// A folder variable that is later joined to a name ("base + name", "base % name"), or handed to
// QDir or a join(), makes every file of the folder used.
void SourceScanner::FolderVariablesJoined()
{
    for (const FolderVariable& variable : std::as_const(folderVariables)) {
        const QString name = QRegularExpression::escape(variable.name);
        const QRegularExpression joined(
            QStringLiteral("\\b%1\\s*[+%]|\\bQDir(?:Iterator)?\\s*"
                           "[A-Za-z_0-9]*\\s*[({]\\s*%1\\b|"
                           "\\bjoin\\s*\\(\\s*%1\\b|\\.arg\\s*\\(\\s*%1\\b")
                .arg(name));
        if (joined.match(text, variable.from).hasMatch())
            usedGlobs.append(variable.glob);
    }
}

bool SourceScanner::ServesHttpOnce()
{
    if (servesHttp < 0)
        servesHttp = ServesHttp(text) ? 1 : 0;
    return servesHttp == 1;
}

void SourceScanner::Served(const QString& literal)
{
    const QString folder = ResourceFolderUrl(literal);
    if (!folder.isEmpty() && !servedFolders.contains(folder) && servedFolders.size() < 64)
        servedFolders.append(folder);
}

// A kept folder that is joined to a path later is served; one that a file answering HTTP hands on
// by its name, as a root folder that the request's path is looked up under, is too.
void SourceScanner::ServedVariablesJoined()
{
    if (servedCandidates.isEmpty())
        return;
    const bool http = ServesHttpOnce();
    for (const FolderVariable& candidate : std::as_const(servedCandidates)) {
        const FolderUse use = UseOfFolderName(text, candidate.name, candidate.from, candidate.glob);
        if (use == FolderUse::JoinedToPath) {
            Served(candidate.glob);
            const QString glob = PrefixGlob(candidate.glob);
            if (!glob.isEmpty())
                usedGlobs.append(glob);
        } else if (use == FolderUse::Named && http) {
            // It, and each of the folders below it that the server may take the path from.
            for (const QString& below : QStringList { QString() } + slashFolders) {
                Served(candidate.glob + below);
                const QString glob = PrefixGlob(candidate.glob + below);
                if (!glob.isEmpty())
                    usedGlobs.append(glob);
            }
        }
    }
}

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
    if (Dropped())
        return;
    literals.append(content);
    if (IsUrlFolder(content) && slashFolders.size() < 64)
        slashFolders.append(content);
    if (IsUrlPath(content)) {
        routePath = content;
        routePathAt = at;
    }
    // The tail of a name that code builds on something else, as path + ":Zone.Identifier" (a
    // file's stream), names no resource of its own.
    static const QRegularExpression joinedTo(QStringLiteral(
        "[+%]\\s*((QStringLiteral|QLatin1String|QLatin1StringView|QString|u8|u|L)\\s*\\(?\\s*)?$"));
    const QRegularExpressionMatch joined = joinedTo.match(statement);
    if (joined.hasMatch()) {
        const QString left = statement.left(joined.capturedStart()).trimmed();
        if (!left.endsWith(QLatin1String("\"\"")) && !left.endsWith(QLatin1String("\"\")")))
            return;
    }
    Judge(content, literalLine, literalColumn);
}

// What a literal names, as the statement so far uses it.
void SourceScanner::Judge(const QString& content, int literalLine, int literalColumn)
{
    QString off = Off();
    // A name with %1 or %s in it is completed by arg() or asprintf(), whether the call follows
    // or comes later.
    if ((content.startsWith(QLatin1String(":/")) || content.startsWith(QLatin1String("qrc:/")))
        && content.contains(Placeholder())) {
        const QString glob = standingFor ? QString() : PrefixGlob(content);
        if (!glob.isEmpty())
            usedGlobs.append(glob);
        return;
    }
    // A name that code only compares another with opens nothing: startsWith(":/QtQuick"),
    // url == "qrc:/ui/Main.qml", QCOMPARE(path, QString(":/x")).
    static const QRegularExpression compared(
        QStringLiteral("(\\b(startsWith|endsWith|contains|compare)\\s*\\(|[=!]=)\\s*"
                       "((QLatin1String|QStringLiteral|QString|QUrl|QStringView|QLatin1StringView|"
                       "u)\\s*\\(?\\s*)?$"
                       "|\\bQCOMPARE\\s*\\([^;]*$"));
    if (compared.match(statement).hasMatch())
        return;
    // A name kept as data under a key, as json["request"] = "qrc:/a.txt", may never be opened.
    static const QRegularExpression keyed(QStringLiteral(
        "\\[\\s*(?:(?:QStringLiteral|QLatin1String|QString|u)\\s*\\(?\\s*)?\"\"(?:_\\w+)?"
        "\\s*\\)?\\s*\\]\\s*=\\s*(?:(?:QStringLiteral|QLatin1String|QString|u)\\s*\\(?\\s*)?$"));
    if (off.isEmpty() && keyed.match(statement).hasMatch())
        off = QStringLiteral("kept under a key, perhaps never opened");
    // A folder that QDir searches for "prefix:name" need not exist; what is named through it is
    // looked for once every source's search paths are known.
    static const QRegularExpression searchPath(
        QStringLiteral("\\bQDir\\s*(?:::|\\.)\\s*(setSearchPaths|addSearchPath)\\s*\\("));
    if (searchPath.match(statement).hasMatch())
        return;
    // A bundle that the application registers at run time under a folder of its own, as
    // QResource::registerResource(path, "/usertheme") does: what lies under it is the user's.
    static const QRegularExpression registered(
        QStringLiteral("\\bregisterResource\\s*\\([^;]*,\\s*(QStringLiteral|QLatin1String|QString)?"
                       "\\s*\\(?\\s*(u|u8|L)?$"));
    if (registered.match(statement).hasMatch() && content.startsWith(slash)) {
        const QString prefix = Canonical(QStringLiteral("qrc:") + content);
        if (prefix.size() > 5 && !registeredPrefixes.contains(prefix))
            registeredPrefixes.append(prefix.endsWith(slash) ? prefix : prefix + slash);
        return;
    }
    const QString url = ResourceUrl(content);
    // A route's file, as a table or QHttpServer::route() pairs it with its URL's path.
    if (!url.isEmpty() && !routePath.isEmpty() && at - routePathAt < 256 && ServesHttpOnce())
        Served(RouteRoot(routePath, content));
    const QString kept = KeptFolderName(statement, content);
    if (!kept.isEmpty() && servedCandidates.size() < 64)
        servedCandidates.append({ kept, content, at });
    // The folder that a translator looks in names no file of its own.
    if (translates && !url.isEmpty() && !url.section(slash, -1).contains(QLatin1Char('.'))
        && InLoadCall(statement))
        return;
    static const QRegularExpression lists(QStringLiteral("\\bQDir(Iterator)?\\b"));
    if (url.isEmpty() || content.endsWith(slash) || lists.match(statement).hasMatch())
        Folder(content);
    if (url.isEmpty()) {
        if (standingFor)
            return;
        QString prefix;
        QString rest;
        if (SplitSearched(content, prefix, rest) && searched.size() < 4096)
            searched.append({ QString(), content, QStringLiteral("code"), file, literalLine,
                literalColumn, false, !off.isEmpty(), off, {} });
        StyleSheet(content, literalLine, literalColumn, off);
        return;
    }
    // A folder of modules or plugins that the engine searches, which need not exist: what is
    // imported from it is looked for where it is imported.
    static const QRegularExpression searched(QStringLiteral(
        "\\b(addImportPath|setImportPathList|addPluginPath|setPluginPathList)\\s*\\("));
    const QRegularExpressionMatch search = searched.match(statement);
    if (search.hasMatch()) {
        if (search.captured(1).contains(QLatin1String("Import")) && !importPaths.contains(url)
            && importPaths.size() < 64)
            importPaths.append(url);
        // Its definition named the folder as a reference; the engine only searches it.
        if (standingFor) {
            for (const int index : standingFor->references) {
                if (references.at(index).url == url)
                    references[index].url.clear();
            }
        }
        return;
    }
    static const QRegularExpression loads(QStringLiteral(
        "\\b(load|setSource|loadUrl)\\s*\\(|\\b(QQmlComponent|QQuickView|QQuickWidget)\\b"));
    const bool loaded = url.endsWith(QLatin1String(".qml")) && loads.match(statement).hasMatch();
    if (standingFor) {
        for (const int index : standingFor->references) {
            if (references.at(index).url == url)
                references[index].loaded = references.at(index).loaded || loaded;
        }
        return;
    }
    references.append({ url, content, QStringLiteral("code"), file, literalLine, literalColumn,
        loaded, !off.isEmpty(), off, {} });
}

// The resources of a style sheet written in the literal, each located where the text writes it.
void SourceScanner::StyleSheet(
    const QString& content, int literalLine, int literalColumn, const QString& off)
{
    for (const SheetUrl& sheetUrl : StyleSheetUrls(content)) {
        // "url(:/icons/%1.png)", or "url(:/icons/" + theme + "/check.png)" that code completes.
        if (sheetUrl.open || sheetUrl.value.contains(Placeholder())) {
            const QString glob = PrefixGlob(sheetUrl.value);
            if (!glob.isEmpty())
                usedGlobs.append(glob);
            continue;
        }
        const QString url = ResourceUrl(sheetUrl.value);
        QString prefix;
        QString rest;
        const bool throughSearchPath = url.isEmpty() && SplitSearched(sheetUrl.value, prefix, rest)
            && searched.size() < 4096;
        if (url.isEmpty() && !throughSearchPath)
            continue;
        // An escape is two characters of the text for one of the content.
        qsizetype raw = literalStart;
        for (qsizetype i = 0; i < sheetUrl.offset && raw < text.size(); ++i)
            raw += !literalVerbatim && text.at(raw) == QLatin1Char('\\') ? 2 : 1;
        // A Python string in triple quotes, or a C++ raw string, may run over several lines.
        const auto first = text.cbegin() + literalStart;
        const int lines = int(std::count(first, text.cbegin() + raw, QLatin1Char('\n')));
        const int urlLine = literalLine + lines;
        const int urlColumn = lines == 0 ? literalColumn + int(raw - literalStart)
                                         : int(raw - text.lastIndexOf(QLatin1Char('\n'), raw - 1));
        (throughSearchPath ? searched : references)
            .append({ url, sheetUrl.value, QStringLiteral("code"), file, urlLine, urlColumn, false,
                !off.isEmpty(), off, {} });
    }
}

// The two arguments of the statement's loadFromModule(): literals, or names that constants
// give. Without a call that shows them, its last two literals.
void SourceScanner::ModuleAndType(QStringList& modules, QStringList& names) const
{
    static const QRegularExpression call(
        QStringLiteral("\\bloadFromModule\\s*\\(([^,()]*(?:\\([^()]*\\))?[^,()]*),([^,()]*(?:\\([^("
                       ")]*\\))?[^,()]*)\\)"));
    static const QRegularExpression identifier(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*$"));
    const QRegularExpressionMatch match = call.match(statement);
    if (!match.hasMatch()) {
        if (literals.size() >= 2) {
            modules = QStringList { literals.at(literals.size() - 2) };
            names = QStringList { literals.last() };
        }
        return;
    }
    const auto argument = [&](int index) {
        const QString text = match.captured(index);
        if (text.contains(QLatin1String("\"\""))) {
            // The literal that stands there, counted from the statement's start.
            const qsizetype before
                = statement.left(match.capturedStart(index)).count(QStringLiteral("\"\""));
            return before < literals.size() ? QStringList { literals.at(before) } : QStringList();
        }
        const QRegularExpressionMatch word = identifier.match(text);
        if (!word.hasMatch())
            return QStringList();
        // Or a #define, which the names of literals know too.
        const QStringList given = constants.value(word.captured(1));
        const NamedValue* value = given.isEmpty() ? named.Find(word.captured(1)) : nullptr;
        return value ? value->values : given;
    };
    modules = argument(1);
    names = argument(2);
}

void SourceScanner::EndStatement()
{
    Pieces();
    SearchPathCall();
    named.Read(statement, pieces, python, statementReferences, int(references.size()));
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
    // QTranslator::load(locale, "app", "_", ":/i18n") picks a .qm file of the folder at run time.
    if (translates)
        usedGlobs += TranslationGlobs(statement, literals);
    // A translator's folder kept in a constant: Qt looks there for .qm files.
    static const QRegularExpression load(QStringLiteral("\\bload\\s*\\("));
    if (translates && !namedLiterals.isEmpty() && load.match(statement).hasMatch()) {
        for (const QString& literal : std::as_const(namedLiterals)) {
            QString folder = literal.startsWith(QLatin1String("qrc:/")) ? literal.mid(3) : literal;
            if (!folder.startsWith(QLatin1String(":/"))
                || folder.section(slash, -1).contains(QLatin1Char('.')))
                continue;
            if (!folder.endsWith(slash))
                folder += slash;
            if (folder.size() > 2)
                usedGlobs.append(
                    QStringLiteral("qrc") + EscapedWildcard(folder) + QStringLiteral("*.qm"));
        }
    }
    // A name that a statement of its own gives one literal, as "constexpr auto uri = \"A.B\"",
    // or one of two, as "const QString page(mobile ? \"Mobile\" : \"Desktop\")", which
    // loadFromModule() may be handed later.
    static const QRegularExpression constant(QStringLiteral(
        "^\\s*(?:(?:static|inline|constexpr|const)\\s+)*(?:constexpr|const)\\b[^=]*?\\b"
        "([A-Za-z_][A-Za-z0-9_]*)\\s*(?:\\[\\s*\\])?\\s*=\\s*(?:[A-Za-z_][A-Za-z0-9_:]*\\s*\\(\\s*)"
        "?"
        "[uUL8]*\"\"(?:_[A-Za-z]+)?\\s*\\)?\\s*$"));
    static const QRegularExpression chosen(QStringLiteral(
        "^\\s*(?:(?:static|inline|constexpr|const)\\s+)*(?:constexpr|const)\\b[^=(){}]*?\\b"
        "([A-Za-z_][A-Za-z0-9_]*)\\s*(?:=|\\(|\\{)[^?\"]*\\?\\s*[^?:]*\"\"[^?:]*:[^?:]*\"\"[^?:]*"
        "$"));
    if (constants.size() < 256) {
        QRegularExpressionMatch match;
        if (literals.size() == 1 && (match = constant.match(statement)).hasMatch())
            constants.insert(match.captured(1), literals);
        else if (literals.size() == 2 && (match = chosen.match(statement)).hasMatch())
            constants.insert(match.captured(1), literals);
    }
    // loadFromModule("Example.Shapes", "Main") loads the module's type Main from its folder; a
    // part may be such a name, which gives each of its literals.
    QStringList modules;
    QStringList names;
    if (loadFromModule)
        ModuleAndType(modules, names);
    for (const QString& module : std::as_const(modules)) {
        for (const QString& name : std::as_const(names)) {
            if (!uri.match(module).hasMatch() || !type.match(name).hasMatch())
                continue;
            const QString folder = QString(module).replace(QLatin1Char('.'), slash);
            usedGlobs.append(
                QStringLiteral("qrc:*/") + folder + slash + name + QStringLiteral(".qml"));
            usedGlobs.append(QStringLiteral("qrc:*/") + folder + QStringLiteral("/*/") + name
                + QStringLiteral(".qml"));
        }
    }
    statement.clear();
    literals.clear();
    pieces.clear();
    names.clear();
    namedLiterals.clear();
    statementReferences = int(references.size());
}

// A #define of a name that stands for one literal: the literal names what it names here, and
// wherever the name is used.
void SourceScanner::Define(qsizetype start, int defineLine, qsizetype defineLineStart)
{
    QString name;
    QString value;
    qsizetype offset = 0;
    const QString directive = text.mid(start, at - start);
    if (Dropped() || !directive.contains(QLatin1String("define"))
        || !DefinedLiteral(directive, name, value, offset))
        return;
    // The directive stands apart from the statement that it may interrupt.
    const QString whole = statement;
    const QStringList wholeLiterals = literals;
    statement.clear();
    const int before = int(references.size());
    literalStart = start + offset;
    literalVerbatim = false;
    Literal(value, defineLine, int(start + offset - defineLineStart) + 1);
    statement = whole;
    literals = wholeLiterals;
    QVector<int> made;
    for (int i = before; i < references.size(); ++i)
        made.append(i);
    named.Define(name, { value }, made);
}

// The names that the statement joins out of pieces, and the uses of names that stand for
// literals, each judged as a literal written there would be.
void SourceScanner::Pieces()
{
    if (pieces.isEmpty() && names.isEmpty())
        return;
    QSet<int> joinedLiterals;
    QSet<qsizetype> joinedNames;
    const QString whole = statement;
    if (!Dropped()) {
        for (const JoinedName& joined : JoinedNames(whole, pieces, names, named, python)) {
            statement = whole.left(joined.start);
            const QString glob = joined.complete ? QString() : PrefixGlob(joined.text);
            if (joined.complete)
                Judge(joined.text, joined.line, joined.column);
            else if (!glob.isEmpty())
                usedGlobs.append(glob);
            statement = whole;
            if (!joined.complete && glob.isEmpty())
                continue;
            for (const int literal : joined.literals)
                joinedLiterals.insert(literal);
            for (const qsizetype name : joined.names)
                joinedNames.insert(name);
        }
    }
    for (int i = 0; i < pieces.size(); ++i) {
        if (!pieces.at(i).glob.isEmpty() && !joinedLiterals.contains(i))
            usedGlobs.append(pieces.at(i).glob);
    }
    for (const StatementName& name : std::as_const(names)) {
        qsizetype end = name.offset;
        while (end < whole.size()
            && (whole.at(end).isLetterOrNumber() || whole.at(end) == QLatin1Char('_')))
            ++end;
        const NamedValue* value = named.Find(whole.mid(name.offset, end - name.offset));
        if (!value || joinedNames.contains(name.offset) || Dropped())
            continue;
        // A member, a call, a definition anew: no use of what the name stands for.
        static const QRegularExpression other(
            QStringLiteral("^\\s*(\\(|\\.|->|::|\\[|=(?!=)|\\{)"));
        const QChar before = name.offset > 0 ? whole.at(name.offset - 1) : QChar();
        if (other.match(QStringView(whole).mid(end)).hasMatch() || before == QLatin1Char('.')
            || before == QLatin1Char('>') || before == QLatin1Char(':'))
            continue;
        statement = whole.left(name.offset);
        standingFor = value;
        for (const QString& literal : value->values) {
            Judge(literal, name.line, name.column);
            namedLiterals.append(literal);
        }
        standingFor = nullptr;
        statement = whole;
    }
}

// Whether the word that begins here may be a name that stands for literals.
bool SourceScanner::NamedHere() const
{
    qsizetype end = at;
    while (
        end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_')))
        ++end;
    return named.MayHold(QStringView(text).mid(at, end - at));
}

// QDir::setSearchPaths("skin", {":/themes/Default"}) and addSearchPath("skin", root): what the
// prefix searches, or that it searches what the tool cannot know.
void SourceScanner::SearchPathCall()
{
    static const QRegularExpression call(
        QStringLiteral("\\bQDir\\s*(?:::|\\.)\\s*(setSearchPaths|addSearchPath)\\s*\\("));
    QRegularExpressionMatch match;
    if (Dropped() || !statement.contains(QLatin1String("SearchPath"))
        || !(match = call.match(statement)).hasMatch())
        return;
    const QVector<Argument> arguments = CallArguments(statement, match.captured(1));
    QStringList prefix;
    if (arguments.size() != 2
        || !named.OnlyLiterals(arguments.at(0).text, pieces, arguments.at(0).firstLiteral, prefix)
        || prefix.size() != 1)
        return;
    QStringList folders;
    const bool known
        = named.OnlyLiterals(arguments.at(1).text, pieces, arguments.at(1).firstLiteral, folders);
    AddSearchPaths(searchPaths, prefix.constFirst(), known ? folders : QStringList(), !known);
    // A list or a constant that the folders are kept in named them; QDir only searches them.
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QRegularExpressionMatchIterator it = word.globalMatch(arguments.at(1).text);
    while (it.hasNext()) {
        if (const NamedValue* value = named.Find(it.next().captured())) {
            for (const int index : value->references)
                references[index].url.clear();
        }
    }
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
        if (!python && c == QLatin1Char('#')
            && QStringView(text).mid(lineStart, at - lineStart).trimmed().isEmpty()) {
            const qsizetype directiveStart = at;
            const int directiveLine = line;
            const qsizetype directiveLineStart = lineStart;
            Directive();
            Define(directiveStart, directiveLine, directiveLineStart);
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
            literalStart = at;
            literalVerbatim = rawString || (python && rawPrefix);
            const QString content
                = ReadLiteral(c, triple, python && rawPrefix, rawString ? &delimiter : nullptr);
            StatementLiteral piece { content, literalLine, literalColumn, statement.size(), {} };
            if (!JoinedOnto()) {
                Literal(content, literalLine, literalColumn);
            } else if (!Dropped()) {
                literals.append(content);
                // Kept until the statement shows what is joined on.
                piece.glob = PrefixGlob(content);
                if (ServedByJoin(content, QStringView(text).mid(at)))
                    Served(content);
                StyleSheet(content, literalLine, literalColumn, Off());
            }
            if (!Dropped() && pieces.size() < 256)
                pieces.append(piece);
            else if (!piece.glob.isEmpty())
                usedGlobs.append(piece.glob);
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
        // A braced list inside a call is an argument, as in setSearchPaths("x", {":/a"}); a ';'
        // ends any statement, so a bracket left open by a macro holds no further than that.
        const bool ends = c == QLatin1Char(';')
            || (!python && (c == QLatin1Char('{') || c == QLatin1Char('}')) && depth == 0)
            || (python && c == QLatin1Char('\n') && depth == 0);
        if (!python && c == QLatin1Char(';'))
            depth = 0;
        if (!named.IsEmpty() && (c.isLetter() || c == QLatin1Char('_'))
            && !(at > 0
                && (text.at(at - 1).isLetterOrNumber() || text.at(at - 1) == QLatin1Char('_')))
            && names.size() < 256 && NamedHere())
            names.append({ statement.size(), line, int(at - lineStart) + 1 });
        if (ends)
            EndStatement();
        else if (statement.size() < 1024)
            statement += c;
        Advance(1);
    }
    EndStatement();
    FolderVariablesJoined();
    ServedVariablesJoined();
    // A folder kept in a variable is both joined onto and a name of a literal.
    usedGlobs.removeDuplicates();
    // What a use showed to be no reference, such as a folder handed to addImportPath().
    references.erase(std::remove_if(references.begin(), references.end(),
                         [](const CodeReference& reference) { return reference.url.isEmpty(); }),
        references.end());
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
    QVector<CodeReference> references
        = SourceScanner(file, text, python, uses, ScanContext()).Run();
    usedGlobs += uses.usedGlobs;
    return references;
}

QVector<NamingMacro> NamingMacrosOf(const QString& text)
{
    QVector<NamingMacro> macros;
    if (!text.contains(QLatin1String("define")))
        return macros;
    static const QRegularExpression define(
        QStringLiteral("^[ \\t]*#[ \\t]*define[ "
                       "\\t]+([A-Za-z_][A-Za-z0-9_]*)\\(([^)]*)\\)((?:[^\\n]*\\\\\\n)*[^\\n]*)"),
        QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator it = define.globalMatch(text);
    while (it.hasNext() && macros.size() < 256) {
        const QRegularExpressionMatch match = it.next();
        const QStringList parameters = match.captured(2).split(QLatin1Char(','));
        const QString body = match.captured(3);
        for (int i = 0; i < parameters.size(); ++i) {
            const QString parameter = parameters.at(i).trimmed();
            if (parameter.isEmpty())
                continue;
            const QRegularExpression named(
                QStringLiteral("\"([^\"\\n]*)\"\\s*#\\s*%1\\b\\s*(?:\"([^\"\\n]*)\")?")
                    .arg(QRegularExpression::escape(parameter)));
            const QRegularExpressionMatch use = named.match(body);
            const QString prefix = use.captured(1);
            if (!use.hasMatch()
                || !(prefix.startsWith(QLatin1String(":/"))
                    || prefix.startsWith(QLatin1String("qrc:/"))))
                continue;
            static const QRegularExpression loads(
                QStringLiteral("\\b(load|setSource|loadUrl)\\s*\\(|\\b(QQmlComponent|QQuickView|"
                               "QQuickWidget)\\b"));
            macros.append(
                { match.captured(1), i, prefix, use.captured(2), loads.match(body).hasMatch() });
        }
    }
    return macros;
}

QVector<CodeReference> ScanSource(const QString& file, const QString& text, bool python,
    SourceUses& uses, const ScanContext& context)
{
    QVector<CodeReference> references = SourceScanner(file, text, python, uses, context).Run();
    // A use of a naming macro, such as EXAMPLE_MAIN(views/views), names what the macro makes.
    for (const NamingMacro& macro : context.macros) {
        if (python || !text.contains(macro.name))
            continue;
        const QRegularExpression use(QStringLiteral("\\b%1\\s*\\(([^()\\n]*)\\)")
                                         .arg(QRegularExpression::escape(macro.name)));
        QRegularExpressionMatchIterator it = use.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const QStringList arguments = match.captured(1).split(QLatin1Char(','));
            if (macro.parameter >= arguments.size())
                continue;
            const QString argument = arguments.at(macro.parameter).trimmed();
            // The definition itself, or a use with a name no file has.
            if (argument.isEmpty() || argument.contains(QLatin1Char('"')))
                continue;
            const QString written = macro.prefix + argument + macro.suffix;
            const QString url = ResourceUrl(written);
            if (url.isEmpty())
                continue;
            const TextPosition at = PositionOf(text, match.capturedStart(1));
            references.append({ url, written, QStringLiteral("code"), file, at.line, at.column,
                macro.loads && url.endsWith(QLatin1String(".qml")), false, {}, {} });
        }
    }
    return references;
}

QVector<CodeReference> ScanForm(const QString& file, const QByteArray& xml)
{
    SourceUses uses;
    return ScanForm(file, xml, uses);
}

QVector<CodeReference> ScanForm(const QString& file, const QByteArray& xml, SourceUses& uses)
{
    static const QStringList images { QStringLiteral("iconset"), QStringLiteral("pixmap"),
        QStringLiteral("normaloff"), QStringLiteral("normalon"), QStringLiteral("disabledoff"),
        QStringLiteral("disabledon"), QStringLiteral("activeoff"), QStringLiteral("activeon"),
        QStringLiteral("selectedoff"), QStringLiteral("selectedon") };
    QVector<CodeReference> references;
    QXmlStreamReader reader(xml);
    QStringList open;
    qsizetype styleSheetDepth = 0; // of the open styleSheet property; 0 when none is open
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
            if (styleSheetDepth == 0 && open.last() == QLatin1String("property")
                && reader.attributes().value(QLatin1String("name")) == QLatin1String("styleSheet"))
                styleSheetDepth = open.size();
            endOfToken();
        } else if (token == QXmlStreamReader::EndElement) {
            endOfToken();
            if (open.size() == styleSheetDepth)
                styleSheetDepth = 0;
            if (!open.isEmpty())
                open.removeLast();
        } else if (token == QXmlStreamReader::Characters && styleSheetDepth > 0
            && open.last() == QLatin1String("string")) {
            const QString sheet = reader.text().toString();
            for (const SheetUrl& sheetUrl : StyleSheetUrls(sheet)) {
                const QString url = ResourceUrl(sheetUrl.value);
                QString prefix;
                QString rest;
                const bool throughSearchPath
                    = url.isEmpty() && SplitSearched(sheetUrl.value, prefix, rest);
                if (url.isEmpty() && !throughSearchPath)
                    continue;
                const TextPosition lead = PositionOf(sheet, sheetUrl.offset);
                (throughSearchPath ? uses.searched : references)
                    .append({ url, sheetUrl.value, QStringLiteral("ui"), file, line + lead.line - 1,
                        lead.line == 1 ? column + lead.column - 1 : lead.column, false, false, {},
                        {} });
            }
            endOfToken();
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()
            && !open.isEmpty() && images.contains(open.last())) {
            const QString written = reader.text().toString();
            const QString trimmed = written.trimmed();
            const QString url = ResourceUrl(trimmed);
            QString prefix;
            QString rest;
            const bool throughSearchPath = url.isEmpty() && SplitSearched(trimmed, prefix, rest);
            if (url.isEmpty() && !throughSearchPath)
                continue;
            // The text may begin on a later line than its element, after leading white space.
            const TextPosition lead = PositionOf(written, written.indexOf(trimmed));
            const int textLine = line + lead.line - 1;
            const int textColumn = lead.line == 1 ? column + lead.column - 1 : lead.column;
            (throughSearchPath ? uses.searched : references)
                .append({ url, trimmed, QStringLiteral("ui"), file, textLine, textColumn, false,
                    false, {}, {} });
        } else {
            endOfToken();
        }
    }
    // A form that is not well formed gives what was read before the fault.
    return references;
}

} // namespace Orvanta::Tessary::Tool
