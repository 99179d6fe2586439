// Project discovery: the walk of the project's folder, the sources read for the resources they
// name, and the one call that runs every reader of the build.

#include "inputs/project/project.h"

#include "inputs/cppconstants.h"
#include "inputs/project/discovery.h"

#include "inputs/project/quicktests.h"
#include "inputs/sourcescan.h"
#include "model/resourceurl.h"
#include "util/confinement.h"
#include "util/glob.h"
#include "util/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace Orvanta::Tessary::Tool::Discover {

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
        AddDefinedLiterals(text, context.defines);
        QRegularExpressionMatchIterator it = include.globalMatch(text);
        while (it.hasNext() && read.size() < maxFiles) {
            const QRegularExpressionMatch match = it.next();
            const QString header
                = CanonicalOf(QFileInfo(source.file).dir().absoluteFilePath(match.captured(1)));
            QString included;
            if (read.contains(header))
                continue;
            if (!Inside(header, findings.insideRoots)) {
                // Said once, where it is first included: it may be what names the roots.
                read.insert(header);
                if (QFileInfo(header).isFile())
                    CutOff(source.file, PositionOf(text, match.capturedStart(1)), match.captured(1),
                        header);
                continue;
            }
            read.insert(header);
            if (ReadText(header, maxSourceBytes, included)) {
                context.macros += NamingMacrosOf(included);
                AddDefinedLiterals(included, context.defines);
            }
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
    context.platform = profile.platform;
    context.headers
        = std::make_shared<ProjectHeaders>(findings.insideRoots, compiled.includeFolders);
    // A source has the definitions of the targets whose sources list it.
    QHash<QString, QVector<int>> compiledBy;
    if (!compiled.byTarget.isEmpty() || !compiled.folders.isEmpty()) {
        for (int i = 0; i < made.size(); ++i) {
            for (const QString& file : sourcesOf.value(made.at(i).key))
                compiledBy[CanonicalOf(file)].append(i);
        }
    }
    for (const Source& source : std::as_const(sources)) {
        if (source.kind == Source::Form) {
            ReadForm(source.file);
            continue;
        }
        const QVector<int> targets
            = compiledBy.isEmpty() ? QVector<int>() : compiledBy.value(CanonicalOf(source.file));
        context.defined = targets.isEmpty() ? QVector<BuildDefinition>() : DefinitionsOf(targets);
        ReadSource(source.file, source.kind == Source::Python);
    }
}

void Discovery::CutOff(
    const QString& file, const TextPosition& at, const QString& written, const QString& canonical)
{
    Note(file, at.line, at.column, "note",
        QStringLiteral("'%1' lies outside the project root %2, so the macros it defines are not "
                       "read (%3)")
            .arg(written, confinement, RootThatHolds(confinement, canonical)));
    findings.outsideUnread.append(canonical);
}

void Discovery::ReadSource(const QString& file, bool python)
{
    QString text;
    if (!ReadText(file, maxSourceBytes, text))
        return;
    findings.codeFiles.append(file);
    SourceUses uses;
    findings.references += ScanSource(file, text, python, uses, context);
    findings.scanContexts.insert(file, context);
    findings.usedGlobs += uses.usedGlobs;
    findings.globsByFile[file] += uses.usedGlobs;
    const QStringList tests = QuickTestFiles(file, text, findings.scripts, confinement);
    if (!tests.isEmpty()) {
        findings.diskRoots += tests;
        findings.diskRootsByFile[file] += tests;
    }
    findings.typeNames += uses.typeNames;
    typeNamesByFile[file] += uses.typeNames;
    // What lies under a bundle that the application registers at run time is not the build's.
    for (const QString& prefix : std::as_const(uses.registeredPrefixes)) {
        if (!findings.externals.contains(prefix))
            findings.externals.append(prefix);
    }
    findings.servedByFile[file] += uses.servedFolders;
    for (const QString& folder : std::as_const(uses.servedFolders)) {
        if (!findings.servedFolders.contains(folder))
            findings.servedFolders.append(folder);
    }
    for (const QString& path : std::as_const(uses.importPaths)) {
        if (!findings.importPaths.contains(path))
            findings.importPaths.append(path);
    }
    MergeSearchPaths(findings.searchPaths, uses.searchPaths);
    searched += uses.searched;
}

void Discovery::ReadForm(const QString& file)
{
    QFile in(file);
    if (QFileInfo(file).size() > maxSourceBytes || !in.open(QIODevice::ReadOnly))
        return;
    findings.codeFiles.append(file);
    SourceUses uses;
    findings.references += ScanForm(file, in.readAll(), uses);
    searched += uses.searched;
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

// What the build fetches before it builds, and a fresh clone lacks: the git submodules that are
// not checked out, and the folders that .gitignore names and that are not there.
void Discovery::FindFetched()
{
    QString text;
    if (ReadText(root + QStringLiteral("/.gitmodules"), maxScriptBytes, text)) {
        static const QRegularExpression path(
            QStringLiteral("^\\s*path\\s*=\\s*(.+?)\\s*$"), QRegularExpression::MultilineOption);
        QRegularExpressionMatchIterator it = path.globalMatch(text);
        while (it.hasNext()) {
            const QString folder = QDir::cleanPath(root + slash + it.next().captured(1));
            if (Under(folder, root) && QDir(folder).isEmpty())
                findings.fetched.append(folder);
        }
    }
    if (ReadText(root + QStringLiteral("/.gitignore"), maxScriptBytes, text)) {
        for (QString line : text.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))
                || line.startsWith(QLatin1Char('!')) || line.contains(QLatin1Char('*'))
                || line.contains(QLatin1Char('?')) || line.contains(QLatin1Char('[')))
                continue;
            const QString folder = QDir::cleanPath(root + slash + line);
            if (Under(folder, root) && !QFileInfo::exists(folder))
                findings.fetched.append(folder);
        }
    }
}

} // namespace Orvanta::Tessary::Tool::Discover

namespace Orvanta::Tessary::Tool {

using namespace Discover;

Platform HostPlatform()
{
#if defined(Q_OS_WIN)
    return Platform::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#else
    return Platform::Linux;
#endif
}

bool PlatformNamed(const QString& name, Platform& platform)
{
    static const QHash<QString, Platform> names { { QStringLiteral("linux"), Platform::Linux },
        { QStringLiteral("windows"), Platform::Windows },
        { QStringLiteral("macos"), Platform::MacOS },
        { QStringLiteral("android"), Platform::Android },
        { QStringLiteral("ios"), Platform::IOS } };
    const auto it = names.constFind(name.toLower());
    if (it == names.constEnd())
        return false;
    platform = *it;
    return true;
}

bool DiscoverProject(const QString& folder, ProjectFindings& findings, QString& error,
    bool buildGiven, const QString& containment, const QStringList& givenBuilds,
    const BuildReading& reading)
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
    discovery.confinement = findings.insideRoots.constLast();
    if (findings.confinement.isEmpty())
        findings.confinement = discovery.confinement;
    discovery.profile = reading.profile;
    findings.testsCheckLibraries = reading.tests;
    findings.bundlesGiven = reading.bundlesGiven;
    discovery.Walk(root, 0);
    discovery.FindFetched();
    discovery.FindBuildsBeside();
    discovery.builds.removeDuplicates();
    for (const QString& build : std::as_const(discovery.builds)) {
        if (!DiscoverBuild(build, findings, error))
            return false;
    }
    // A configured build names the exact files; without one, CMake's listings are read as rcc
    // would build them.
    discovery.listFiles = discovery.builds.isEmpty() && !buildGiven;
    // A configured build gives each target its bundle, though not always one that the scripts
    // attach to it.
    findings.bundlesGiven = reading.bundlesGiven || !discovery.listFiles;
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
    // CMake's own model of a configured build, where it has one, says which target has what.
    std::optional<BuildModel> model;
    if (!builds.isEmpty() && !discovery.cmakeFiles.isEmpty()) {
        if (const BuildModel* read = BuildModelOf(discovery.buildTop, findings))
            model = *read;
    }
    discovery.ReadCMakeFiles();
    if (model)
        discovery.TakeModel(*model);
    discovery.TakeQrcsUnder();
    discovery.ReadSources();
    findings.references += ResolveSearched(findings.searchPaths, discovery.searched);
    // A pair ("Org.Example", "Main") is a root once the project makes that module with that type.
    for (const TypeName& name : std::as_const(findings.typeNames))
        findings.usedGlobs += GlobsOf(name, findings.modules);
    findings.typeNames.clear();
    discovery.GlobsOfTypeNames();
    discovery.Attribute(targetsBefore, generatedBefore);
    return true;
}

} // namespace Orvanta::Tessary::Tool
