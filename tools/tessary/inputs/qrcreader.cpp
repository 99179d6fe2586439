#include "inputs/qrcreader.h"

#include "util/confinement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <vector>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1Char slash('/');

// ZSTD_maxCLevel() of the zstd that rcc is built with; rcc refuses higher levels.
constexpr int maxZstdLevel = 22;

struct Position {
    int line = 1;
    int column = 1;
};

// The reader's columns count the characters already read on the line; ours name the next one.
Position PositionOf(const QXmlStreamReader& xml)
{
    return { int(xml.lineNumber()), int(xml.columnNumber()) + 1 };
}

QString Quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// rcc files a resource in a tree by the segments of its alias: it drops empty segments except the
// last, and keeps "." and "..", so the URL is what that tree gives back.
QString UrlOf(const QString& alias)
{
    QString url = QStringLiteral("qrc:");
    url.reserve(url.size() + alias.size());
    const QStringView nodes(alias);
    const qsizetype last = nodes.lastIndexOf(slash);
    // Every segment between the first slash and the last, the empty ones left out.
    for (qsizetype from = nodes.indexOf(slash) + 1; from > 0 && from <= last;) {
        const qsizetype end = nodes.indexOf(slash, from);
        if (end > from) {
            url += slash;
            url += nodes.mid(from, end - from);
        }
        from = end + 1;
    }
    url += slash;
    url += nodes.mid(last + 1);
    return url;
}

bool HasDotSegment(QStringView path)
{
    for (qsizetype from = 0; from <= path.size();) {
        qsizetype end = path.indexOf(slash, from);
        if (end < 0)
            end = path.size();
        const QStringView segment = path.mid(from, end - from);
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return true;
        from = end + 1;
    }
    return false;
}

// rcc tells resources of one path apart by language and territory alone: "de" stands for German
// in any territory, "de_AT" and "de-AT" are one, and a name that QLocale does not know is C.
QString LocaleKey(const QString& lang)
{
    const QLocale locale(lang);
    QString key = QString::number(int(lang.isNull() ? QLocale::C : locale.language()));
    if (!lang.isNull() && lang.size() != 2)
        key += QLatin1Char('_') + locale.name().section(QLatin1Char('_'), 1);
    return key;
}

enum class Compression { None, Best, Zlib, Zstd };

class Reader {
public:
    Reader(const QString& qrcFile, const QString& base, const QrcOptions& options,
        QrcContents& contents);

    bool Read(QIODevice& device, QString& error);

private:
    void StartResource(const QXmlStreamAttributes& attributes, Position at);
    void StartFile(const QXmlStreamAttributes& attributes, Position at);
    void AddText(const QString& text);
    void AddFolder(const QString& written, const QString& path, const QString& resource,
        const QString& canonical);
    void Add(const QString& written, const QString& resource, const QString& path,
        QrcEntry::State state);
    void Note(Position at, const char* severity, const QString& message, const char* rule = "",
        const QString& subject = QString());
    QString Resolve(const QString& path) const { return Resolve(path, QFileInfo(path)); }
    QString Resolve(const QString& path, const QFileInfo& info) const;
    QString CanonicalFolder(const QString& path) const;
    QString FileOf(const QString& path) const;
    bool IsInside(const QString& canonical) const;
    bool IsMade(const QString& path) const;
    QString Located(Position at, const QString& message) const;

    const QString& qrcFile;
    const bool allowOutside;
    const QStringList fetched;
    QrcContents& contents;
    QString folder; // of the .qrc, with a trailing slash
    QString root;
    QString rootWithSlash;
    QStringList alsoInside; // canonical, each with a trailing slash
    QStringList made; // clean, each with a trailing slash

    QString prefix;
    QString lang;
    QString localeKey;
    QString alias;
    Position fileAt;

    // What rcc's resource tree would hold so far.
    struct Given {
        QString written;
        int line;
    };
    QHash<QString, Given> firstByLocale; // by URL and locale key
    QSet<QString> fileUrls;
    QSet<QString> folderUrls;
    mutable QHash<QString, QString> canonicalFolders; // by the folder as written
};

Reader::Reader(
    const QString& qrcFile, const QString& base, const QrcOptions& options, QrcContents& contents)
    : qrcFile(qrcFile)
    , allowOutside(options.allowOutside)
    , fetched(options.fetched)
    , contents(contents)
{
    folder = QFileInfo(base).absoluteFilePath();
    if (!folder.endsWith(slash))
        folder += slash;
    const QFileInfo rootInfo(options.confinementFolder.isEmpty() ? DefaultConfinement(folder).folder
                                                                 : options.confinementFolder);
    root = rootInfo.canonicalFilePath();
    if (root.isEmpty())
        root = QDir::cleanPath(rootInfo.absoluteFilePath());
    rootWithSlash = root.endsWith(slash) ? root : root + slash;
    for (const QString& inside : options.alsoInside) {
        const QString canonical = QFileInfo(inside).canonicalFilePath();
        if (!canonical.isEmpty())
            alsoInside.append(canonical.endsWith(slash) ? canonical : canonical + slash);
    }
    // Such a folder may not be there yet, so it is taken as written.
    for (const QString& folder : options.made) {
        const QString clean = QDir::cleanPath(folder);
        made.append(clean.endsWith(slash) ? clean : clean + slash);
    }
}

QString Reader::Located(Position at, const QString& message) const
{
    return QStringLiteral("%1:%2:%3: %4")
        .arg(qrcFile, QString::number(at.line), QString::number(at.column), message);
}

void Reader::Note(Position at, const char* severity, const QString& message, const char* rule,
    const QString& subject)
{
    contents.notes.append({ qrcFile, at.line, at.column, QLatin1String(severity), message,
        QLatin1String(rule), subject });
}

bool Reader::Read(QIODevice& device, QString& error)
{
    enum class Level { Document, Rcc, Resource, File };
    QXmlStreamReader xml(&device);
    Level level = Level::Document;
    Position rccAt;
    // Where the token being read began, as far as the reader tells: it reads one character past
    // text, so only the other tokens end where the next one begins.
    Position tokenAt;
    const auto fail = [&](Position at, const QString& message) {
        error = Located(at, message);
        return false;
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const Position at = PositionOf(xml);
            const QString name = xml.name().toString();
            if (level == Level::Document && name != QLatin1String("RCC"))
                return fail(
                    at, QStringLiteral("the root element is <%1>; rcc expects <RCC>").arg(name));
            if (name == QLatin1String("RCC")) {
                if (level != Level::Document)
                    return fail(at, QStringLiteral("<RCC> can only be the root element"));
                level = Level::Rcc;
                rccAt = at;
            } else if (name == QLatin1String("legal")) {
                if (level != Level::Rcc)
                    return fail(at, QStringLiteral("<legal> belongs directly in <RCC>"));
                Note(at, "warning",
                    QStringLiteral("<legal> is known only to newer rcc; older ones refuse this "
                                   ".qrc"));
                xml.readElementText();
            } else if (name == QLatin1String("qresource")) {
                if (level != Level::Rcc)
                    return fail(at, QStringLiteral("<qresource> belongs directly in <RCC>"));
                level = Level::Resource;
                StartResource(xml.attributes(), at);
            } else if (name == QLatin1String("file")) {
                if (level != Level::Resource)
                    return fail(at, QStringLiteral("<file> belongs directly in <qresource>"));
                level = Level::File;
                StartFile(xml.attributes(), at);
            } else {
                return fail(at, QStringLiteral("rcc does not know the element <%1>").arg(name));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The reader pairs the tags, and only known elements got this far.
            level = level == Level::File   ? Level::Resource
                : level == Level::Resource ? Level::Rcc
                                           : Level::Document;
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace()) {
            if (level != Level::File) {
                Position at = tokenAt;
                for (const QChar c : xml.text()) {
                    if (!c.isSpace())
                        break;
                    at = c == QLatin1Char('\n') ? Position { at.line + 1, 1 }
                                                : Position { at.line, at.column + 1 };
                }
                return fail(at, QStringLiteral("text outside <file>"));
            }
            AddText(xml.text().toString());
        }
        if (token != QXmlStreamReader::Characters)
            tokenAt = PositionOf(xml);
    }
    if (xml.hasError())
        return fail(PositionOf(xml), xml.errorString());
    if (contents.entries.isEmpty())
        Note(rccAt, "warning", QStringLiteral("lists no files"));
    return true;
}

void Reader::StartResource(const QXmlStreamAttributes& attributes, Position at)
{
    const QLatin1String langName("lang");
    lang = attributes.hasAttribute(langName) ? attributes.value(langName).toString() : QString();
    localeKey = LocaleKey(lang);
    const QLatin1String prefixName("prefix");
    prefix
        = attributes.hasAttribute(prefixName) ? attributes.value(prefixName).toString() : QString();
    if (!prefix.startsWith(slash))
        prefix.prepend(slash);
    if (!prefix.endsWith(slash))
        prefix += slash;
    if (HasDotSegment(prefix)) {
        Note(at, "warning",
            QStringLiteral("rcc keeps the '.' and '..' in the prefix %1, but Qt drops them when "
                           "it looks a resource up, so nothing under it can be found")
                .arg(Quoted(prefix)));
    }
}

void Reader::StartFile(const QXmlStreamAttributes& attributes, Position at)
{
    fileAt = at;
    const QLatin1String aliasName("alias");
    alias = attributes.hasAttribute(aliasName) ? attributes.value(aliasName).toString() : QString();

    // rcc refuses a .qrc over a compression setting that it cannot apply.
    const QLatin1String algorithmName("compression-algorithm");
    const QLatin1String levelName("compress");
    Compression compression = Compression::Best;
    bool known = true;
    if (attributes.hasAttribute(algorithmName)) {
        const QString value = attributes.value(algorithmName).toString();
        if (value == QLatin1String("zlib")) {
            compression = Compression::Zlib;
        } else if (value == QLatin1String("zstd")) {
            compression = Compression::Zstd;
        } else if (value == QLatin1String("none")) {
            compression = Compression::None;
        } else if (value != QLatin1String("best")) {
            Note(at, "error",
                QStringLiteral("unknown compression algorithm %1; rcc refuses this .qrc")
                    .arg(Quoted(value)));
            known = false;
        }
    }
    if (known && attributes.hasAttribute(levelName)) {
        const QString value = attributes.value(levelName).toString();
        bool number = false;
        const int level = value.toInt(&number);
        const bool valid = number
            && (compression == Compression::Best || compression == Compression::None
                || (compression == Compression::Zlib && level >= 1 && level <= 9)
                || (compression == Compression::Zstd && level >= 0 && level <= maxZstdLevel));
        if (!valid) {
            Note(at, "error",
                QStringLiteral("invalid compression level %1; rcc refuses this .qrc")
                    .arg(Quoted(value)));
        } else if (!attributes.hasAttribute(algorithmName) && (level < 1 || level > 9)) {
            // Qt 5's rcc compresses with zlib unless told otherwise.
            Note(at, "warning",
                QStringLiteral("the rcc of Qt 5 refuses compression level %1 without a "
                               "compression-algorithm")
                    .arg(Quoted(value)));
        }
    }
    const QLatin1String emptyName("empty");
    if (attributes.hasAttribute(emptyName)) {
        const QString value = attributes.value(emptyName).toString();
        if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) != 0
            && value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0) {
            Note(at, "warning",
                QStringLiteral("empty=%1 is neither true nor false; newer rcc refuse this .qrc")
                    .arg(Quoted(value)));
        }
    }
}

// One run of text in a <file> element. rcc takes each run as a file of its own, with the alias
// that the run before left behind, so a comment in the middle of a path splits it in two.
void Reader::AddText(const QString& text)
{
    if (alias.isNull())
        alias = text;
    alias = QDir::cleanPath(alias);
    while (alias.startsWith(QLatin1String("../")))
        alias.remove(0, 3);
    alias = prefix + alias;

    // Kept uncleaned, as rcc keeps it, so that "link/.." means what the file system makes of it.
    const QString path = QDir::isRelativePath(text) ? folder + text : text;
    const QFileInfo info(path);
    const QString canonical = Resolve(path, info);
    if (!allowOutside && !IsInside(canonical))
        Add(text, alias, path, QrcEntry::State::Outside);
    else if (info.isDir())
        AddFolder(text, path, alias.endsWith(slash) ? alias : alias + slash, canonical);
    else if (info.isFile())
        Add(text, alias, path, QrcEntry::State::Present);
    else if (info.exists())
        Add(text, alias, path, QrcEntry::State::NotRegular);
    else if (text.endsWith(QLatin1String(".qm")) || QFileInfo::exists(path + QLatin1String(".in"))
        || !FetchedFolderOf(QDir::cleanPath(path), fetched).isEmpty() || IsMade(canonical))
        Add(text, alias, path, QrcEntry::State::NotBuilt);
    else
        Add(text, alias, path, QrcEntry::State::Absent);
}

// What rcc adds for a folder: what a recursive QDirIterator that follows links gives with QDir's
// default filters (no hidden entries, no FIFOs, sockets, devices or dangling links, but links to
// them), in the order of its paths, each under the folder's alias by its file name alone. The walk
// is QDirIterator's own, depth first and never into a folder twice, so that of two ways to one
// folder the same one wins; it only stops at folders outside the root.
void Reader::AddFolder(
    const QString& written, const QString& path, const QString& resource, const QString& canonical)
{
    enum class Kind { Regular, Other, Refused };
    struct Child {
        QString path;
        QString relative; // to the folder, with '/' between levels as QDirIterator joins them
        QString canonical;
        Kind kind;
    };
    struct Level {
        Level(const QString& path, const QString& relative, const QString& canonical)
            : entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
            , relative(relative)
            , canonical(canonical)
        {
        }
        QDirIterator entries;
        QString relative;
        QString canonical;
    };
    std::vector<Child> children;
    QSet<QString> visited { canonical };
    std::vector<std::unique_ptr<Level>> levels;
    levels.push_back(std::make_unique<Level>(path, QString(), canonical));
    while (!levels.empty()) {
        Level& level = *levels.back();
        if (!level.entries.hasNext()) {
            levels.pop_back();
            continue;
        }
        level.entries.next();
        const QFileInfo child = level.entries.fileInfo();
        const QString name = child.fileName();
        const bool link = child.isSymLink();
        const QString childCanonical
            = link ? child.canonicalFilePath() : level.canonical + slash + name;
        if (child.isDir()) {
            if (!child.isHidden() && !visited.contains(childCanonical)) {
                if (!allowOutside && !IsInside(childCanonical)) {
                    children.push_back(
                        { child.filePath(), level.relative + name, childCanonical, Kind::Refused });
                } else {
                    visited.insert(childCanonical);
                    levels.push_back(std::make_unique<Level>(
                        child.filePath(), level.relative + name + slash, childCanonical));
                }
            }
            continue;
        }
        if (child.isHidden() || (link ? !child.exists() : !child.isFile()))
            continue;
        children.push_back({ child.filePath(), level.relative + name, childCanonical,
            child.isFile() ? Kind::Regular : Kind::Other });
    }
    // rcc sorts the full paths, which all begin with the folder's.
    std::sort(children.begin(), children.end(),
        [](const Child& a, const Child& b) { return a.relative < b.relative; });

    const QString shown = written.endsWith(slash) ? written : written + slash;
    for (const Child& child : children) {
        QrcEntry::State state = QrcEntry::State::Present;
        if (child.kind == Kind::Refused || (!allowOutside && !IsInside(child.canonical)))
            state = QrcEntry::State::Outside;
        else if (child.kind == Kind::Other)
            state = QrcEntry::State::NotRegular;
        const QString name = child.relative.mid(child.relative.lastIndexOf(slash) + 1);
        Add(shown + child.relative, resource + name, child.path, state);
    }
}

void Reader::Add(
    const QString& written, const QString& resource, const QString& path, QrcEntry::State state)
{
    QrcEntry entry;
    entry.url = UrlOf(resource);
    entry.file = FileOf(path);
    entry.lang = lang;
    entry.line = fileAt.line;
    entry.column = fileAt.column;
    entry.state = state;

    // rcc files a resource under the last one of the same name, so one under a file is lost.
    const qsizetype schemeSlash = entry.url.indexOf(slash);
    for (qsizetype at = entry.url.indexOf(slash, schemeSlash + 1); at > 0;
         at = entry.url.indexOf(slash, at + 1)) {
        const QString above = entry.url.left(at);
        if (fileUrls.contains(above)) {
            Note(fileAt, "warning",
                QStringLiteral("%1 gives %2, under the file %3; rcc drops it")
                    .arg(Quoted(written), entry.url, above));
            return;
        }
    }
    const QString key = entry.url + QLatin1Char('\n') + localeKey;
    const auto first = firstByLocale.constFind(key);
    if (first != firstByLocale.constEnd()) {
        Note(fileAt, "warning",
            QStringLiteral("%1 gives %2, as %3 on line %4 does; the first is kept")
                .arg(Quoted(written), entry.url, Quoted(first->written),
                    QString::number(first->line)));
        return;
    }
    if (folderUrls.contains(entry.url)) {
        Note(fileAt, "warning",
            QStringLiteral("%1 gives %2, which is also a folder of resources; Qt finds only one "
                           "of the two")
                .arg(Quoted(written), entry.url));
    } else if (state == QrcEntry::State::Present
        && (HasDotSegment(QStringView(resource).mid(prefix.size())) || entry.url.endsWith(slash))) {
        Note(fileAt, "warning",
            QStringLiteral("%1 gives %2, which Qt cannot look up: it drops '.', '..' and a "
                           "trailing '/'")
                .arg(Quoted(written), entry.url));
    }

    switch (state) {
    case QrcEntry::State::Present:
        break;
    case QrcEntry::State::Absent:
        Note(fileAt, "error", QStringLiteral("%1 is listed but not there").arg(Quoted(written)),
            "absent", written);
        break;
    case QrcEntry::State::NotBuilt: {
        const QString folder = FetchedFolderOf(QDir::cleanPath(entry.file), fetched);
        if (folder.isEmpty())
            Note(fileAt, "note", QStringLiteral("%1 is not built yet").arg(Quoted(written)),
                "not-built", written);
        else
            Note(fileAt, "note",
                QStringLiteral("%1 is not fetched yet: the build fetches '%2'")
                    .arg(Quoted(written), QDir(root).relativeFilePath(folder)),
                "not-built", written);
        break;
    }
    case QrcEntry::State::Outside:
        Note(fileAt, "error",
            QStringLiteral("%1 lies outside the project root %2; refused (%3)")
                .arg(Quoted(written), root, RootThatHolds(root, Resolve(entry.file))),
            "outside");
        break;
    case QrcEntry::State::NotRegular:
        Note(fileAt, "error",
            QStringLiteral("%1 is neither a file nor a folder; refused").arg(Quoted(written)));
        break;
    }

    // From the nearest folder up: one that is known has every folder above it known too.
    for (qsizetype at = entry.url.lastIndexOf(slash); at > schemeSlash;
         at = entry.url.lastIndexOf(slash, at - 1)) {
        const QString folderUrl = entry.url.left(at);
        if (folderUrls.contains(folderUrl))
            break;
        folderUrls.insert(folderUrl);
    }
    fileUrls.insert(entry.url);
    firstByLocale.insert(key, { written, fileAt.line });
    contents.entries.append(entry);
}

// Where @p path leads once links are resolved. A path to nothing leads where its nearest existing
// folder leads, and on from there as written.
QString Reader::Resolve(const QString& path, const QFileInfo& info) const
{
    // Of the many files of one folder, the folder's links are resolved once: a file that is not a
    // link itself leads where its folder leads, under its own name.
    const qsizetype end = path.lastIndexOf(slash);
    const QStringView name = QStringView(path).mid(end + 1);
    if (end > 0 && !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")) {
        if (!info.isSymLink() && info.exists()) {
            const QString folder = CanonicalFolder(path.left(end));
            if (!folder.isEmpty())
                return (folder.endsWith(slash) ? folder : folder + slash) + name.toString();
        }
    }
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    for (qsizetype end = path.lastIndexOf(slash); end > 0; end = path.lastIndexOf(slash, end - 1)) {
        const QString existing = QFileInfo(path.left(end)).canonicalFilePath();
        if (!existing.isEmpty())
            return QDir::cleanPath(existing + path.mid(end));
    }
    return QDir::cleanPath(path);
}

QString Reader::CanonicalFolder(const QString& path) const
{
    auto known = canonicalFolders.constFind(path);
    if (known == canonicalFolders.constEnd())
        known = canonicalFolders.insert(path, QFileInfo(path).canonicalFilePath());
    return *known;
}

// @p path, absolute and clean, naming the file that rcc would read: cleaning "link/../x" as text
// would name a file beside the link instead of one beside its target, so the path up to its last
// ".." is resolved instead.
QString Reader::FileOf(const QString& path) const
{
    qsizetype end = -1;
    for (qsizetype at = path.indexOf(QLatin1String("..")); at >= 0;
         at = path.indexOf(QLatin1String(".."), at + 2)) {
        if ((at == 0 || path.at(at - 1) == slash)
            && (at + 2 == path.size() || path.at(at + 2) == slash))
            end = at + 2;
    }
    if (end < 0)
        return QDir::cleanPath(path);
    const QString head = QFileInfo(path.left(end)).canonicalFilePath();
    if (head.isEmpty())
        return Resolve(path);
    return QDir::cleanPath(head + path.mid(end));
}

bool Reader::IsInside(const QString& canonical) const
{
    // A checkout's history and settings, such as a token in .git/config, are never a resource.
    if (InVersionControlFolder(canonical, root))
        return false;
    return canonical == root || canonical.startsWith(rootWithSlash)
        || std::any_of(alsoInside.cbegin(), alsoInside.cend(),
            [&](const QString& inside) {
                return canonical.startsWith(inside) || canonical + slash == inside;
            })
        || IsMade(canonical);
}

bool Reader::IsMade(const QString& path) const
{
    // A folder that the build writes, or one file that a step of it writes.
    return std::any_of(made.cbegin(), made.cend(),
        [&](const QString& folder) { return path.startsWith(folder) || path + slash == folder; });
}

} // namespace

QString FetchedFolderOf(const QString& path, const QStringList& fetched)
{
    for (const QString& folder : fetched) {
        if (path.startsWith(folder + QLatin1Char('/')))
            return folder;
    }
    return QString();
}

bool ReadQrc(
    const QString& qrcFile, const QrcOptions& options, QrcContents& contents, QString& error)
{
    contents = QrcContents();
    error.clear();
    // Opening a FIFO would wait for a writer.
    if (!QFileInfo(qrcFile).isFile()) {
        error = QFileInfo::exists(qrcFile)
            ? QStringLiteral("%1: cannot read: not a regular file").arg(qrcFile)
            : QStringLiteral("%1: cannot read: no such file").arg(qrcFile);
        return false;
    }
    QFile file(qrcFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot read: %2").arg(qrcFile, file.errorString());
        return false;
    }
    return ReadQrc(qrcFile, QFileInfo(qrcFile).absolutePath(), file, options, contents, error);
}

bool ReadQrc(const QString& name, const QString& folder, QIODevice& device,
    const QrcOptions& options, QrcContents& contents, QString& error)
{
    contents = QrcContents();
    error.clear();
    Reader reader(name, folder, options, contents);
    if (!reader.Read(device, error)) {
        contents = QrcContents();
        return false;
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool
