#include "inputs/project.h"

#include "inputs/buildscripts.h"
#include "inputs/sourcescan.h"
#include "model/resourceurl.h"
#include "util/glob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1Char slash('/');

// The build folder, in paths that name it when no configured build is known: no disk path
// begins so.
const QString unbuilt = QStringLiteral("/\u0001build");

// How far a project is looked into: a source tree this large is no project, and a script or a
// source file this large is generated.
constexpr int maxDepth = 32;
constexpr int maxFiles = 100000;
constexpr qint64 maxScriptBytes = 4 << 20;
constexpr qint64 maxSourceBytes = 8 << 20;
constexpr int maxIncludeDepth = 16;
constexpr int maxExpandedChars = 1 << 16;
constexpr int maxNesting = 4;
constexpr int maxForeachItems = 4096;

bool Inside(const QString& canonical, const QStringList& roots)
{
    return std::any_of(roots.cbegin(), roots.cend(), [&](const QString& root) {
        return canonical == root
            || canonical.startsWith(root.endsWith(slash) ? root : root + slash);
    });
}

bool ReadText(const QString& file, qint64 limit, QString& text)
{
    QFile in(file);
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > limit || !in.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(in.readAll());
    return true;
}

QString CanonicalOf(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

QString AliasOf(const QString& file, const QString& base);

// Where the text that the tool reads lives, and what it may read.
class Discovery {
public:
    Discovery(const QString& root, ProjectFindings& findings)
        : root(root)
        , findings(findings)
        , scriptsBefore(findings.scripts.size())
    {
    }

    void Walk(const QString& folder, int depth);
    void ReadCMakeFiles();
    void FindBuildsBeside();

    void ReadSources();

    void TakeQrcsUnder();
    void Attribute(qsizetype targetsBefore, qsizetype generatedBefore);

    QStringList cmakeFiles;
    QStringList builds;
    QStringList qrcsUnder; // every .qrc of the walk
    bool listFiles = true; // read CMake's file listings, for want of a configured build

private:
    void ReadQmake(const QString& file, int depth);
    void ReadCMake(const QString& file, const QVector<CMakeCommand>& commands);
    void ReadSource(const QString& file, bool python);
    void ReadForm(const QString& file);
    bool List(const QString& script, const ScriptWord& word, const QString& file,
        const QString& alias, const QString& prefix);
    void Note(const QString& file, int line, int column, const char* severity,
        const QString& message, const char* rule = "", const QString& subject = QString());
    void AddQrc(const QString& script, const ScriptWord& word, const QString& path);
    struct QmakeGroup {
        QVector<ScriptWord> files;
        QString prefix;
        QString base;
        QString script;
    };
    void ListGroup(const QmakeGroup& group);
    bool IsBuildOfRoot(const QString& folder) const;
    void AddModule(const QString& target, const QString& uri, const QString& prefix);
    void AddType(const QString& target, const QString& path, const QString& alias,
        const QString& version, bool internal, qsizetype listed = -1);
    void ListKdeQmldirs();
    void WriteQtQmldirs();
    // A module that Qt's qt_add_qml_module makes, whose qmldir the build writes from the
    // listings: without a build, it is written here as Qt would write it.
    struct QtModule {
        QString uri;
        QString version; // of its types: the module's major version, ".0"
        qsizetype qmldir = -1; // in findings.listed
        QVector<qsizetype> files; // its QML files, in findings.listed
    };
    QHash<QString, QtModule> qtModules; // by target
    // A module that KDE's ecm_add_qml_module makes: ECM writes its qmldir from the listings.
    struct KdeModule {
        QString uri;
        QString version;
        QString script;
        int line = 0;
        int column = 0;
        // Its qmldir's types: each line up to its file's path, the path, and the file's listing
        // in findings.listed, whose alias the path follows, if known.
        struct Type {
            QString head;
            QString path;
            qsizetype listed = -1;
        };
        QVector<Type> qmldir;
    };

    void MakeTarget(const QString& name, const QVector<ScriptWord>& words, const QString& file);

    const QString root;
    ProjectFindings& findings;
    const qsizetype scriptsBefore; // read for other projects
    int files = 0;
    QSet<QString> qmakeRead;
    QSet<QString> qrcSeen;
    QString moduleDefaultPrefix;
    QString proFolder; // of the .pro file being read, whose includes are being followed
    QHash<QString, QmakeGroup> groups;
    QHash<QString, QString> qmakeVariables; // given one value in the .pro file or its includes
    QHash<QString, QString> modulePrefixes; // by target
    QHash<QString, int> moduleOf; // the index in findings.modules, by target
    QHash<QString, KdeModule> kdeModules; // by target
    QHash<QString, QString> resourceAliases; // QT_RESOURCE_ALIAS, by canonical file
    struct Source {
        QString file;
        enum Kind { Cpp, Python, Form } kind;
    };
    QVector<Source> sources; // in the order of the walk
    int qtMajor = 0; // the Qt that the build scripts ask for, or 0 when they do not say
    ScanContext context; // what the sources are scanned with
    bool unknownListed = false; // the command being read listed a file that is not known here
    QHash<QString, QString> projectVariables; // what project() sets, for the scripts read after
    void ProjectVariables(const QVector<ScriptWord>& words, const QString& folder,
        QHash<QString, QString>& variables);

public:
    QString buildTop; // the configured build's top folder, when one is known

private:
    struct Aliasable {
        qsizetype listed; // in findings.listed
        QString prefix;
        bool qml = false; // a module's QML file
    };
    QVector<Aliasable> aliasable; // what rcc renames when its file has an alias
    void ApplyAliases();
    QStringList kdeTargets; // in the order that they were made

    // What each target of the build scripts is made from, by a key that keeps the targets of
    // different .pro files apart however they are named: "pro:" and the file, or "cmake:" and
    // the target's name.
    struct Made {
        QString key;
        QString name;
        QString script;
        QString folder;
        bool executable = false;
    };
    QVector<Made> made;
    QHash<QString, QStringList> sourcesOf; // absolute and clean
    QHash<QString, QStringList> linksOf;
    // What the script being read attaches a .qrc or a listed file to: a target's key, or none when
    // the build does not tell, as with qt_add_resources(VARIABLE app.qrc).
    QString owner;
    QString ownerFolder;
    struct Attachment {
        QString key;
        QString folder;
        QString qrc; // or else:
        qsizetype listed = -1;
    };
    QVector<Attachment> attachments;
    void Attach(const QString& qrc, qsizetype listed)
    {
        attachments.append({ owner, ownerFolder, qrc, listed });
    }
    void Make(const QString& key, const QString& name, const QString& script, bool executable)
    {
        for (Made& target : made) {
            if (target.key == key) {
                // qt_add_qml_module() may be read for a target before the add_executable() of it.
                if (executable) {
                    target.executable = true;
                    target.script = script;
                    target.folder = QFileInfo(script).absolutePath();
                }
                return;
            }
        }
        made.append({ key, name, script, QFileInfo(script).absolutePath(), executable });
    }
    QHash<QString, QVector<TypeName>> typeNamesByFile;

public:
    /** The usedGlobs that the type names of each code file make, once the modules are known. */
    void GlobsOfTypeNames();
};

void Discovery::Note(const QString& file, int line, int column, const char* severity,
    const QString& message, const char* rule, const QString& subject)
{
    findings.notes.append(
        { file, line, column, QLatin1String(severity), message, QLatin1String(rule), subject });
}

// A .qrc that a script names under a condition that does not hold here, such as one for Windows
// only, may well be absent: that is said, and the rest goes on.
void Discovery::AddQrc(const QString& script, const ScriptWord& word, const QString& path)
{
    if (qrcSeen.contains(path))
        return;
    qrcSeen.insert(path);
    if (path.startsWith(unbuilt)) {
        Note(script, word.line, word.column, "note",
            QStringLiteral("'%1' is written into the build folder, and no configured build was "
                           "found; left out (--build-dir reads it)")
                .arg(path.mid(unbuilt.size() + 1)));
        return;
    }
    if (QFileInfo(path).isFile()) {
        findings.qrcFiles.append(path);
        Attach(path, -1);
    } else
        Note(script, word.line, word.column, "warning",
            QStringLiteral("'%1' is not there; left out").arg(word.text));
}

// A configured CMake build, whose sources are this project.
bool Discovery::IsBuildOfRoot(const QString& folder) const
{
    QString cache;
    if (!ReadText(folder + QStringLiteral("/CMakeCache.txt"), maxScriptBytes, cache))
        return false;
    static const QRegularExpression home(QStringLiteral("^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = home.match(cache);
    return match.hasMatch() && CanonicalOf(match.captured(1).trimmed()) == root;
}

void Discovery::Walk(const QString& folder, int depth)
{
    if (depth > maxDepth)
        return;
    // A build tree holds generated copies of the sources, and is read as a build instead.
    if (QFileInfo::exists(folder + QStringLiteral("/CMakeCache.txt"))) {
        if (IsBuildOfRoot(folder))
            builds.append(folder);
        return;
    }
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
    for (const QFileInfo& info : entries) {
        if (++files > maxFiles)
            return;
        // Links are not followed: a link to a folder could make a cycle, or lead out.
        if (info.isSymLink())
            continue;
        const QString path = info.absoluteFilePath();
        if (info.isDir()) {
            Walk(path, depth + 1);
            continue;
        }
        const QString name = info.fileName();
        const QString suffix = info.suffix().toLower();
        if (suffix == QLatin1String("pro"))
            ReadQmake(path, 0);
        else if (name == QLatin1String("CMakeLists.txt"))
            cmakeFiles.append(path);
        else if (suffix == QLatin1String("qrc"))
            qrcsUnder.append(path);
        else if (suffix == QLatin1String("ui"))
            sources.append({ path, Source::Form });
        else if (suffix == QLatin1String("py"))
            sources.append({ path, Source::Python });
        else if (QStringList { QStringLiteral("cpp"), QStringLiteral("cc"), QStringLiteral("cxx"),
                     QStringLiteral("h"), QStringLiteral("hpp"), QStringLiteral("hh"),
                     QStringLiteral("mm") }
                     .contains(suffix))
            sources.append({ path, Source::Cpp });
    }
}

// Without a build script, the project is its .qrc files; with them, a .qrc that none names is
// left out, and said to be.
void Discovery::TakeQrcsUnder()
{
    if (findings.scripts.size() == scriptsBefore) {
        if (qrcsUnder.isEmpty())
            return;
        Note(root, 0, 0, "note",
            QStringLiteral("no .pro or CMakeLists.txt here; the %1 .qrc file%2 under it %3 read "
                           "as the project")
                .arg(qrcsUnder.size())
                .arg(qrcsUnder.size() == 1 ? QString() : QStringLiteral("s"))
                .arg(qrcsUnder.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
        for (const QString& qrc : std::as_const(qrcsUnder)) {
            qrcSeen.insert(qrc);
            findings.qrcFiles.append(qrc);
        }
        return;
    }
    for (const QString& qrc : std::as_const(qrcsUnder)) {
        if (!qrcSeen.contains(qrc) && !qrcSeen.contains(CanonicalOf(qrc)))
            Note(qrc, 0, 0, "note",
                QStringLiteral("not built by this project: no .pro, .pri or CMakeLists.txt names "
                               "it; left out"));
    }
}

// The sources are read once the build scripts say which Qt the project is for.
void Discovery::ReadSources()
{
    // A macro that one file defines, such as a main() for every example, is used in others.
    // A header that lies beyond the project, such as "../shared/shared.h", is read for them too,
    // within what the project may read.
    static const QRegularExpression include(
        QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*\"([^\"\\n]+)\""),
        QRegularExpression::MultilineOption);
    QSet<QString> read;
    for (const Source& source : std::as_const(sources))
        read.insert(CanonicalOf(source.file));
    for (const Source& source : std::as_const(sources)) {
        QString text;
        if (source.kind != Source::Cpp || !ReadText(source.file, maxSourceBytes, text))
            continue;
        context.macros += NamingMacrosOf(text);
        QRegularExpressionMatchIterator it = include.globalMatch(text);
        while (it.hasNext() && read.size() < maxFiles) {
            const QString header
                = CanonicalOf(QFileInfo(source.file).dir().absoluteFilePath(it.next().captured(1)));
            QString included;
            if (read.contains(header) || !Inside(header, findings.insideRoots))
                continue;
            read.insert(header);
            if (ReadText(header, maxSourceBytes, included))
                context.macros += NamingMacrosOf(included);
        }
    }
    // Each is looked for in every source, so there are only so many, each once.
    QSet<QString> names;
    QVector<NamingMacro> macros;
    for (const NamingMacro& macro : std::as_const(context.macros)) {
        const QString key = macro.name + QLatin1Char('#') + QString::number(macro.parameter);
        if (macros.size() < 1024 && !names.contains(key)) {
            names.insert(key);
            macros.append(macro);
        }
    }
    context.macros = macros;
    context.qtMajor = qtMajor;
    for (const Source& source : std::as_const(sources)) {
        if (source.kind == Source::Form)
            ReadForm(source.file);
        else
            ReadSource(source.file, source.kind == Source::Python);
    }
}

// qmake's own variables that a path may begin with, and the project's own that were given one
// value; other variables are not followed.
QString ExpandQmake(const QString& value, const QString& folder, const QString& projectFolder,
    const QHash<QString, QString>& variables)
{
    static const QRegularExpression reference(
        QStringLiteral("\\$\\$(\\{)?([A-Za-z_][A-Za-z0-9_]*)(?(1)\\})"));
    if (!value.contains(QLatin1String("$$")))
        return value;
    QString expanded;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(value);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(2);
        QString replacement;
        if (name == QLatin1String("PWD") || name == QLatin1String("IN_PWD"))
            replacement = folder;
        else if (name == QLatin1String("_PRO_FILE_PWD_"))
            replacement = projectFolder;
        else if (variables.contains(name))
            replacement = variables.value(name);
        else
            continue;
        expanded += value.mid(last, match.capturedStart() - last) + replacement;
        last = match.capturedEnd();
    }
    return expanded + value.mid(last);
}

void Discovery::ReadQmake(const QString& file, int depth)
{
    const QString canonical = CanonicalOf(file);
    if (depth > maxIncludeDepth || qmakeRead.contains(canonical))
        return;
    QString text;
    if (!Inside(canonical, findings.insideRoots) || !ReadText(canonical, maxScriptBytes, text))
        return;
    qmakeRead.insert(canonical);
    findings.scripts.append(canonical);
    const QString folder = QFileInfo(canonical).absolutePath();
    if (depth == 0) {
        proFolder = folder;
        groups.clear();
        qmakeVariables.clear();
        owner = QStringLiteral("pro:") + canonical;
        ownerFolder = folder;
    }
    for (const QmakeStatement& statement : ParseQmake(text)) {
        const bool include
            = statement.op == QLatin1String("()") && statement.variable == QLatin1String("include");
        const bool adds
            = statement.op != QLatin1String("-=") && statement.op != QLatin1String("~=");
        const bool resources = statement.variable == QLatin1String("RESOURCES") && adds;
        const bool sourceList = adds
            && (statement.variable == QLatin1String("SOURCES")
                || statement.variable == QLatin1String("HEADERS")
                || statement.variable == QLatin1String("FORMS"));
        const bool libs = adds && statement.variable == QLatin1String("LIBS");
        // A group of files for RESOURCES: "name.files", "name.prefix" and "name.base".
        const qsizetype dot = statement.variable.lastIndexOf(QLatin1Char('.'));
        if (dot > 0 && statement.op != QLatin1String("()")) {
            QmakeGroup& group = groups[statement.variable.left(dot)];
            const QString field = statement.variable.mid(dot + 1);
            if (field == QLatin1String("files")) {
                if (statement.op == QLatin1String("="))
                    group.files.clear();
                for (const ScriptWord& word : statement.values)
                    group.files.append({ ExpandQmake(word.text, folder, proFolder, qmakeVariables),
                        word.line, word.column, word.quoted });
                group.script = canonical;
            } else if (field == QLatin1String("prefix") && !statement.values.isEmpty()) {
                group.prefix = statement.values.constFirst().text;
            } else if (field == QLatin1String("base") && !statement.values.isEmpty()) {
                group.base = ExpandQmake(
                    statement.values.constFirst().text, folder, proFolder, qmakeVariables);
            }
            continue;
        }
        if (statement.op == QLatin1String("=") && statement.values.size() == 1 && dot < 0) {
            const QString value = ExpandQmake(
                statement.values.constFirst().text, folder, proFolder, qmakeVariables);
            if (value.size() <= maxExpandedChars)
                qmakeVariables.insert(statement.variable, value);
        }
        for (const ScriptWord& word : statement.values) {
            const QString value = ExpandQmake(word.text, folder, proFolder, qmakeVariables);
            if (value.contains(QLatin1Char('$'))) {
                if (resources || include)
                    Note(canonical, word.line, word.column, "note",
                        QStringLiteral("'%1' names a variable; not followed").arg(word.text));
                continue;
            }
            const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(value));
            if (include) {
                if (QFileInfo(path).isFile())
                    ReadQmake(path, depth + 1);
                break;
            }
            if (sourceList)
                sourcesOf[owner].append(path);
            else if (libs && value.startsWith(QLatin1String("-l")))
                linksOf[owner].append(value.mid(2));
            if (!resources)
                continue;
            if (value.endsWith(QLatin1String(".qrc"), Qt::CaseInsensitive))
                AddQrc(canonical, word, path);
            else if (groups.contains(value))
                ListGroup(groups.value(value));
            else
                // A file named directly lands under "/", by its path below the .pro file.
                List(canonical, word, path, QDir(proFolder).relativeFilePath(path),
                    QStringLiteral("/"));
        }
    }
    if (depth > 0)
        return;
    // A .pro without TEMPLATE makes an application, as qmake does; "subdirs" makes none itself.
    const QString kind = qmakeVariables.value(QStringLiteral("TEMPLATE"));
    if (kind == QLatin1String("subdirs") || kind == QLatin1String("aux"))
        return;
    QString name = qmakeVariables.value(QStringLiteral("TARGET"));
    if (name.isEmpty() || name.contains(QLatin1Char('$')))
        name = QFileInfo(canonical).completeBaseName();
    Make(owner, name, canonical, !kind.startsWith(QLatin1String("lib")));
}

void Discovery::ListGroup(const QmakeGroup& group)
{
    const QString base = QDir::cleanPath(QDir(proFolder).absoluteFilePath(group.base));
    for (const ScriptWord& word : group.files) {
        if (word.text.contains(QLatin1Char('$')))
            continue;
        const QString path = QDir::cleanPath(QDir(proFolder).absoluteFilePath(word.text));
        List(group.script, word, path, AliasOf(path, base),
            group.prefix.isEmpty() ? QStringLiteral("/") : group.prefix);
    }
}

// A CMake variable's value as a list, split on the ';' that no backslash escapes.
QStringList SplitList(const QString& value)
{
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()
            && value.at(i + 1) == QLatin1Char(';')) {
            item += QLatin1Char(';');
            ++i;
        } else if (value.at(i) == QLatin1Char(';')) {
            if (!item.isEmpty())
                items.append(item);
            item.clear();
        } else {
            item += value.at(i);
        }
    }
    if (!item.isEmpty())
        items.append(item);
    return items;
}

// "${NAME}" replaced from @p variables, innermost first; false when one is not known.
bool ExpandCMake(QString& text, const QHash<QString, QString>& variables)
{
    static const QRegularExpression reference(QStringLiteral("\\$\\{([A-Za-z0-9_.+-]*)\\}"));
    for (int round = 0; round < 8 && text.contains(QLatin1String("${")); ++round) {
        QString expanded;
        qsizetype last = 0;
        QRegularExpressionMatchIterator it = reference.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const auto value = variables.constFind(match.captured(1));
            if (value == variables.constEnd())
                return false;
            expanded += text.mid(last, match.capturedStart() - last) + *value;
            last = match.capturedEnd();
            if (expanded.size() > maxExpandedChars)
                return false;
        }
        expanded += text.mid(last);
        if (expanded == text)
            return false;
        text = expanded;
    }
    return !text.contains(QLatin1String("${"));
}

struct Words {
    QVector<ScriptWord> words;
    bool complete = true; // no variable was left unknown
};

Words Expand(const QVector<ScriptWord>& arguments, const QHash<QString, QString>& variables)
{
    Words result;
    for (const ScriptWord& argument : arguments) {
        QString text = argument.text;
        if (!ExpandCMake(text, variables)) {
            result.complete = false;
            continue;
        }
        if (argument.quoted) {
            result.words.append({ text, argument.line, argument.column, true });
            continue;
        }
        for (const QString& item : SplitList(text))
            result.words.append({ item, argument.line, argument.column, false });
    }
    return result;
}

// The arguments that follow @p keyword up to the next of @p keywords.
QVector<ScriptWord> Section(
    const QVector<ScriptWord>& words, const QString& keyword, const QStringList& keywords)
{
    QVector<ScriptWord> section;
    bool in = false;
    for (const ScriptWord& word : words) {
        if (!word.quoted && keywords.contains(word.text)) {
            in = word.text == keyword;
            continue;
        }
        if (in)
            section.append(word);
    }
    return section;
}

QString Value(const QVector<ScriptWord>& words, const QString& keyword)
{
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (!words.at(i).quoted && words.at(i).text == keyword)
            return words.at(i + 1).text;
    }
    return QString();
}

bool Has(const QVector<ScriptWord>& words, const QString& keyword)
{
    return std::any_of(words.cbegin(), words.cend(),
        [&](const ScriptWord& word) { return !word.quoted && word.text == keyword; });
}

QString JoinPrefix(const QString& prefix, const QString& alias)
{
    return QStringLiteral("qrc:") + QDir::cleanPath(QLatin1Char('/') + prefix + slash + alias);
}

// False when the file is left out.
bool Discovery::List(const QString& script, const ScriptWord& word, const QString& file,
    const QString& alias, const QString& prefix)
{
    // A file that the build writes, with no build to read it from, is left out as a file named
    // through an unknown variable is.
    if (file.startsWith(unbuilt)) {
        unknownListed = true;
        return false;
    }
    QrcEntry entry;
    entry.url = JoinPrefix(prefix, alias);
    entry.file = QDir::cleanPath(file);
    entry.line = word.line;
    entry.column = word.column;
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty() && !Inside(canonical, findings.insideRoots)) {
        entry.state = QrcEntry::State::Outside;
        Note(script, word.line, word.column, "error",
            QStringLiteral("'%1' lies outside the project root %2; refused").arg(word.text, root),
            "outside");
    } else if (info.isFile()) {
        entry.state = QrcEntry::State::Present;
        entry.file = canonical;
    } else if (info.exists()) {
        entry.state = QrcEntry::State::NotRegular;
        Note(script, word.line, word.column, "error",
            QStringLiteral("'%1' is not a regular file; not read").arg(word.text));
    } else if (file.endsWith(QLatin1String(".qm"))
        || QFileInfo::exists(file + QLatin1String(".in"))) {
        entry.state = QrcEntry::State::NotBuilt;
        Note(script, word.line, word.column, "note",
            QStringLiteral("'%1' is made by a build step; not built yet").arg(word.text),
            "not-built", word.text);
    } else {
        entry.state = QrcEntry::State::Absent;
        Note(script, word.line, word.column, "error",
            QStringLiteral("'%1' is listed but not there").arg(word.text), "absent", word.text);
    }
    findings.listed.append({ entry, script, QByteArray() });
    Attach(QString(), findings.listed.size() - 1);
    return true;
}

// The Qt that the project builds with: the one find_package() asks for, or the major version
// that a variable fixes; 0 when the scripts ask for either or say nothing.
int QtMajorOf(const QVector<QVector<CMakeCommand>>& scripts)
{
    QSet<int> majors;
    for (const QVector<CMakeCommand>& commands : scripts) {
        for (const CMakeCommand& command : commands) {
            const QVector<ScriptWord>& words = command.arguments;
            if (words.isEmpty())
                continue;
            const QString& first = words.constFirst().text;
            if (command.name == QLatin1String("find_package")) {
                if (first == QLatin1String("Qt6"))
                    majors.insert(6);
                else if (first == QLatin1String("Qt5"))
                    majors.insert(5);
                else if (first == QLatin1String("QT") || first == QLatin1String("Qt"))
                    majors.insert(0);
            } else if (command.name == QLatin1String("set") && words.size() >= 2
                && (first == QLatin1String("QT_MAJOR_VERSION")
                    || first == QLatin1String("QT_VERSION_MAJOR")
                    || first == QLatin1String("QT_DEFAULT_MAJOR_VERSION"))) {
                const int major = words.at(1).text.toInt();
                if (major == 5 || major == 6)
                    return major;
            }
        }
    }
    return majors.size() == 1 ? *majors.cbegin() : 0;
}

// The resource prefix that qt_add_qml_module gives a module whose own RESOURCE_PREFIX is not set:
// "/qt/qml" once the project asks for the behaviour of Qt 6.5 (policy QTP0001), "/" before.
// KDE's ECMQmlModule asks for it as it is included, when the project builds with Qt 6.
QString DefaultModulePrefix(const QVector<QVector<CMakeCommand>>& scripts)
{
    const int qtMajor = QtMajorOf(scripts);
    for (const QVector<CMakeCommand>& commands : scripts) {
        for (const CMakeCommand& command : commands) {
            QStringList words;
            for (const ScriptWord& word : command.arguments)
                words.append(word.text);
            if ((command.name == QLatin1String("qt_policy")
                    || command.name == QLatin1String("qt6_policy"))
                && words.join(QLatin1Char(' ')).contains(QLatin1String("QTP0001 NEW")))
                return QStringLiteral("/qt/qml");
            if (command.name == QLatin1String("include") && words.size() >= 1
                && words.at(0) == QLatin1String("ECMQmlModule")
                && (qtMajor == 6 || (qtMajor == 0 && QT_VERSION_MAJOR == 6)))
                return QStringLiteral("/qt/qml");
            if ((command.name == QLatin1String("qt_standard_project_setup")
                    || command.name == QLatin1String("qt6_standard_project_setup"))
                && words.size() >= 2 && words.at(0) == QLatin1String("REQUIRES")) {
                const QStringList version = words.at(1).split(QLatin1Char('.'));
                const int major = version.value(0).toInt();
                const int minor = version.value(1).toInt();
                if (major > 6 || (major == 6 && minor >= 5))
                    return QStringLiteral("/qt/qml");
            }
        }
    }
    return QStringLiteral("/");
}

void Discovery::ReadCMakeFiles()
{
    QVector<QVector<CMakeCommand>> parsed;
    QStringList read;
    for (const QString& file : std::as_const(cmakeFiles)) {
        QString text;
        if (!ReadText(file, maxScriptBytes, text))
            continue;
        parsed.append(ParseCMake(text));
        read.append(file);
        findings.scripts.append(file);
    }
    moduleDefaultPrefix = DefaultModulePrefix(parsed);
    qtMajor = QtMajorOf(parsed);
    for (qsizetype i = 0; i < read.size(); ++i)
        ReadCMake(read.at(i), parsed.at(i));
    ApplyAliases();
    ListKdeQmldirs();
    WriteQtQmldirs();
}

// As Qt's functions write it: the module, then a type for each QML file whose name begins with a
// capital, under the path that the file has in the module. A file selector's variant is no type
// of its own: the engine picks it for the file that it varies.
void Discovery::WriteQtQmldirs()
{
    for (const QtModule& module : std::as_const(qtModules)) {
        if (module.qmldir < 0 || module.uri.isEmpty())
            continue;
        ListedResource& qmldir = findings.listed[module.qmldir];
        const QString folder = qmldir.entry.url.left(qmldir.entry.url.size() - 6);
        QString text = QStringLiteral("module ") + module.uri + QLatin1Char('\n');
        for (const qsizetype index : module.files) {
            const QrcEntry& entry = findings.listed.at(index).entry;
            const QString type = QFileInfo(entry.file).baseName();
            const QString path = entry.url.mid(folder.size());
            if (!entry.url.startsWith(folder) || type.isEmpty() || !type.at(0).isUpper()
                || path.startsWith(QLatin1Char('+')) || path.contains(QLatin1String("/+")))
                continue;
            text += type + QLatin1Char(' ') + module.version + QLatin1Char(' ') + path
                + QLatin1Char('\n');
        }
        qmldir.generated = text.toUtf8();
        qmldir.entry.state = QrcEntry::State::Present;
    }
}

// A property holds wherever it is set, so aliases are applied once every script is read.
//   A QML file whose alias takes the path of another listed file stands in for that file in
// another configuration, as "if(ANDROID)" with its own variant, "else()" with the file itself:
// both branches are read, so the variant keeps its own path, where no configuration puts it
// beside the other.
void Discovery::ApplyAliases()
{
    QSet<QString> urls;
    for (const bool qml : { false, true }) {
        if (qml) {
            for (const ListedResource& listed : std::as_const(findings.listed))
                urls.insert(listed.entry.url);
        }
        for (const Aliasable& site : std::as_const(aliasable)) {
            if (site.qml != qml)
                continue;
            QrcEntry& entry = findings.listed[site.listed].entry;
            const auto alias = resourceAliases.constFind(CanonicalOf(entry.file));
            if (alias == resourceAliases.constEnd())
                continue;
            const QString url = JoinPrefix(site.prefix, *alias);
            if (qml && url != entry.url && urls.contains(url))
                continue;
            entry.url = url;
            urls.insert(url);
        }
    }
}

void Discovery::AddModule(const QString& target, const QString& uri, const QString& prefix)
{
    modulePrefixes.insert(target, prefix);
    moduleOf.insert(target, int(findings.modules.size()));
    findings.modules.append({ uri, JoinPrefix(prefix, QString()) + slash, {} });
}

// A QML file of a module is one of its types, by its file name; ECM's qmldir names it too.
void Discovery::AddType(const QString& target, const QString& path, const QString& alias,
    const QString& version, bool internal, qsizetype listed)
{
    if (!path.endsWith(QLatin1String(".qml")))
        return;
    const QString type = QFileInfo(path).completeBaseName();
    const auto index = moduleOf.constFind(target);
    if (index != moduleOf.constEnd() && !internal)
        findings.modules[*index].types.append(type);
    const auto kde = kdeModules.find(target);
    if (kde == kdeModules.end())
        return;
    kde->qmldir.append(
        { internal ? QStringLiteral("internal %1 ").arg(type)
                   : QStringLiteral("%1 %2 ").arg(type, version.isEmpty() ? kde->version : version),
            alias, listed });
}

void Discovery::ListKdeQmldirs()
{
    if (!listFiles)
        return;
    for (const QString& target : std::as_const(kdeTargets)) {
        const KdeModule& module = kdeModules.value(target);
        ListedResource qmldir;
        qmldir.entry.url = JoinPrefix(modulePrefixes.value(target), QStringLiteral("qmldir"));
        qmldir.entry.line = module.line;
        qmldir.entry.column = module.column;
        qmldir.script = module.script;
        // Where an alias places a file, the qmldir names it there.
        const QString folder = qmldir.entry.url.left(qmldir.entry.url.size() - 6);
        QString text = QStringLiteral("module ") + module.uri + QLatin1Char('\n');
        for (const KdeModule::Type& type : module.qmldir) {
            const QString url
                = type.listed >= 0 ? findings.listed.at(type.listed).entry.url : QString();
            text += type.head + (url.startsWith(folder) ? url.mid(folder.size()) : type.path)
                + QLatin1Char('\n');
        }
        qmldir.generated = text.toUtf8();
        owner = QStringLiteral("cmake:") + target;
        ownerFolder = QFileInfo(module.script).absolutePath();
        findings.listed.append(qmldir);
        Attach(QString(), findings.listed.size() - 1);
    }
}

const QStringList resourceKeywords { QStringLiteral("PREFIX"), QStringLiteral("BASE"),
    QStringLiteral("FILES"), QStringLiteral("LANG"), QStringLiteral("BIG_RESOURCES"),
    QStringLiteral("OUTPUT_TARGETS"), QStringLiteral("OPTIONS") };

const QStringList kdeModuleKeywords { QStringLiteral("URI"), QStringLiteral("VERSION"),
    QStringLiteral("NO_PLUGIN"), QStringLiteral("CLASSNAME"), QStringLiteral("QT_NO_PLUGIN"),
    QStringLiteral("GENERATE_PLUGIN_SOURCE"), QStringLiteral("DEPENDENCIES"),
    QStringLiteral("INSTALLED_PLUGIN_TARGET") };

const QStringList kdeSourceKeywords { QStringLiteral("SOURCES"), QStringLiteral("VERSION"),
    QStringLiteral("PATH"), QStringLiteral("PRIVATE") };

const QStringList moduleKeywords { QStringLiteral("URI"), QStringLiteral("VERSION"),
    QStringLiteral("PAST_MAJOR_VERSIONS"), QStringLiteral("STATIC"), QStringLiteral("SHARED"),
    QStringLiteral("PLUGIN_TARGET"), QStringLiteral("OUTPUT_DIRECTORY"),
    QStringLiteral("RESOURCE_PREFIX"), QStringLiteral("CLASS_NAME"), QStringLiteral("TYPEINFO"),
    QStringLiteral("IMPORTS"), QStringLiteral("OPTIONAL_IMPORTS"),
    QStringLiteral("DEFAULT_IMPORTS"), QStringLiteral("DEPENDENCIES"),
    QStringLiteral("IMPORT_PATH"), QStringLiteral("SOURCES"), QStringLiteral("QML_FILES"),
    QStringLiteral("RESOURCES"), QStringLiteral("OUTPUT_TARGETS"), QStringLiteral("NAMESPACE"),
    QStringLiteral("PREFIX"), QStringLiteral("FILES"), QStringLiteral("DESIGNER_SUPPORTED"),
    QStringLiteral("FOLLOW_FOREIGN_VERSIONING"), QStringLiteral("NO_PLUGIN"),
    QStringLiteral("NO_PLUGIN_OPTIONAL"), QStringLiteral("NO_CREATE_PLUGIN_TARGET"),
    QStringLiteral("NO_GENERATE_PLUGIN_SOURCE"), QStringLiteral("NO_GENERATE_QMLTYPES"),
    QStringLiteral("NO_GENERATE_QMLDIR"), QStringLiteral("NO_LINT"), QStringLiteral("NO_CACHEGEN"),
    QStringLiteral("NO_RESOURCE_TARGET_PATH"), QStringLiteral("NO_IMPORT_SCAN"),
    QStringLiteral("ENABLE_TYPE_COMPILER"), QStringLiteral("TYPE_COMPILER_NAMESPACE"),
    QStringLiteral("QMLTC_EXPORT_DIRECTIVE"), QStringLiteral("QMLTC_EXPORT_FILE_NAME"),
    QStringLiteral("AUTO_RESOURCE_PREFIX") };

// Where the foreach() at @p at ends: its matching endforeach(), or @p to.
qsizetype EndOfBlock(const QVector<CMakeCommand>& commands, qsizetype at, qsizetype to)
{
    int depth = 0;
    for (qsizetype i = at; i < to; ++i) {
        if (commands.at(i).name == QLatin1String("foreach"))
            ++depth;
        else if (commands.at(i).name == QLatin1String("endforeach") && --depth == 0)
            return i;
    }
    return to;
}

// The items of "foreach(var a b)", "foreach(var IN LISTS l ITEMS a)" and "RANGE", which gives
// none here: a count names no file.
QStringList ForeachItems(const QVector<ScriptWord>& words, const QHash<QString, QString>& variables)
{
    QStringList items;
    if (words.size() < 2 || words.at(1).text == QLatin1String("RANGE"))
        return items;
    const bool in = words.at(1).text == QLatin1String("IN");
    bool lists = false;
    for (qsizetype i = in ? 2 : 1; i < words.size() && items.size() < maxForeachItems; ++i) {
        const QString& text = words.at(i).text;
        if (in && (text == QLatin1String("LISTS") || text == QLatin1String("ITEMS"))) {
            lists = text == QLatin1String("LISTS");
            continue;
        }
        if (lists)
            items += SplitList(variables.value(text));
        else
            items.append(text);
    }
    return items;
}

// The name under which rcc files a listed file: its path below @p base, or its file name when it
// lies elsewhere.
QString AliasOf(const QString& file, const QString& base)
{
    const QString relative = QDir(base).relativeFilePath(file);
    return relative.startsWith(QLatin1String("../")) ? QFileInfo(file).fileName() : relative;
}

void Discovery::ReadCMake(const QString& file, const QVector<CMakeCommand>& commands)
{
    const QString folder = QFileInfo(file).absolutePath();
    QHash<QString, QString> variables = projectVariables;
    variables.insert(QStringLiteral("CMAKE_CURRENT_SOURCE_DIR"), folder);
    variables.insert(QStringLiteral("CMAKE_CURRENT_LIST_DIR"), folder);
    variables.insert(QStringLiteral("CMAKE_SOURCE_DIR"), root);
    if (!variables.contains(QStringLiteral("PROJECT_SOURCE_DIR")))
        variables.insert(QStringLiteral("PROJECT_SOURCE_DIR"), root);
    // What the build writes lies in its folder of the same place.
    const QString binaryTop = buildTop.isEmpty() ? unbuilt : buildTop;
    const QString below = QDir(root).relativeFilePath(folder);
    variables.insert(QStringLiteral("CMAKE_BINARY_DIR"), binaryTop);
    variables.insert(QStringLiteral("CMAKE_CURRENT_BINARY_DIR"),
        below == QLatin1String(".") ? binaryTop : binaryTop + slash + below);
    if (!variables.contains(QStringLiteral("PROJECT_BINARY_DIR")))
        variables.insert(QStringLiteral("PROJECT_BINARY_DIR"), binaryTop);
    const auto pathOf = [&](const QString& value) {
        return QDir::cleanPath(QDir(folder).absoluteFilePath(value));
    };
    // foreach() runs its body once for each item, with its variable set; blocks nest, and the
    // runs of all bodies are counted, so that nested loops cannot multiply the work.
    int budget = maxForeachItems;
    std::function<void(qsizetype, qsizetype, int)> run = [&](qsizetype from, qsizetype to,
                                                             int nesting) {
        for (qsizetype index = from; index < to; ++index) {
            const CMakeCommand& command = commands.at(index);
            if (command.name == QLatin1String("foreach")) {
                const qsizetype end = EndOfBlock(commands, index, to);
                const QStringList items
                    = ForeachItems(Expand(command.arguments, variables).words, variables);
                if (nesting < maxNesting && !command.arguments.isEmpty() && budget > 0) {
                    const QString variable = command.arguments.constFirst().text;
                    const QString before = variables.value(variable);
                    for (const QString& item : items) {
                        if (--budget < 0)
                            break;
                        variables.insert(variable, item);
                        run(index + 1, end, nesting + 1);
                    }
                    variables.insert(variable, before);
                }
                index = end;
                continue;
            }
            const Words expanded = Expand(command.arguments, variables);
            const QVector<ScriptWord>& words = expanded.words;
            unknownListed = false;
            const QString& name = command.name;
            if ((name == QLatin1String("set") || name == QLatin1String("list"))
                && !words.isEmpty()) {
                const bool append = name == QLatin1String("list");
                if (append && (words.size() < 2 || words.at(0).text != QLatin1String("APPEND")))
                    continue;
                QStringList values;
                for (qsizetype i = append ? 2 : 1; i < words.size(); ++i) {
                    if (words.at(i).text == QLatin1String("CACHE")
                        || words.at(i).text == QLatin1String("PARENT_SCOPE"))
                        break;
                    values.append(words.at(i).text);
                }
                const QString variable = words.at(append ? 1 : 0).text;
                QString& value = variables[variable];
                value = append && !value.isEmpty()
                    ? value + QLatin1Char(';') + values.join(QLatin1Char(';'))
                    : values.join(QLatin1Char(';'));
                if (value.size() > maxExpandedChars)
                    variables.remove(variable);
            }
            MakeTarget(name, words, file);
            const bool resources = name == QLatin1String("qt_add_resources")
                || name == QLatin1String("qt5_add_resources")
                || name == QLatin1String("qt6_add_resources");
            const bool module = name == QLatin1String("qt_add_qml_module")
                || name == QLatin1String("qt6_add_qml_module");
            const bool moduleSources = name == QLatin1String("qt_target_qml_sources")
                || name == QLatin1String("qt6_target_qml_sources");
            if (resources && Has(words, QStringLiteral("FILES"))) {
                if (!listFiles)
                    continue;
                const QString prefix = Value(words, QStringLiteral("PREFIX"));
                const QString base = Value(words, QStringLiteral("BASE"));
                const QString baseFolder = base.isEmpty() ? folder : pathOf(base);
                for (const ScriptWord& word :
                    Section(words, QStringLiteral("FILES"), resourceKeywords)) {
                    const QString path = pathOf(word.text);
                    if (List(file, word, path, AliasOf(path, baseFolder),
                            prefix.isEmpty() ? QStringLiteral("/") : prefix))
                        aliasable.append({ findings.listed.size() - 1,
                            prefix.isEmpty() ? QStringLiteral("/") : prefix });
                }
            } else if ((module || moduleSources) && !words.isEmpty()) {
                QString prefix;
                if (module) {
                    const QString uri = Value(words, QStringLiteral("URI"));
                    const QString own = Value(words, QStringLiteral("RESOURCE_PREFIX"));
                    prefix = own.isEmpty() ? moduleDefaultPrefix : own;
                    if (!Has(words, QStringLiteral("NO_RESOURCE_TARGET_PATH")))
                        prefix += slash + QString(uri).replace(QLatin1Char('.'), slash);
                    AddModule(words.at(0).text, uri, prefix);
                    const QString target = words.at(0).text;
                    if (!kdeModules.contains(target)
                        && !Has(words, QStringLiteral("NO_GENERATE_QMLDIR"))) {
                        QtModule& qt = qtModules[target];
                        qt.uri = uri;
                        const QString version = Value(words, QStringLiteral("VERSION"));
                        qt.version = (version.isEmpty() ? QStringLiteral("254")
                                                        : version.section(QLatin1Char('.'), 0, 0))
                            + QStringLiteral(".0");
                    }
                } else {
                    prefix = Value(words, QStringLiteral("PREFIX"));
                    if (prefix.isEmpty())
                        prefix = modulePrefixes.value(words.at(0).text);
                    if (prefix.isEmpty())
                        continue;
                }
                if (!listFiles)
                    continue;
                for (const QString& section :
                    { QStringLiteral("QML_FILES"), QStringLiteral("RESOURCES") }) {
                    for (const ScriptWord& word : Section(words, section, moduleKeywords)) {
                        const QString path = pathOf(word.text);
                        const QString alias = AliasOf(path, folder);
                        const bool listed = List(file, word, path, alias, prefix);
                        // Qt's own functions place QML files where an alias says, as they place
                        // other resources.
                        if (listed)
                            aliasable.append({ findings.listed.size() - 1, prefix,
                                section == QLatin1String("QML_FILES") });
                        if (section != QLatin1String("QML_FILES"))
                            continue;
                        AddType(words.at(0).text, path, alias, QString(), false,
                            listed ? findings.listed.size() - 1 : -1);
                        const auto qt = qtModules.find(words.at(0).text);
                        if (listed && qt != qtModules.end())
                            qt->files.append(findings.listed.size() - 1);
                    }
                }
                // The module's qmldir is made when the build is configured.
                if (module) {
                    ListedResource qmldir;
                    qmldir.entry.url = JoinPrefix(prefix, QStringLiteral("qmldir"));
                    qmldir.entry.line = command.line;
                    qmldir.entry.column = command.column;
                    qmldir.entry.state = QrcEntry::State::NotBuilt;
                    qmldir.script = file;
                    findings.listed.append(qmldir);
                    Attach(QString(), findings.listed.size() - 1);
                    const auto qt = qtModules.find(words.at(0).text);
                    if (qt != qtModules.end())
                        qt->qmldir = findings.listed.size() - 1;
                }
            } else if (name == QLatin1String("install")) {
                // An install rule copies files; a "*.qrc" in it is a pattern, no resource list.
            } else if (name == QLatin1String("project") && !words.isEmpty()) {
                ProjectVariables(words, folder, variables);
            } else if (name == QLatin1String("get_filename_component") && words.size() >= 3) {
                const QFileInfo info(words.at(1).text);
                const QString& part = words.at(2).text;
                QString value;
                if (part == QLatin1String("NAME"))
                    value = info.fileName();
                else if (part == QLatin1String("NAME_WE"))
                    value = info.baseName();
                else if (part == QLatin1String("NAME_WLE"))
                    value = info.completeBaseName();
                else if (part == QLatin1String("EXT"))
                    value = info.fileName().mid(info.baseName().size());
                else if (part == QLatin1String("LAST_EXT"))
                    value = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
                else if (part == QLatin1String("DIRECTORY") || part == QLatin1String("PATH"))
                    value = QFileInfo(words.at(1).text).path();
                else if (part == QLatin1String("ABSOLUTE") || part == QLatin1String("REALPATH"))
                    value = pathOf(words.at(1).text);
                else
                    continue;
                variables.insert(words.at(0).text, value);
            } else if (name == QLatin1String("set_source_files_properties")) {
                // "set_source_files_properties(a.svg [DIRECTORY d] PROPERTIES QT_RESOURCE_ALIAS
                // b.svg)"
                QStringList files;
                qsizetype i = 0;
                for (; i < words.size() && words.at(i).text != QLatin1String("PROPERTIES"); ++i) {
                    const QString& text = words.at(i).text;
                    if (text == QLatin1String("DIRECTORY")
                        || text == QLatin1String("TARGET_DIRECTORY")) {
                        ++i;
                        continue;
                    }
                    files.append(CanonicalOf(pathOf(text)));
                }
                for (++i; i + 1 < words.size(); i += 2) {
                    if (words.at(i).text != QLatin1String("QT_RESOURCE_ALIAS"))
                        continue;
                    for (const QString& path : std::as_const(files))
                        resourceAliases.insert(path, words.at(i + 1).text);
                }
            } else if (name == QLatin1String("ecm_add_qml_module") && !words.isEmpty()) {
                // ECM puts a module where Qt 6.5 does, under "/qt/qml", whatever the project asks.
                const QString target = words.at(0).text;
                const QString uri = Value(words, QStringLiteral("URI"));
                if (uri.isEmpty())
                    continue;
                AddModule(target, uri,
                    QStringLiteral("/qt/qml/") + QString(uri).replace(QLatin1Char('.'), slash));
                KdeModule& module = kdeModules[target];
                if (!kdeTargets.contains(target))
                    kdeTargets.append(target);
                module.uri = uri;
                module.version = Value(words, QStringLiteral("VERSION"));
                if (module.version.isEmpty())
                    module.version = QStringLiteral("1.0");
                module.script = file;
                module.line = command.line;
                module.column = command.column;
                // ECM hands what qt_add_qml_module takes on to it, which lists them as it does.
                if (!listFiles)
                    continue;
                const QString prefix = modulePrefixes.value(target);
                for (const QString& section :
                    { QStringLiteral("QML_FILES"), QStringLiteral("RESOURCES") }) {
                    for (const ScriptWord& word :
                        Section(words, section, moduleKeywords + kdeModuleKeywords)) {
                        const QString path = pathOf(word.text);
                        const QString alias = AliasOf(path, folder);
                        const bool listed = List(file, word, path, alias, prefix);
                        if (section == QLatin1String("QML_FILES"))
                            AddType(target, path, alias, QString(), false);
                        else if (listed)
                            aliasable.append({ findings.listed.size() - 1, prefix });
                    }
                }
            } else if (name == QLatin1String("ecm_target_qml_sources") && !words.isEmpty()) {
                const QString target = words.at(0).text;
                if (!kdeModules.contains(target) || !listFiles)
                    continue;
                const QString prefix = modulePrefixes.value(target);
                const QString under = Value(words, QStringLiteral("PATH"));
                const QString version = Value(words, QStringLiteral("VERSION"));
                const bool internal = Has(words, QStringLiteral("PRIVATE"));
                for (const ScriptWord& word :
                    Section(words, QStringLiteral("SOURCES"), kdeSourceKeywords)) {
                    const QString path = pathOf(word.text);
                    const QString fileName = QFileInfo(path).fileName();
                    const QString alias = under.isEmpty() ? fileName : under + slash + fileName;
                    List(file, word, path, alias, prefix);
                    AddType(target, path, QDir::cleanPath(alias), version, internal);
                }
            } else {
                // A .qrc named anywhere else, such as in add_executable() or qt5_add_resources(VAR
                // app.qrc), is compiled in as it stands.
                for (const ScriptWord& word : words) {
                    if (word.text.endsWith(QLatin1String(".qrc"), Qt::CaseInsensitive)
                        && !word.text.contains(QLatin1Char('<'))
                        && !word.text.contains(QLatin1Char('*')))
                        AddQrc(file, word, pathOf(word.text));
                }
            }
            const bool kde = name == QLatin1String("ecm_add_qml_module")
                || name == QLatin1String("ecm_target_qml_sources");
            if ((!expanded.complete || unknownListed) && (resources || module || kde))
                Note(file, command.line, command.column, "note",
                    QStringLiteral("%1() uses a variable whose value is not known here; what it "
                                   "names is left out")
                        .arg(name));
        }
    };
    run(0, commands.size(), 0);
}

// The commands that make a target, give it sources or link it, and those that attach resources to
// the target that their first argument names. What no target is named for is attached by folder.
void Discovery::MakeTarget(
    const QString& name, const QVector<ScriptWord>& words, const QString& file)
{
    owner.clear();
    ownerFolder = QFileInfo(file).absolutePath();
    if (words.isEmpty())
        return;
    static const QStringList executables { QStringLiteral("add_executable"),
        QStringLiteral("qt_add_executable"), QStringLiteral("qt6_add_executable"),
        QStringLiteral("qt5_add_executable") };
    static const QStringList libraries { QStringLiteral("add_library"),
        QStringLiteral("qt_add_library"), QStringLiteral("qt6_add_library"),
        QStringLiteral("qt_add_plugin"), QStringLiteral("qt6_add_plugin") };
    static const QStringList attaching { QStringLiteral("qt_add_qml_module"),
        QStringLiteral("qt6_add_qml_module"), QStringLiteral("qt_target_qml_sources"),
        QStringLiteral("qt6_target_qml_sources"), QStringLiteral("ecm_add_qml_module"),
        QStringLiteral("ecm_target_qml_sources"), QStringLiteral("target_sources") };
    static const QStringList notSources { QStringLiteral("WIN32"), QStringLiteral("MACOSX_BUNDLE"),
        QStringLiteral("EXCLUDE_FROM_ALL"), QStringLiteral("MANUAL_FINALIZATION"),
        QStringLiteral("STATIC"), QStringLiteral("SHARED"), QStringLiteral("MODULE"),
        QStringLiteral("OBJECT"), QStringLiteral("INTERFACE"), QStringLiteral("PRIVATE"),
        QStringLiteral("PUBLIC"), QStringLiteral("CLASS_NAME") };
    static const QStringList linkKeywords { QStringLiteral("PRIVATE"), QStringLiteral("PUBLIC"),
        QStringLiteral("INTERFACE"), QStringLiteral("LINK_PRIVATE"), QStringLiteral("LINK_PUBLIC"),
        QStringLiteral("LINK_INTERFACE_LIBRARIES"), QStringLiteral("debug"),
        QStringLiteral("optimized"), QStringLiteral("general") };
    const QString& target = words.constFirst().text;
    const QString key = QStringLiteral("cmake:") + target;
    const bool executable = executables.contains(name);
    const bool library = libraries.contains(name);
    const bool resources
        = (name == QLatin1String("qt_add_resources") || name == QLatin1String("qt6_add_resources"))
        && Has(words, QStringLiteral("FILES"));
    if (executable || library) {
        if (Has(words, QStringLiteral("IMPORTED")) || Has(words, QStringLiteral("ALIAS")))
            return;
        Make(key, target, file, executable);
    } else if (name == QLatin1String("target_link_libraries")) {
        for (qsizetype i = 1; i < words.size(); ++i) {
            if (!linkKeywords.contains(words.at(i).text))
                linksOf[key].append(words.at(i).text);
        }
        return;
    } else if (name.endsWith(QLatin1String("add_qml_module"))) {
        // A module names its own backing library when no target of that name is made.
        Make(key, target, file, false);
    } else if (!attaching.contains(name) && !resources) {
        return;
    }
    owner = key;
    if (executable || library || name == QLatin1String("target_sources")) {
        for (qsizetype i = 1; i < words.size(); ++i) {
            if (!notSources.contains(words.at(i).text))
                sourcesOf[key].append(
                    QDir::cleanPath(QDir(ownerFolder).absoluteFilePath(words.at(i).text)));
        }
    } else if (name.endsWith(QLatin1String("add_qml_module"))) {
        for (const ScriptWord& word : Section(words, QStringLiteral("SOURCES"), moduleKeywords))
            sourcesOf[key].append(QDir::cleanPath(QDir(ownerFolder).absoluteFilePath(word.text)));
    }
}

// project(name [VERSION v] [DESCRIPTION d] [HOMEPAGE_URL u] ...) sets variables of its own, which
// the scripts below it see too.
void Discovery::ProjectVariables(
    const QVector<ScriptWord>& words, const QString& folder, QHash<QString, QString>& variables)
{
    const QString name = words.constFirst().text;
    QHash<QString, QString> set;
    set.insert(QStringLiteral("PROJECT_NAME"), name);
    set.insert(QStringLiteral("PROJECT_SOURCE_DIR"), folder);
    set.insert(name + QStringLiteral("_SOURCE_DIR"), folder);
    const QString binary = variables.value(QStringLiteral("CMAKE_CURRENT_BINARY_DIR"));
    set.insert(QStringLiteral("PROJECT_BINARY_DIR"), binary);
    set.insert(name + QStringLiteral("_BINARY_DIR"), binary);
    if (!projectVariables.contains(QStringLiteral("CMAKE_PROJECT_NAME")))
        set.insert(QStringLiteral("CMAKE_PROJECT_NAME"), name);
    const QString version = Value(words, QStringLiteral("VERSION"));
    const QStringList parts = version.split(QLatin1Char('.'));
    static const char* const components[] = { "_MAJOR", "_MINOR", "_PATCH", "_TWEAK" };
    for (const QString& prefix : { QStringLiteral("PROJECT"), name }) {
        set.insert(prefix + QStringLiteral("_VERSION"), version);
        for (int i = 0; i < 4; ++i)
            set.insert(prefix + QStringLiteral("_VERSION") + QLatin1String(components[i]),
                version.isEmpty() ? QString() : parts.value(i));
        set.insert(
            prefix + QStringLiteral("_DESCRIPTION"), Value(words, QStringLiteral("DESCRIPTION")));
        set.insert(
            prefix + QStringLiteral("_HOMEPAGE_URL"), Value(words, QStringLiteral("HOMEPAGE_URL")));
    }
    for (auto it = set.constBegin(); it != set.constEnd(); ++it) {
        variables.insert(it.key(), it.value());
        projectVariables.insert(it.key(), it.value());
    }
}

void Discovery::ReadSource(const QString& file, bool python)
{
    QString text;
    if (!ReadText(file, maxSourceBytes, text))
        return;
    findings.codeFiles.append(file);
    SourceUses uses;
    findings.references += ScanSource(file, text, python, uses, context);
    findings.usedGlobs += uses.usedGlobs;
    findings.globsByFile[file] += uses.usedGlobs;
    findings.typeNames += uses.typeNames;
    typeNamesByFile[file] += uses.typeNames;
    for (const QString& path : std::as_const(uses.importPaths)) {
        if (!findings.importPaths.contains(path))
            findings.importPaths.append(path);
    }
}

void Discovery::ReadForm(const QString& file)
{
    QFile in(file);
    if (QFileInfo(file).size() > maxSourceBytes || !in.open(QIODevice::ReadOnly))
        return;
    findings.codeFiles.append(file);
    findings.references += ScanForm(file, in.readAll());
}

QStringList GlobsOf(const TypeName& name, const QVector<QmlModule>& modules)
{
    QStringList globs;
    for (const QmlModule& module : modules) {
        if (module.uri != name.uri || !module.types.contains(name.type))
            continue;
        const QString glob = QStringLiteral("qrc:") + EscapedWildcard(module.url.mid(4));
        globs.append(glob + name.type + QStringLiteral(".qml"));
        globs.append(glob + QStringLiteral("*/") + name.type + QStringLiteral(".qml"));
    }
    return globs;
}

void Discovery::GlobsOfTypeNames()
{
    for (auto it = typeNamesByFile.cbegin(); it != typeNamesByFile.cend(); ++it) {
        for (const TypeName& name : it.value())
            findings.globsByFile[it.key()] += GlobsOf(name, findings.modules);
    }
}

bool Under(const QString& path, const QString& folder)
{
    return path.startsWith(folder.endsWith(slash) ? folder : folder + slash);
}

// Each target of this project gets what its build attaches to it. What the build attaches to no
// target goes to the applications made in the folder of the script that names it, or else below
// it, or else to every one; a library that no target links is read so too. A code file belongs to
// each target whose sources list it, or else to the targets of the nearest folder above it.
void Discovery::Attribute(qsizetype targetsBefore, qsizetype generatedBefore)
{
    QHash<QString, int> indexOf;
    for (const Made& target : std::as_const(made)) {
        ProjectTarget entry;
        entry.name = target.name;
        entry.script = target.script;
        entry.executable = target.executable;
        entry.links = linksOf.value(target.key);
        indexOf.insert(target.key, int(findings.targets.size()));
        findings.targets.append(entry);
    }
    QSet<QString> linked;
    for (qsizetype i = targetsBefore; i < findings.targets.size(); ++i) {
        for (const QString& name : std::as_const(findings.targets.at(i).links))
            linked.insert(name);
    }
    const auto applicationsFor = [&](const QString& folder) {
        QVector<int> in;
        QVector<int> below;
        QVector<int> all;
        for (const Made& target : std::as_const(made)) {
            if (!target.executable)
                continue;
            const int index = indexOf.value(target.key);
            all.append(index);
            if (target.folder == folder)
                in.append(index);
            else if (Under(target.folder, folder))
                below.append(index);
        }
        return !in.isEmpty() ? in : !below.isEmpty() ? below : all;
    };
    const auto give
        = [&](const QVector<int>& to, const QString& qrc, qsizetype listed, bool generated) {
              for (const int index : to) {
                  ProjectTarget& target = findings.targets[index];
                  if (listed >= 0)
                      target.listed.append(listed);
                  else if (generated)
                      target.generatedQrcFiles.append(qrc);
                  else
                      target.qrcFiles.append(qrc);
              }
          };
    for (const Attachment& attachment : std::as_const(attachments)) {
        int index = indexOf.value(attachment.key, -1);
        // A .qrc among a target's sources, as set(SOURCES main.cpp app.qrc) gives it, is its own.
        for (const Made& target : std::as_const(made)) {
            if (index < 0 && !attachment.qrc.isEmpty()
                && sourcesOf.value(target.key).contains(attachment.qrc))
                index = indexOf.value(target.key);
        }
        const bool unlinked = index >= 0 && !findings.targets.at(index).executable
            && !linked.contains(findings.targets.at(index).name);
        if (index >= 0 && !unlinked)
            give({ index }, attachment.qrc, attachment.listed, false);
        else
            give(applicationsFor(attachment.folder), attachment.qrc, attachment.listed, false);
    }
    // What a configured build generated lies in the build's folder of its target's sources.
    for (qsizetype i = generatedBefore; i < findings.generatedQrcFiles.size(); ++i) {
        const QString& qrc = findings.generatedQrcFiles.at(i);
        QString folder = root;
        for (const QString& build : std::as_const(builds)) {
            const QString top = CanonicalOf(build);
            if (!Under(qrc, top))
                continue;
            QString below = QFileInfo(qrc).absolutePath().mid(top.size());
            for (const QString& generated :
                { QStringLiteral("/.rcc"), QStringLiteral("/.qt/rcc") }) {
                if (below.endsWith(generated))
                    below.chop(generated.size());
            }
            folder = QDir::cleanPath(root + below);
        }
        give(applicationsFor(folder), qrc, -1, true);
    }
    QHash<QString, QVector<int>> listing; // code file to the targets whose sources list it
    for (const Made& target : std::as_const(made)) {
        for (const QString& source : sourcesOf.value(target.key))
            listing[CanonicalOf(source)].append(indexOf.value(target.key));
    }
    for (const QString& file : std::as_const(findings.codeFiles)) {
        if (!Under(file, root) && file != root)
            continue;
        QVector<int> owners = listing.value(CanonicalOf(file));
        if (owners.isEmpty()) {
            QString nearest;
            for (const Made& target : std::as_const(made)) {
                if (Under(file, target.folder) && target.folder.size() > nearest.size())
                    nearest = target.folder;
            }
            for (const Made& target : std::as_const(made)) {
                if (!nearest.isEmpty() && target.folder == nearest)
                    owners.append(indexOf.value(target.key));
            }
        }
        if (owners.isEmpty())
            owners = applicationsFor(root);
        QVector<int> unlinked;
        for (const int index : std::as_const(owners)) {
            const ProjectTarget& target = findings.targets.at(index);
            if (!target.executable && !linked.contains(target.name))
                unlinked += applicationsFor(QFileInfo(target.script).absolutePath());
        }
        owners += unlinked;
        for (const int index : std::as_const(owners)) {
            if (!findings.targets.at(index).codeFiles.contains(file))
                findings.targets[index].codeFiles.append(file);
        }
    }
}

// A build beside the sources, such as ../build or ../project-build, configured from them.
void Discovery::FindBuildsBeside()
{
    const QDir parent = QFileInfo(root).dir();
    if (parent.absolutePath() == root)
        return;
    for (const QFileInfo& sibling : parent.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = sibling.absoluteFilePath();
        if (path != root && IsBuildOfRoot(path))
            builds.append(path);
    }
}

// The cache lies in the build's top folder, which may be above a folder of one target.
QString BuildTopOf(const QString& folder)
{
    for (QDir up(folder);;) {
        if (QFileInfo::exists(up.filePath(QStringLiteral("CMakeCache.txt"))))
            return up.absolutePath();
        if (!up.cdUp())
            return folder;
    }
}

} // namespace

bool DiscoverBuild(const QString& buildDir, ProjectFindings& findings, QString& error)
{
    // One generated .qrc of a build may be given, rather than the whole build.
    const QFileInfo info(buildDir);
    const bool oneQrc = info.isFile() && info.suffix() == QLatin1String("qrc");
    if (!info.isDir() && !oneQrc) {
        error = QStringLiteral("cannot read build folder '%1'").arg(buildDir);
        return false;
    }
    const QString folder = oneQrc ? info.canonicalPath() : info.canonicalFilePath();
    const QString top = BuildTopOf(folder);
    QString cache;
    static const QRegularExpression home(QStringLiteral("^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$"),
        QRegularExpression::MultilineOption);
    if (ReadText(top + QStringLiteral("/CMakeCache.txt"), maxScriptBytes, cache)) {
        const QRegularExpressionMatch match = home.match(cache);
        if (match.hasMatch())
            findings.insideRoots.append(CanonicalOf(match.captured(1).trimmed()));
    } else {
        findings.notes.append({ buildDir, 0, 0, QStringLiteral("warning"),
            QStringLiteral("no CMakeCache.txt here or above: not a configured CMake build") });
    }
    findings.insideRoots.append(top);
    findings.buildDirs.append(folder);
    // qt_add_qml_module and qt_add_resources write their .qrc files into .rcc/ (Qt 6.4 and
    // earlier) or .qt/rcc/ of the folder of each target.
    QStringList generated;
    QVector<QPair<QString, int>> pending;
    if (oneQrc)
        generated.append(info.canonicalFilePath());
    else
        pending.append({ folder, 0 });
    int visited = 0;
    while (!pending.isEmpty() && visited++ < maxFiles) {
        const auto [current, depth] = pending.takeLast();
        const QString name = QFileInfo(current).fileName();
        const bool rcc = name == QLatin1String(".rcc")
            || (name == QLatin1String("rcc") && current.endsWith(QLatin1String("/.qt/rcc")));
        const QDir dir(current);
        if (rcc) {
            for (const QFileInfo& qrc :
                dir.entryInfoList({ QStringLiteral("*.qrc") }, QDir::Files, QDir::Name))
                generated.append(qrc.absoluteFilePath());
        }
        if (depth >= maxDepth)
            continue;
        for (const QFileInfo& sub : dir.entryInfoList(
                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
            if (!sub.isSymLink() && sub.fileName() != QLatin1String("CMakeFiles"))
                pending.append({ sub.absoluteFilePath(), depth + 1 });
        }
    }
    std::sort(generated.begin(), generated.end());
    // The .qmltypes file that a generated qmldir names as its typeinfo is made beside it for
    // tooling, and is no part of the bundle: the engine never loads it.
    for (const QString& qrc : std::as_const(generated)) {
        QrcContents contents;
        QString ignored;
        if (!ReadQrc(qrc, { top, findings.insideRoots, false }, contents, ignored))
            continue;
        for (const QrcEntry& entry : std::as_const(contents.entries)) {
            QString qmldir;
            if (!entry.url.endsWith(QLatin1String("/qmldir"))
                || entry.state != QrcEntry::State::Present
                || !ReadText(entry.file, maxScriptBytes, qmldir))
                continue;
            const QString folder = entry.url.left(entry.url.size() - 6);
            for (const QString& line : qmldir.split(QLatin1Char('\n'))) {
                const QStringList words = line.simplified().split(QLatin1Char(' '));
                if (words.size() == 2 && words.at(0) == QLatin1String("typeinfo"))
                    findings.externals.append(folder + words.at(1));
            }
        }
    }
    if (generated.isEmpty())
        findings.notes.append({ buildDir, 0, 0, QStringLiteral("note"),
            QStringLiteral("the build generated no .qrc files") });
    findings.generatedQrcFiles += generated;
    return true;
}

bool DiscoverProject(const QString& folder, ProjectFindings& findings, QString& error,
    bool buildGiven, const QString& containment, const QStringList& givenBuilds)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        error = QStringLiteral("cannot read project folder '%1'").arg(folder);
        return false;
    }
    const QString root = info.canonicalFilePath();
    findings.insideRoots.append(root);
    // A wider root lets the project read what it shares with others, such as ../shared.
    if (!containment.isEmpty() && QFileInfo(containment).isDir())
        findings.insideRoots.append(CanonicalOf(containment));
    const qsizetype targetsBefore = findings.targets.size();
    const qsizetype generatedBefore = findings.generatedQrcFiles.size();
    Discovery discovery(root, findings);
    discovery.Walk(root, 0);
    discovery.FindBuildsBeside();
    discovery.builds.removeDuplicates();
    for (const QString& build : std::as_const(discovery.builds)) {
        if (!DiscoverBuild(build, findings, error))
            return false;
    }
    // A configured build names the exact files; without one, CMake's listings are read as rcc
    // would build them.
    discovery.listFiles = discovery.builds.isEmpty() && !buildGiven;
    const QStringList builds = givenBuilds + discovery.builds;
    if (!builds.isEmpty()) {
        const QFileInfo build(builds.constFirst());
        discovery.buildTop
            = BuildTopOf(build.isDir() ? build.canonicalFilePath() : build.canonicalPath());
    }
    if (!discovery.cmakeFiles.isEmpty() && discovery.listFiles)
        findings.notes.append({ root, 0, 0, QStringLiteral("note"),
            QStringLiteral(
                "no configured CMake build inside or beside the project; its CMake "
                "file listings are read instead (--build-dir gives the exact bundle)") });
    discovery.ReadCMakeFiles();
    discovery.TakeQrcsUnder();
    discovery.ReadSources();
    // A pair ("Org.Example", "Main") is a root once the project makes that module with that type.
    for (const TypeName& name : std::as_const(findings.typeNames))
        findings.usedGlobs += GlobsOf(name, findings.modules);
    findings.typeNames.clear();
    discovery.GlobsOfTypeNames();
    discovery.Attribute(targetsBefore, generatedBefore);
    return true;
}

} // namespace Orvanta::Tessary::Tool
