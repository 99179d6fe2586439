#include "gather/qmlwalk.h"

#include "gather/componenturls.h"
#include "gather/propertytypes.h"
#include "gather/quotedwindows.h"
#include "gather/resolver.h"
#include "gather/scan/css.h"
#include "gather/scan/html.h"
#include "gather/scan/javascript.h"
#include "gather/scan/jslexer.h"
#include "gather/scan/qml.h"
#include "gather/scan/qmldir.h"
#include "gather/scan/qmltypes.h"
#include "gather/servedpages.h"
#include "model/resourceurl.h"
#include "util/text.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>
#include <new>
#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

// At most about this many bytes of text are read ahead of the walk, by at most this many threads.
// Each takes texts in readings of this many, or fewer when they hold this many bytes: a reading
// handed to a thread wakes it, which costs about as much as reading a small text, and what the
// texts are read into waits until the walk gets to them, which larger readings would hold more of.
constexpr qint64 maxBytesAhead = qint64(64) << 20;
constexpr int maxReaders = 4;
constexpr qsizetype textsPerReading = 16;
constexpr qint64 bytesPerReading = qint64(64) << 10;

enum class TextKind { Qml, Script, Module, Qmldir, Html, Css, Qss, Other };

TextKind KindOfLowerCaseName(const QString& name)
{
    if (name == QLatin1String("qmldir"))
        return TextKind::Qmldir;
    const QStringView extension = QStringView(name).mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    if (extension == QLatin1String("qml"))
        return TextKind::Qml;
    if (extension == QLatin1String("js"))
        return TextKind::Script;
    if (extension == QLatin1String("mjs"))
        return TextKind::Module;
    if (extension == QLatin1String("html") || extension == QLatin1String("htm")
        || extension == QLatin1String("xhtml"))
        return TextKind::Html;
    if (extension == QLatin1String("css"))
        return TextKind::Css;
    if (extension == QLatin1String("qss"))
        return TextKind::Qss;
    return TextKind::Other;
}

TextKind KindOfText(const QString& url)
{
    const qsizetype from = url.lastIndexOf(QLatin1Char('/')) + 1;
    // A name in ASCII that is in lower case already, as nearly all are, is taken as it is.
    const bool lowerAscii = std::all_of(url.cbegin() + from, url.cend(), [](QChar c) {
        return c.unicode() < 0x80 && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
    return KindOfLowerCaseName(lowerAscii ? url.mid(from) : url.mid(from).toLower());
}

// The text is a QStringView, or Scan::TextWindows for one too large to decode whole.
template <typename Text> Scan::References ScanText(TextKind kind, const Text& text)
{
    switch (kind) {
    case TextKind::Qml:
        return Scan::ScanQml(text);
    case TextKind::Script:
        return Scan::ScanJavaScript(text, false);
    case TextKind::Module:
        return Scan::ScanJavaScript(text, true);
    case TextKind::Qmldir:
        return Scan::ScanQmldir(text);
    case TextKind::Html:
        return Scan::ScanHtml(text);
    case TextKind::Css:
        return Scan::ScanCss(text);
    case TextKind::Qss:
        return Scan::ScanQss(text);
    case TextKind::Other:
        break;
    }
    return {};
}

QString KindName(Scan::Kind kind)
{
    switch (kind) {
    case Scan::Kind::Url:
        return QStringLiteral("url");
    case Scan::Kind::ResolvedUrl:
        return QStringLiteral("resolved-url");
    case Scan::Kind::ImportDirectory:
        return QStringLiteral("import");
    case Scan::Kind::ImportScript:
        return QStringLiteral("import-script");
    case Scan::Kind::ImportModule:
        return QStringLiteral("import-module");
    case Scan::Kind::Type:
        return QStringLiteral("type");
    case Scan::Kind::InlineComponent:
        return QStringLiteral("inline-component");
    case Scan::Kind::ScriptImport:
        return QStringLiteral("script-import");
    case Scan::Kind::Include:
        return QStringLiteral("include");
    case Scan::Kind::ModuleImport:
        return QStringLiteral("es-import");
    case Scan::Kind::String:
        return QStringLiteral("string");
    case Scan::Kind::ModuleComponent:
        return QStringLiteral("module-component");
    case Scan::Kind::QmldirType:
        return QStringLiteral("qmldir-type");
    case Scan::Kind::QmldirScript:
        return QStringLiteral("qmldir-script");
    case Scan::Kind::QmldirPlugin:
        return QStringLiteral("qmldir-plugin");
    case Scan::Kind::QmldirTypeInfo:
        return QStringLiteral("typeinfo");
    case Scan::Kind::QmldirModule:
        return QStringLiteral("module");
    case Scan::Kind::QmldirDepends:
        return QStringLiteral("depends");
    case Scan::Kind::HtmlAttribute:
        return QStringLiteral("html");
    case Scan::Kind::CssUrl:
        return QStringLiteral("css-url");
    case Scan::Kind::CssImport:
        return QStringLiteral("css-import");
    case Scan::Kind::QssUrl:
        return QStringLiteral("qss-url");
    }
    return QString();
}

// A resource's text with what its scanner and the library's finder found in it. Reading it depends
// on nothing but the bytes, so it can be done on any thread. The text itself is not kept: a large
// one waiting for its visit would cost twice its bytes.
struct Text {
    TextKind kind;
    Scan::References references;
    QStringList quoted; // the library's quoted URLs, sorted
    QVector<TextPosition> quotedAt; // where each of them first stands, for its diagnostic
};

Text ReadText(TextKind kind, const QByteArray& bytes, const IFinder& finder)
{
    Text read;
    read.kind = kind;
    // The walk's finder is the default one, whose matches the windows are cut around.
    const auto findQuoted = [&] {
        read.quoted = FindQuotedInWindows(bytes, finder);
        read.quoted.sort();
        read.quotedAt = LocateInWindows(bytes, read.quoted);
    };
    if (kind == TextKind::Other) {
        findQuoted();
        return read;
    }
    // A large text is read a window at a time: decoded whole, it would take twice its bytes again.
    if (bytes.size() > Scan::maxWholeTextBytes) {
        const Scan::TextWindows text(bytes);
        read.references = ScanText(kind, text);
        Scan::Locate(text, read.references);
        findQuoted();
        return read;
    }
    const QString text = DecodeResource(bytes);
    read.references = ScanText(kind, text);
    Scan::Locate(text, read.references);
    read.quoted = finder.Find(text);
    read.quoted.sort();
    read.quotedAt.reserve(read.quoted.size());
    for (const QString& url : std::as_const(read.quoted))
        read.quotedAt.append(PositionOf(text, qMax<qsizetype>(0, text.indexOf(url))));
    return read;
}

// "image://", "https:", "mailto:", "data:", "file:": schemes whose URLs no bundle holds. A single
// letter before the colon is a drive, and qrc: is the bundles' own.
bool HasForeignScheme(const QString& value)
{
    qsizetype at = 0;
    while (at < value.size()
        && (value.at(at).isLetterOrNumber() || value.at(at) == QLatin1Char('+')
            || value.at(at) == QLatin1Char('-') || value.at(at) == QLatin1Char('.'))) {
        if (value.at(at).unicode() >= 0x80)
            return false;
        ++at;
    }
    return at > 1 && at < value.size() && value.at(at) == QLatin1Char(':') && value.at(0).isLetter()
        && QStringView(value).left(at).compare(QLatin1String("qrc"), Qt::CaseInsensitive) != 0;
}

// Qt's style sheets take what is not a resource from the working folder of the process, not from
// beside the sheet: a file on disk that no bundle holds, whichever folder the sheet lies in.
bool ReadFromWorkingFolder(const Scan::Reference& reference)
{
    return reference.kind == Scan::Kind::QssUrl && !Scan::Js::IsExplicitResource(reference.value);
}

bool NamesModule(const Scan::Reference& reference)
{
    return reference.kind == Scan::Kind::ImportModule || reference.kind == Scan::Kind::QmldirDepends
        || (reference.kind == Scan::Kind::ScriptImport && reference.module);
}

// What a type name resolves to in @p scope depends on nothing else: its sources (each one's
// qualifier, folder and kind, which fix the types its qmldir lists) in their order, and the types
// that the document defines itself. The key names all of them: first how many sources there are,
// then their parts with a NUL between, which neither names nor paths hold.
QString KeyOf(const TypeScope& scope)
{
    QString key = QString::number(scope.sources.size());
    for (const TypeSource& source : scope.sources) {
        key += QChar(0);
        key += source.qualifier;
        key += QChar(0);
        key += source.folder;
        key += QChar(0);
        key += source.module ? QLatin1Char('m') : QLatin1Char('f');
    }
    QStringList defined(scope.inlineComponents.cbegin(), scope.inlineComponents.cend());
    defined.sort();
    for (const QString& name : std::as_const(defined)) {
        key += QChar(0);
        key += name;
    }
    return key;
}

// A module that a document imports: its URI, and the qualifier of "as X".
struct ModuleImport {
    QString module;
    QString qualifier;
};
using ModuleImports = QVector<ModuleImport>;

ModuleImports ModuleImportsOf(const Scan::References& references)
{
    ModuleImports modules;
    for (const Scan::Reference& reference : references) {
        if (reference.kind == Scan::Kind::ImportModule)
            modules.append({ reference.value, reference.name });
    }
    return modules;
}

class Walk {
public:
    Walk(const QmlWalkSettings& settings, const Catalog& catalog, ILoader& loader,
        IStorage& storage, const IFinder& finder)
        : settings(settings)
        , catalog(catalog)
        , resolver(catalog, settings.importPaths, settings.externals)
        , servedBases(settings.servedFolders)
        , loader(loader)
        , storage(storage)
        , finder(finder)
        , propertyTypes(settings.qmltypesFolders,
              [this](const QString& module) { return BundledDescriptions(module); })
        , componentUrls(loader, storage)
    {
    }

    Graph Run();
    Graph RunOne(const QString& path, const QByteArray& text);

private:
    struct Qmldir {
        QHash<QString, QString> types; // the types that importers see
        QHash<QString, QString> all; // internal ones too, for the qmldir's own folder
        bool plugin = false;
        QStringList typeInfo; // the type descriptions it names, as URLs
        QSet<QString> pluginTypes; // the types that those describe, once read
        bool pluginTypesRead = false;
    };

    // A bundled QML document as a type: what it declares, and where its own names resolve.
    struct TypeFile {
        Scan::QmlDeclarations declarations;
        TypeScope scope;
        ModuleImports modules;
    };

    void Enqueue(const QString& path);
    QList<QByteArray> BundledDescriptions(const QString& module);
    const TypeFile& TypeFileOf(const QString& url);
    Scan::PropertyType TypeOfProperty(const TypeScope& scope, const ModuleImports& modules,
        const QString& type, const QString& property, int depth, QString* declaredIn);
    static bool JudgeByType(const Scan::PropertyType& type, Scan::Reference& reference);
    QVector<Edge> Visit(const QString& path, const Text& read);
    const QSet<QString>& PluginTypes(const QString& qmldir);
    bool RegisteredFromElsewhere(const QString& qmldir, const QString& file);
    void AddUrlEdge(const QString& path, const Scan::Reference& reference, QVector<Edge>& edges);
    void AddEdge(Edge edge, QVector<Edge>& edges);
    void AddModuleComponentEdge(const Scan::Reference& reference, Edge& edge, QVector<Edge>& edges);
    bool AddIconEdge(const Scan::Reference& reference, Edge& edge, QVector<Edge>& edges);
    bool IsThemeIconName(const QString& value) const;
    TypeScope ScopeOf(const QString& path, const Scan::References& references);
    TypeSource SourceFor(const QString& folder, const QString& qualifier, bool module);
    const Qmldir& ReadQmldir(const QString& url);
    void Record(Graph& graph, const QString& path, const Edge& edge);
    void VisitQueue();

    const QmlWalkSettings& settings;
    const Catalog& catalog;
    Resolver resolver;
    ServedBases servedBases;
    ILoader& loader;
    IStorage& storage;
    const IFinder& finder;
    QStringList queue;
    QSet<QString> queued;
    QHash<QString, QVector<Edge>> edgesOf;
    QHash<QString, Qmldir> qmldirs;
    QSet<QString> possiblyUsed;
    // The files that type names resolve to, by the key of the scope they are looked up in: the
    // documents of a folder mostly import alike, so each name is resolved once for them all.
    QHash<QString, QHash<QString, QString>> typesOfScope;
    QString visiting; // the resource whose text is being read
    // The icons that bundled themes hold, under qrc:/icons/<theme>/, by name without extension.
    QHash<QString, QString> themeIcons;
    bool themeIconsRead = false;
    PropertyTypes propertyTypes;
    QHash<QString, TypeFile> typeFiles;
    ComponentUrls componentUrls;
    QSet<QString> stems; // names that were taken for the stems of bundled files
    QHash<QString, QString> unverifiedHints;
    QHash<QString, QVector<QByteArray>> pluginBinaries; // by qmldir, read once
};

// The type descriptions of a bundled module: what its qmldir's typeinfo names, or the
// plugins.qmltypes beside it.
QList<QByteArray> Walk::BundledDescriptions(const QString& module)
{
    const Resolution qmldir = resolver.ResolveModule(module);
    if (qmldir.outcome != Outcome::Found)
        return {};
    const Qmldir& read = ReadQmldir(qmldir.target);
    const QStringList files = read.typeInfo.isEmpty()
        ? QStringList { FolderOf(qmldir.target) + QStringLiteral("plugins.qmltypes") }
        : read.typeInfo;
    QList<QByteArray> texts;
    for (const QString& file : files) {
        if (catalog.Contains(file) && loader.Load(file, storage))
            texts.append(storage.Value(file));
    }
    return texts;
}

const Walk::TypeFile& Walk::TypeFileOf(const QString& url)
{
    const auto cached = typeFiles.constFind(url);
    if (cached != typeFiles.constEnd())
        return *cached;
    TypeFile file;
    if (loader.Load(url, storage)) {
        Scan::ScanBytes(storage.Value(url), [&](const auto& text) {
            file.declarations = Scan::ScanQmlDeclarations(text);
            const Scan::References references = Scan::ScanQml(text);
            file.scope = ScopeOf(url, references);
            file.modules = ModuleImportsOf(references);
        });
    }
    return *typeFiles.insert(url, file);
}

// What a property of a type takes: a bundled document's own declaration, or its root object's
// type's, or what the imported modules' descriptions say. @p declaredIn is set to the document
// that declares it, if one does.
Scan::PropertyType Walk::TypeOfProperty(const TypeScope& scope, const ModuleImports& modules,
    const QString& type, const QString& property, int depth, QString* declaredIn)
{
    const QString file = resolver.ResolveType(scope, type);
    if (!file.isEmpty()) {
        // A chain of documents deeper than this is one that bases itself on itself.
        if (depth >= 16)
            return {};
        const TypeFile& typeFile = TypeFileOf(file);
        const QString declared = typeFile.declarations.properties.value(property);
        if (!declared.isEmpty()) {
            *declaredIn = file;
            Scan::PropertyType result;
            result.type = declared;
            if (declared == QLatin1String("icon")) {
                result.category = Scan::PropertyCategory::Url;
                result.isIcon = true;
            } else if (declared == QLatin1String("Component")) {
                result.category = Scan::PropertyCategory::Component;
            } else if (declared == QLatin1String("alias")) {
                result.category = Scan::PropertyCategory::Unknown;
            } else {
                result.category = Scan::CategoryOfType(declared);
            }
            return result;
        }
        if (typeFile.declarations.rootType.isEmpty())
            return {};
        return TypeOfProperty(typeFile.scope, typeFile.modules, typeFile.declarations.rootType,
            property, depth + 1, declaredIn);
    }
    const qsizetype dot = type.lastIndexOf(QLatin1Char('.'));
    const QString qualifier = dot < 0 ? QString() : type.left(dot);
    const QString name = type.mid(dot + 1);
    // A later import hides what an earlier one exports under the same name.
    for (qsizetype i = modules.size() - 1; i >= 0; --i) {
        if (modules.at(i).qualifier != qualifier)
            continue;
        const Scan::PropertyType found
            = propertyTypes.Property(modules.at(i).module, name, property);
        if (found.category != Scan::PropertyCategory::Unknown)
            return found;
    }
    return {};
}

// Judges a literal bound to a property by what the property is declared to take, as the verdict
// table of the README says; false when it names nothing. A property that nothing describes keeps
// the judgement that its name gave.
bool Walk::JudgeByType(const Scan::PropertyType& type, Scan::Reference& reference)
{
    switch (type.category) {
    case Scan::PropertyCategory::Unknown:
        return !reference.untyped;
    case Scan::PropertyCategory::Url:
    case Scan::PropertyCategory::Component:
        reference.certainty = Scan::Certainty::Certain;
        reference.icon = type.isIcon;
        return true;
    case Scan::PropertyCategory::String:
    case Scan::PropertyCategory::Var:
    case Scan::PropertyCategory::Other:
        break;
    }
    if (type.isIcon) {
        reference.certainty = Scan::Certainty::Certain;
        reference.icon = true;
        return true;
    }
    if (reference.untyped)
        return false;
    reference.icon = false;
    reference.certainty = Scan::Js::IsExplicitResource(reference.value)
        ? Scan::Certainty::Certain
        : Scan::Certainty::Unverified;
    return true;
}

void Walk::Enqueue(const QString& path)
{
    if (queued.contains(path))
        return;
    queued.insert(path);
    queue.append(path);
}

const Walk::Qmldir& Walk::ReadQmldir(const QString& url)
{
    const auto cached = qmldirs.constFind(url);
    if (cached != qmldirs.constEnd())
        return *cached;
    Qmldir qmldir;
    if (loader.Load(url, storage)) {
        for (const Scan::Reference& entry : Scan::ScanQmldir(DecodeResource(storage.Value(url)))) {
            if (entry.kind == Scan::Kind::QmldirPlugin)
                qmldir.plugin = true;
            if (entry.kind == Scan::Kind::QmldirTypeInfo)
                qmldir.typeInfo.append(resolver.ResolveUrl(url, entry.value, true).target);
            if (entry.kind != Scan::Kind::QmldirType || entry.name.isEmpty())
                continue;
            const QString file = resolver.ResolveUrl(url, entry.value, true).target;
            qmldir.all.insert(entry.name, file);
            if (!entry.internal)
                qmldir.types.insert(entry.name, file);
        }
    }
    return *qmldirs.insert(url, qmldir);
}

TypeSource Walk::SourceFor(const QString& folder, const QString& qualifier, bool module)
{
    TypeSource source { qualifier, folder, module, {} };
    const QString qmldir = folder + QStringLiteral("qmldir");
    if (!folder.isEmpty() && catalog.Contains(qmldir)) {
        const Qmldir& read = ReadQmldir(qmldir);
        source.types = module ? read.types : read.all;
    }
    return source;
}

TypeScope Walk::ScopeOf(const QString& path, const Scan::References& references)
{
    TypeScope scope;
    scope.sources.append(SourceFor(FolderOf(path), QString(), false));
    for (const Scan::Reference& reference : references) {
        if (reference.kind == Scan::Kind::InlineComponent) {
            scope.inlineComponents.insert(reference.value);
        } else if (reference.kind == Scan::Kind::ImportDirectory) {
            const Resolution folder = resolver.ResolveUrl(path, reference.value, true);
            if (folder.outcome == Outcome::Found && folder.target.endsWith(QLatin1Char('/')))
                scope.sources.append(SourceFor(folder.target, reference.name, false));
        } else if (reference.kind == Scan::Kind::ImportModule) {
            const Resolution qmldir = resolver.ResolveModule(reference.value);
            const QString folder
                = qmldir.outcome == Outcome::Found ? FolderOf(qmldir.target) : QString();
            scope.sources.append(SourceFor(folder, reference.name, true));
        }
    }
    return scope;
}

void Walk::AddEdge(Edge edge, QVector<Edge>& edges)
{
    const bool resource = edge.outcome == Outcome::Found && !edge.target.endsWith(QLatin1Char('/'));
    const QString target = edge.target;
    // A text that names itself tells nothing more.
    if (resource && target == visiting)
        return;
    edges.append(edge);
    // A listed file that is gone is missing, yet its variants are still what Qt picks among.
    const bool gone = edge.outcome == Outcome::Missing && catalog.IsAbsent(target);
    if (!resource && !gone)
        return;
    if (catalog.Contains(target)) {
        Enqueue(target);
        return;
    }
    // Only variants are bundled, such as logo@2x.png without logo.png: Qt picks among them.
    for (const QString& variant : catalog.VariantsOf(target)) {
        edges.append({ edge.text, QStringLiteral("variant"), edge.line, edge.column, variant,
            Outcome::Found, {} });
        Enqueue(variant);
    }
}

bool Walk::IsThemeIconName(const QString& value) const
{
    return !value.contains(QLatin1Char('/')) && !Scan::Js::IsExplicitResource(value)
        && !HasForeignScheme(value) && !resolver.LooksLikeFile(value);
}

// A bare word on an icon property is a theme icon's name, which QIcon looks up in the theme,
// and ":/icons" is on the theme search path: a bundled theme is reached, any other is the
// platform's.
bool Walk::AddIconEdge(const Scan::Reference& reference, Edge& edge, QVector<Edge>& edges)
{
    if (!reference.icon || !IsThemeIconName(reference.value))
        return false;
    edge.kind = QStringLiteral("theme-icon");
    edge.target = reference.value;
    edge.outcome = Outcome::IconName;
    if (reference.certainty == Scan::Certainty::Computed) {
        edges.append(edge);
        return true;
    }
    if (!themeIconsRead) {
        themeIconsRead = true;
        const QString prefix = QStringLiteral("qrc:/icons/");
        const QStringList& urls = catalog.Urls();
        for (auto it = std::lower_bound(urls.cbegin(), urls.cend(), prefix);
             it != urls.cend() && it->startsWith(prefix); ++it) {
            // Only files inside a theme's folder count, not loose ones under :/icons.
            if (it->indexOf(QLatin1Char('/'), prefix.size()) < 0)
                continue;
            const QString name = BaseNameOf(*it);
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            const QString key = dot > 0 ? name.left(dot) : name;
            if (!themeIcons.contains(key))
                themeIcons.insert(key, *it);
        }
    }
    const auto bundled = themeIcons.constFind(reference.value);
    if (bundled != themeIcons.constEnd()) {
        edge.target = *bundled;
        edge.outcome = Outcome::Found;
        AddEdge(edge, edges);
        return true;
    }
    edges.append(edge);
    return true;
}

// The type that a module's qmldir lists under that name, as the engine loads it from a module. A
// name it does not list is missing from a bundled module; an unbundled module is external.
void Walk::AddModuleComponentEdge(
    const Scan::Reference& reference, Edge& edge, QVector<Edge>& edges)
{
    const Resolution qmldir = resolver.ResolveModule(reference.value);
    edge.target = qmldir.target;
    edge.outcome = qmldir.outcome;
    if (qmldir.outcome == Outcome::Found && !reference.name.isEmpty()) {
        edge.text = reference.value + QLatin1Char('/') + reference.name;
        const QString file = ReadQmldir(qmldir.target).types.value(reference.name);
        if (file.isEmpty()) {
            edge.target = FolderOf(qmldir.target) + reference.name + QStringLiteral(".qml");
            edge.outcome = Outcome::Missing;
        } else {
            const Resolution resolution = resolver.ResolveUrl(qmldir.target, file, true);
            edge.target = resolution.target;
            edge.outcome = resolution.outcome;
        }
        if (edge.outcome == Outcome::Missing
            && (PluginTypes(qmldir.target).contains(reference.name)
                || RegisteredFromElsewhere(qmldir.target, edge.target)))
            edge.outcome = Outcome::Unverified;
    }
    AddEdge(edge, edges);
}

void Walk::AddUrlEdge(const QString& path, const Scan::Reference& reference, QVector<Edge>& edges)
{
    // A style sheet's url() is a file name to Qt: ":logo.png" is the resource at the top, and
    // "skin:icons/mute.svg" is looked for through QDir's search path.
    if (reference.kind == Scan::Kind::QssUrl && reference.certainty == Scan::Certainty::Certain
        && !Scan::Js::IsExplicitResource(reference.value)) {
        const QString url = SheetResource(settings.searchPaths, reference.value,
            [this](const QString& candidate) { return catalog.Contains(candidate); });
        if (!url.isEmpty()) {
            Scan::Reference resolved = reference;
            resolved.value = url;
            const qsizetype before = edges.size();
            AddUrlEdge(path, resolved, edges);
            for (qsizetype i = before; i < edges.size(); ++i)
                edges[i].text = reference.value;
            return;
        }
    }
    Edge edge { reference.value, KindName(reference.kind), reference.line, reference.column,
        QString(), Outcome::Found, {} };
    if (AddIconEdge(reference, edge, edges))
        return;
    // Not a resource: never computed, never missing.
    const bool foreign = reference.kind != Scan::Kind::QmldirPlugin && !NamesModule(reference)
        && (HasForeignScheme(reference.value) || ReadFromWorkingFolder(reference));
    const auto addForeign = [&] {
        edge.target = reference.value;
        edge.outcome = Outcome::External;
        edges.append(edge);
    };
    if (reference.kind == Scan::Kind::ModuleComponent) {
        AddModuleComponentEdge(reference, edge, edges);
        return;
    }
    if (reference.certainty == Scan::Certainty::Computed && foreign) {
        addForeign();
        return;
    }
    // A served page asks the server's root for "/css/a.css": the served folder's.
    const QString value = ServedValue(settings.servedFolders, path, reference.value);
    const auto servedAgain
        = [&] { return servedBases.Of(path, [&] { return storage.Value(path); }); };
    if (reference.certainty == Scan::Certainty::Computed) {
        edge.matches = resolver.Match(path, value, edge.target);
        for (const QString& base : servedAgain()) {
            if (!edge.matches.isEmpty())
                break;
            QString target;
            edge.matches = resolver.Match(
                base, ServedValue(settings.servedFolders, base, reference.value), target);
            if (!edge.matches.isEmpty())
                edge.target = target;
        }
        edge.outcome = Outcome::Computed;
        for (const QString& match : std::as_const(edge.matches))
            possiblyUsed.insert(match);
        edges.append(edge);
        return;
    }
    if (reference.certainty == Scan::Certainty::Unverified
        && !resolver.LooksLikeFile(reference.value))
        return;
    if (foreign) {
        addForeign();
        return;
    }
    Resolution resolution;
    if (NamesModule(reference)) {
        resolution = resolver.ResolveModule(reference.value);
    } else if (reference.kind == Scan::Kind::QmldirPlugin) {
        resolution = { reference.value, Outcome::External };
    } else {
        resolution
            = resolver.ResolveUrl(path, value, reference.certainty == Scan::Certainty::Certain);
        for (const QString& base : servedAgain()) {
            if (resolution.outcome != Outcome::Missing && resolution.outcome != Outcome::Unverified)
                break;
            const Resolution again = resolver.ResolveUrl(
                base, ServedValue(settings.servedFolders, base, reference.value), true);
            if (again.outcome == Outcome::Found)
                resolution = again;
        }
        // What a fragment or a script names and no folder holds is asked for beside the page.
        if (resolution.outcome == Outcome::Missing && servedBases.FromPage(path))
            resolution = resolver.ResolveUrl(servedAgain().constFirst(),
                ServedValue(settings.servedFolders, servedAgain().constFirst(), reference.value),
                true);
        const QString qmldir = resolution.target + QStringLiteral("qmldir");
        if (reference.kind == Scan::Kind::ImportDirectory && resolution.outcome == Outcome::Found
            && resolution.target.endsWith(QLatin1Char('/')) && catalog.Contains(qmldir))
            resolution.target = qmldir;
    }
    edge.target = resolution.target;
    edge.outcome = resolution.outcome;
    // A name that is the stem of bundled files is a base that code completes at run time, as a
    // skybox's baseName is: the files it may name are used, and nothing is missing.
    if (edge.outcome == Outcome::Missing
        && (reference.kind == Scan::Kind::Url || reference.kind == Scan::Kind::String)) {
        const QStringList stemmed = catalog.Stemmed(edge.target);
        if (!stemmed.isEmpty()) {
            stems.insert(edge.target);
            edge.target += QLatin1Char('*');
            edge.outcome = Outcome::Computed;
            edge.matches = stemmed;
            for (const QString& match : stemmed)
                possiblyUsed.insert(match);
            edges.append(edge);
            return;
        }
    }
    // The callee's base is not known, but a page of that name bundled elsewhere is likely it.
    if (reference.calleeBase && edge.outcome == Outcome::Unverified) {
        const QString hint = catalog.OnlyNamed(edge.target);
        if (!hint.isEmpty())
            unverifiedHints.insert(edge.target, hint);
    }
    AddEdge(edge, edges);
}

QVector<Edge> Walk::Visit(const QString& path, const Text& read)
{
    visiting = path;
    const TextKind kind = read.kind;
    const Scan::References& references = read.references;
    QVector<Edge> edges;
    if (kind == TextKind::Qml && catalog.Contains(FolderOf(path) + QStringLiteral("qmldir")))
        AddEdge({ QStringLiteral("qmldir"), QStringLiteral("qmldir"), 0, 0,
                    FolderOf(path) + QStringLiteral("qmldir"), Outcome::Found, {} },
            edges);
    for (const QString& variant : catalog.VariantsOf(path))
        AddEdge({ variant.mid(FolderOf(path).size()), QStringLiteral("variant"), 0, 0, variant,
                    Outcome::Found, {} },
            edges);

    QSet<QString> types;
    const TypeScope scope = kind == TextKind::Qml ? ScopeOf(path, references) : TypeScope();
    QHash<QString, QString>* resolved = nullptr; // what the scope's type names resolve to
    ModuleImports modules;
    bool modulesRead = false;
    const ComponentUrls::AddUrl addUrl
        = [this](const QString& base, const Scan::Reference& reference, QVector<Edge>& to) {
              AddUrlEdge(base, reference, to);
          };
    for (const Scan::Reference& scanned : std::as_const(references)) {
        if (scanned.value.isEmpty() || scanned.value.startsWith(QLatin1Char('#'))
            || scanned.kind == Scan::Kind::InlineComponent
            || scanned.kind == Scan::Kind::QmldirModule)
            continue;
        const Scan::Reference* judged = &scanned;
        Scan::Reference typed;
        if (!scanned.objectType.isEmpty()) {
            if (!modulesRead) {
                modulesRead = true;
                modules = ModuleImportsOf(references);
                // Read in the order written, so that prototypes reach the modules imported
                // before.
                for (const ModuleImport& module : std::as_const(modules))
                    propertyTypes.Read(module.module);
            }
            typed = scanned;
            QString declaredIn;
            const Scan::PropertyType type
                = TypeOfProperty(scope, modules, typed.objectType, typed.property, 0, &declaredIn);
            // A text property of a bundled document names what that document makes of it; of
            // itself, at most a theme icon's name.
            if (!declaredIn.isEmpty() && componentUrls.DeclaresText(declaredIn, typed.property)) {
                if (componentUrls.Follow(declaredIn, typed, edges, addUrl))
                    continue;
                if (type.isIcon && !IsThemeIconName(typed.value))
                    continue;
            }
            if (!JudgeByType(type, typed))
                continue;
            judged = &typed;
        }
        const Scan::Reference& reference = *judged;
        if (reference.kind != Scan::Kind::Type) {
            AddUrlEdge(path, reference, edges);
            if (reference.kind == Scan::Kind::QmldirType && !edges.isEmpty()
                && edges.constLast().outcome == Outcome::Missing
                && (PluginTypes(path).contains(reference.name)
                    || RegisteredFromElsewhere(path, edges.constLast().target)))
                edges.last().outcome = Outcome::Unverified;
            continue;
        }
        // A type that resolves nowhere may be a C++ or Qt type: not a fault, and not shown.
        if (types.contains(reference.value))
            continue;
        types.insert(reference.value);
        if (!resolved)
            resolved = &typesOfScope[KeyOf(scope)];
        const auto known = resolved->constFind(reference.value);
        const QString file = known != resolved->constEnd()
            ? *known
            : *resolved->insert(reference.value, resolver.ResolveType(scope, reference.value));
        // A type whose file an input lists and that is gone is missing where it is used.
        if (!file.isEmpty())
            AddEdge({ reference.value, QStringLiteral("type"), reference.line, reference.column,
                        file, catalog.IsAbsent(file) ? Outcome::Missing : Outcome::Found, {} },
                edges);
    }

    // The library's own reading of the text, so that nothing it would follow is left behind.
    if (read.quoted.isEmpty())
        return edges; // as most texts are: the targets need not be gathered
    QHash<QString, qsizetype> targets;
    for (qsizetype i = 0; i < edges.size(); ++i)
        targets.insert(edges.at(i).target, i);
    for (qsizetype i = 0; i < read.quoted.size(); ++i) {
        const QString& url = read.quoted.at(i);
        // The scanners have judged every literal of the texts they read, and an explicit URL among
        // them is a reference; what the library's search adds there is text it finds between
        // quotes, in comments or around code, which may name nothing.
        const Resolution resolution = resolver.ResolveUrl(path, url, kind == TextKind::Other);
        if (stems.contains(resolution.target)
            && targets.contains(resolution.target + QLatin1Char('*')))
            continue;
        const auto known = targets.constFind(resolution.target);
        if (known != targets.constEnd()) {
            Edge& edge = edges[*known];
            if (edge.outcome == Outcome::Unverified)
                edge.outcome = resolution.outcome;
            continue;
        }
        const TextPosition at = read.quotedAt.at(i);
        const Edge edge { url, QStringLiteral("qrc-url"), at.line, at.column, resolution.target,
            resolution.outcome, {} };
        AddEdge(edge, edges);
    }
    return edges;
}

// A qmldir entry whose file is absent names nothing when the module's plugin registers that type
// itself, as its type description says: the engine finds the plugin's type first.
const QSet<QString>& Walk::PluginTypes(const QString& qmldir)
{
    ReadQmldir(qmldir);
    Qmldir& read = qmldirs[qmldir]; // the entry that ReadQmldir() made
    if (read.pluginTypesRead)
        return read.pluginTypes;
    read.pluginTypesRead = true;
    if (!read.plugin)
        return read.pluginTypes;
    // Without a typeinfo line, tools read the plugins.qmltypes beside the qmldir, which a dump of
    // the loaded module writes.
    const QStringList files = read.typeInfo.isEmpty()
        ? QStringList { FolderOf(qmldir) + QStringLiteral("plugins.qmltypes") }
        : read.typeInfo;
    for (const QString& file : files) {
        if (!catalog.Contains(file) || !loader.Load(file, storage))
            continue;
        const auto scan = [](const auto& text) { return Scan::ScanQmltypes(text); };
        for (const Scan::QmlComponent& component : Scan::ScanBytes(storage.Value(file), scan)) {
            for (const Scan::QmlExport& exported : component.exports)
                read.pluginTypes.insert(exported.name);
        }
    }
    return read.pluginTypes;
}

// A plugin may register a type from a document of its module by that document's own URL, as
// Kirigami's does for the ones it keeps in subfolders: the qmldir entry's file is then absent, a
// file of that name lies deeper in the module's folder, and the plugin's binary, bundled beside
// the qmldir, holds that file's path from the module's folder, as a string literal of Qt's
// (UTF-16) or of C's.
bool Walk::RegisteredFromElsewhere(const QString& qmldir, const QString& file)
{
    if (!ReadQmldir(qmldir).plugin)
        return false;
    const QString folder = FolderOf(qmldir);
    QStringList deeper;
    for (const QString& url : catalog.Named(file)) {
        if (url != file && url.startsWith(folder))
            deeper.append(url.mid(folder.size()));
    }
    if (deeper.isEmpty())
        return false;
    auto binaries = pluginBinaries.find(qmldir);
    if (binaries == pluginBinaries.end()) {
        binaries = pluginBinaries.insert(qmldir, {});
        // Stored, as the module's type descriptions are when they are read.
        for (const QString& url : catalog.InFolder(folder)) {
            const QString name = url.mid(folder.size());
            if ((name.endsWith(QLatin1String(".so")) || name.contains(QLatin1String(".so."))
                    || name.endsWith(QLatin1String(".dll"))
                    || name.endsWith(QLatin1String(".dylib")))
                && loader.Load(url, storage))
                binaries->append(storage.Value(url));
        }
    }
    for (const QString& path : std::as_const(deeper)) {
        const QByteArray latin1 = path.toLatin1();
        const QByteArray utf16(
            reinterpret_cast<const char*>(path.utf16()), path.size() * qsizetype(sizeof(char16_t)));
        for (const QByteArray& binary : std::as_const(*binaries)) {
            if (binary.contains(utf16) || binary.contains(latin1))
                return true;
        }
    }
    return false;
}

void Walk::Record(Graph& graph, const QString& path, const Edge& edge)
{
    if (edge.outcome == Outcome::Computed)
        return;
    if (edge.outcome != Outcome::Missing && edge.outcome != Outcome::Invalid)
        return;
    graph.missing[edge.target].append(path);
    if (graph.diagnostics.size() >= settings.maxDiagnostics) {
        ++graph.unlocatedMissing;
        return;
    }
    Diagnostic diagnostic { path, edge.line, edge.column, edge.target, edge.text, edge.kind,
        QString(), edge.outcome == Outcome::Invalid };
    if (edge.outcome == Outcome::Missing)
        diagnostic.hint = catalog.Hint(edge.target);
    graph.diagnostics.append(diagnostic);
}

void Walk::VisitQueue()
{
    // The texts of the resources next in the queue are loaded here and read on other threads, a
    // few at a time, while this one resolves what they name in the queue's order, as one thread
    // alone would. The readers have a pool of their own, so that no other work can hold up a text
    // waited for here.
    struct Job {
        TextKind kind;
        QByteArray bytes;
    };
    struct Reading {
        QVector<Text> texts;
        bool outOfMemory = false; // said again on this thread, where it is caught
    };
    struct Ahead {
        bool searched = false; // loaded, and one that is searched
        qint64 bytes = 0;
    };
    QThreadPool readers;
    readers.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, maxReaders));
    const qsizetype lookahead = 2 * textsPerReading * readers.maxThreadCount();
    std::deque<Ahead> ahead; // for the queue's entries from next on
    std::deque<QFuture<Reading>> readings; // for the searched ones among them, in order
    QVector<Text> texts; // of the reading that the next searched entry is in
    qsizetype nextText = 0;
    qint64 bytesAhead = 0;
    qsizetype started = 0;
    const IFinder& libraryFinder = finder;
    const auto read = [&libraryFinder](const QVector<Job>& jobs) {
        Reading read;
        try {
            read.texts.reserve(jobs.size());
            for (const Job& job : jobs)
                read.texts.append(ReadText(job.kind, job.bytes, libraryFinder));
        } catch (const std::bad_alloc&) {
            read = Reading { {}, true };
        }
        return read;
    };
    QVector<Job> jobs; // loaded, and not handed to a reader yet
    qint64 jobBytes = 0;
    const auto startReading = [&] {
        if (jobs.isEmpty())
            return;
        readings.push_back(QtConcurrent::run(&readers, read, std::exchange(jobs, QVector<Job>())));
        jobBytes = 0;
    };
    const auto startAhead = [&](qsizetype next) {
        // However large the texts, at least the next one is read.
        while (started < queue.size() && started - next <= lookahead
            && (started == next || bytesAhead < maxBytesAhead)) {
            const QString path = queue.at(started++);
            Ahead entry;
            if (loader.Load(path, storage)) {
                if (settings.scanFilter && !settings.scanFilter(path)) {
                    edgesOf.insert(path, {});
                } else {
                    const QByteArray bytes = storage.Value(path);
                    entry.searched = true;
                    entry.bytes = bytes.size();
                    bytesAhead += entry.bytes;
                    jobBytes += entry.bytes;
                    jobs.append({ KindOfText(path), bytes });
                    if (jobs.size() == textsPerReading || jobBytes >= bytesPerReading)
                        startReading();
                }
            }
            ahead.push_back(entry);
        }
        // The walk has found nothing further yet: what it has found is read now, however little.
        if (started == queue.size())
            startReading();
    };
    for (qsizetype next = 0; next < queue.size(); ++next) {
        startAhead(next);
        const Ahead entry = ahead.front();
        ahead.pop_front();
        if (!entry.searched)
            continue;
        bytesAhead -= entry.bytes;
        if (nextText == texts.size()) {
            // The text waited for may be among those not handed out yet.
            if (readings.empty())
                startReading();
            const Reading reading = readings.front().result();
            readings.pop_front();
            if (reading.outOfMemory)
                throw std::bad_alloc();
            texts = reading.texts;
            nextText = 0;
        }
        // A copy, as the visit adds to the queue.
        const QString path = queue.at(next);
        edgesOf.insert(path, Visit(path, texts.at(nextText++)));
    }
}

Graph Walk::Run()
{
    Graph graph;
    graph.detailed = true;
    for (const QString& root : settings.roots) {
        const QString canonical = Canonical(root);
        graph.roots.append(canonical);
        const bool loaded = loader.Load(canonical, storage);
        graph.rootLoaded.append(loaded);
        if (loaded)
            Enqueue(canonical);
    }
    if (settings.used) {
        QSet<QString> rooted(graph.roots.cbegin(), graph.roots.cend());
        for (const QString& url : catalog.Urls()) {
            if (settings.used(url) && !rooted.contains(url)) {
                rooted.insert(url);
                graph.roots.append(url);
                graph.rootLoaded.append(loader.Load(url, storage));
                Enqueue(url);
            }
        }
    }
    VisitQueue();

    const QStringList keys = storage.Keys();
    graph.resources.reserve(keys.size());
    for (const QString& key : keys) {
        Resource resource { key, QString(), storage.Value(key).size(), false, {}, {} };
        const auto edges = edgesOf.constFind(key);
        if (edges != edgesOf.constEnd()) {
            resource.searched = !settings.scanFilter || settings.scanFilter(key);
            resource.edges = *edges;
        }
        QSet<QString> distinct;
        for (const Edge& edge : std::as_const(resource.edges)) {
            Record(graph, key, edge);
            if (edge.outcome == Outcome::Found || edge.outcome == Outcome::Missing)
                distinct.insert(edge.target);
        }
        resource.references = QStringList(distinct.cbegin(), distinct.cend());
        resource.references.sort();
        graph.bytes += resource.size;
        graph.indexOf.insert(key, graph.resources.size());
        graph.resources.append(resource);
    }
    for (int i = 0; i < graph.roots.size(); ++i) {
        if (!graph.rootLoaded.at(i))
            graph.missing[graph.roots.at(i)];
    }
    graph.possiblyUsed = possiblyUsed;
    graph.unverifiedHints = unverifiedHints;
    return graph;
}

Graph Walk::RunOne(const QString& path, const QByteArray& text)
{
    Graph graph;
    graph.detailed = true;
    Resource resource { path, QString(), text.size(), true, {}, {} };
    resource.edges = Visit(path, ReadText(KindOfText(path), text, finder));
    QSet<QString> distinct;
    for (const Edge& edge : std::as_const(resource.edges)) {
        Record(graph, path, edge);
        if (edge.outcome == Outcome::Found || edge.outcome == Outcome::Missing)
            distinct.insert(edge.target);
    }
    resource.references = QStringList(distinct.cbegin(), distinct.cend());
    resource.references.sort();
    graph.bytes = resource.size;
    graph.indexOf.insert(path, 0);
    graph.resources.append(resource);
    graph.possiblyUsed = possiblyUsed;
    graph.unverifiedHints = unverifiedHints;
    return graph;
}

} // namespace

Graph WalkQml(const QmlWalkSettings& settings, const Catalog& catalog, ILoader& loader,
    IStorage& storage, const IFinder& finder)
{
    return Walk(settings, catalog, loader, storage, finder).Run();
}

Graph JudgeText(const QmlWalkSettings& settings, const Catalog& catalog, ILoader& loader,
    IStorage& storage, const IFinder& finder, const QString& path, const QByteArray& text)
{
    return Walk(settings, catalog, loader, storage, finder).RunOne(Canonical(path), text);
}

} // namespace Orvanta::Tessary::Tool
