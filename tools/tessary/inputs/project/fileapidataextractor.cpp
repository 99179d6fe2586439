#include "inputs/project/fileapidataextractor.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1Char slash('/');

using Kind = BuildTarget::Kind;

bool KindOf(const QString& type, Kind& kind)
{
    static const QHash<QString, Kind> kinds = {
        { QStringLiteral("EXECUTABLE"), Kind::Executable },
        { QStringLiteral("STATIC_LIBRARY"), Kind::StaticLibrary },
        { QStringLiteral("SHARED_LIBRARY"), Kind::SharedLibrary },
        { QStringLiteral("MODULE_LIBRARY"), Kind::ModuleLibrary },
        { QStringLiteral("OBJECT_LIBRARY"), Kind::ObjectLibrary },
        { QStringLiteral("INTERFACE_LIBRARY"), Kind::InterfaceLibrary },
        { QStringLiteral("UTILITY"), Kind::Utility },
    };
    const auto found = kinds.constFind(type);
    if (found == kinds.cend())
        return false;
    kind = *found;
    return true;
}

// The libraries whose code, and so whose compiled-in resources, a program that links them holds.
bool Bundled(Kind kind)
{
    return kind == Kind::StaticLibrary || kind == Kind::SharedLibrary || kind == Kind::ObjectLibrary
        || kind == Kind::InterfaceLibrary;
}

QString Absolute(const QString& path, const QString& root)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : root + slash + path);
}

bool Inside(const QString& path, const QString& root)
{
    return path == root || path.startsWith(root.endsWith(slash) ? root : root + slash);
}

// A link fragment names a path as the shell would read it, in quotes where it has a space.
QString Unquoted(const QString& fragment)
{
    if (fragment.size() >= 2 && fragment.startsWith(QLatin1Char('"'))
        && fragment.endsWith(QLatin1Char('"')))
        return fragment.mid(1, fragment.size() - 2);
    return fragment;
}

// A shared library with a VERSION is linked by its real name, "libcore.so.1.2.3", where the
// reply names the library by the link to it, "libcore.so".
QString Unversioned(const QString& path)
{
    static const QRegularExpression version(QStringLiteral(R"(\.so(\.[0-9]+)+$)"));
    const QRegularExpressionMatch match = version.match(path);
    return match.hasMatch() ? path.left(match.capturedStart() + 3) : path;
}

// The CMakeLists.txt that made the target: the innermost one on the stack, since Qt's
// qt_add_executable() and the project's own helper functions make the target in a file of
// their own. A target made by a script that no CMakeLists.txt calls is its folder's.
QString ScriptOf(const FileApi::Target& target, const QString& sourceRoot, const QString& folder)
{
    for (const FileApi::Frame& frame : target.madeAt) {
        if (QFileInfo(frame.file).fileName() == QLatin1String("CMakeLists.txt"))
            return Absolute(frame.file, sourceRoot);
    }
    for (const FileApi::Frame& frame : target.madeAt) {
        const QString file = Absolute(frame.file, sourceRoot);
        if (Inside(file, sourceRoot))
            return file;
    }
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/CMakeLists.txt");
}

class Extraction {
public:
    Extraction(const FileApi::Codemodel& codemodel, const QString& buildDir, BuildModel& model,
        QStringList& notes)
        : codemodel(codemodel)
        , canonicalBuild(QFileInfo(buildDir).canonicalFilePath())
        , model(model)
        , notes(notes)
    {
        if (canonicalBuild.isEmpty())
            canonicalBuild = QDir::cleanPath(QFileInfo(buildDir).absoluteFilePath());
        if (QFileInfo(codemodel.buildRoot).canonicalFilePath() != canonicalBuild)
            notes.append(QStringLiteral("the reply was written for the build in '%1', not '%2'")
                             .arg(codemodel.buildRoot, canonicalBuild));
    }

    void Targets();
    void Links();
    void Tests(const QVector<FileApi::TestCommand>& tests);

private:
    void Sources(const FileApi::Target& from, BuildTarget& target);
    QString FolderOf(const FileApi::Target& target) const;
    void Made(const QString& file)
    {
        if (!made.contains(file)) {
            made.insert(file);
            model.madeFiles.append(file);
        }
    }

    const FileApi::Codemodel& codemodel;
    QString canonicalBuild;
    BuildModel& model;
    QStringList& notes;
    QSet<QString> made;
    // The codemodel's target that each of the model's targets came from.
    QVector<int> from;
    QSet<QString> allIds; // of CMake's own targets too
    QHash<QString, int> byId; // reply id -> model index
    QHash<QString, int> byArtifact; // absolute artifact -> model index
};

QString Extraction::FolderOf(const FileApi::Target& target) const
{
    QString folder = target.sourceFolder;
    if (folder.isEmpty() && target.directory >= 0)
        folder = codemodel.directories.at(target.directory).source;
    return folder.isEmpty() ? QString() : Absolute(folder, codemodel.sourceRoot);
}

void Extraction::Targets()
{
    for (int i = 0; i < codemodel.targets.size(); ++i) {
        const FileApi::Target& source = codemodel.targets.at(i);
        allIds.insert(source.id);
        if (source.generatorProvided)
            continue;
        BuildTarget target;
        target.name = source.name;
        if (!KindOf(source.type, target.kind)) {
            notes.append(QStringLiteral("target '%1' is of the unknown type '%2'; it is left out")
                             .arg(source.name, source.type));
            continue;
        }
        target.folder = FolderOf(source);
        target.script = ScriptOf(source, codemodel.sourceRoot, target.folder);
        for (const QString& artifact : source.artifacts)
            target.artifacts.append(Absolute(artifact, codemodel.buildRoot));
        Sources(source, target);
        const int index = model.targets.size();
        byId.insert(source.id, index);
        // The same file under the build folder as given, for a reply that was written under
        // another name of it.
        for (const QString& artifact : source.artifacts) {
            byArtifact.insert(Absolute(artifact, codemodel.buildRoot), index);
            byArtifact.insert(Absolute(artifact, canonicalBuild), index);
        }
        from.append(i);
        model.targets.append(target);
    }
}

void Extraction::Sources(const FileApi::Target& from, BuildTarget& target)
{
    QSet<QString> qrcs;
    const auto addQrc = [&](const QString& qrc) {
        if (!qrcs.contains(qrc)) {
            qrcs.insert(qrc);
            target.qrcFiles.append(qrc);
        }
    };
    for (const FileApi::Source& source : from.sources) {
        const QString path = Absolute(source.path, codemodel.sourceRoot);
        // The stamps that the Makefile generators list for each custom command are no files.
        if (source.generated && source.group == QLatin1String("CMake Rules")
            && path.endsWith(QLatin1String(".rule")))
            continue;
        target.sources.append(path);
        if (source.generated)
            Made(path);
        if (QFileInfo(path).suffix().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0) {
            addQrc(path);
            continue;
        }
        if (!source.generated)
            continue;
        const QString qrc = FileApi::GeneratedQrcOf(path);
        if (qrc.isEmpty())
            continue;
        // A generated .qrc is read later; one that lies outside the build is none of Qt's.
        const QString canonical = QFileInfo(qrc).canonicalFilePath();
        if (canonical.isEmpty()) {
            notes.append(QStringLiteral("target '%1': the build has not written %2, which %3 is "
                                        "compiled from")
                             .arg(target.name, qrc, path));
            continue;
        }
        if (!Inside(canonical, canonicalBuild)) {
            notes.append(QStringLiteral("target '%1': %2 lies outside the build; it is not read")
                             .arg(target.name, qrc));
            continue;
        }
        addQrc(qrc);
        Made(qrc);
    }
}

// A dependency is a link where the dependent's link line or sources name what the dependency
// makes. A static or object library has no link line to look at, and an interface library
// makes nothing, so a dependency on a library is a link there; add_dependencies() alone is
// the rest.
void Extraction::Links()
{
    for (int index = 0; index < model.targets.size(); ++index) {
        const FileApi::Target& source = codemodel.targets.at(from.at(index));
        BuildTarget& target = model.targets[index];
        QSet<QString> linked;
        QStringList external;
        // A relative path on the link line is the folder's that the link runs in: the target's
        // own build folder for the Makefile generators, the top one for Ninja.
        QStringList roots { codemodel.buildRoot, canonicalBuild };
        if (source.directory >= 0 && source.directory < codemodel.directories.size()) {
            const QString own = codemodel.directories.at(source.directory).build;
            roots.prepend(Absolute(own, canonicalBuild));
            roots.prepend(Absolute(own, codemodel.buildRoot));
        }
        for (const FileApi::LinkFragment& fragment : source.link) {
            if (fragment.role != QLatin1String("libraries"))
                continue;
            const QString path = Unquoted(fragment.fragment);
            if (path.startsWith(QLatin1Char('-'))) {
                if (path.startsWith(QLatin1String("-l")))
                    external.append(fragment.fragment);
                continue;
            }
            bool ours = false;
            for (const QString& root : std::as_const(roots)) {
                const QString absolute = Unversioned(Absolute(path, root));
                linked.insert(absolute);
                ours = ours || byArtifact.contains(absolute);
            }
            if (!ours)
                external.append(fragment.fragment);
        }
        for (const QString& file : std::as_const(target.sources))
            linked.insert(file);
        QSet<int> seen;
        for (const QString& id : source.dependencies) {
            const auto found = byId.constFind(id);
            if (found == byId.cend()) {
                // CMake's own targets are not in the model; an id that names none at all is
                // a reply that does not hold together.
                if (!allIds.contains(id))
                    notes.append(QStringLiteral(
                        "target '%1' depends on '%2', which the reply does not describe")
                                     .arg(target.name, id));
                continue;
            }
            if (*found == index || seen.contains(*found))
                continue;
            const BuildTarget& dependency = model.targets.at(*found);
            const bool named
                = std::any_of(dependency.artifacts.cbegin(), dependency.artifacts.cend(),
                    [&](const QString& artifact) { return linked.contains(artifact); });
            const bool link = named || dependency.kind == Kind::InterfaceLibrary
                || (!source.linked && Bundled(dependency.kind));
            if (!link)
                continue;
            seen.insert(*found);
            target.links.append(dependency.name);
        }
        target.links += external;
    }
}

void Extraction::Tests(const QVector<FileApi::TestCommand>& tests)
{
    int unknown = 0;
    for (const FileApi::TestCommand& test : tests) {
        if (test.program.isEmpty()) {
            ++unknown;
            continue;
        }
        const auto found = byArtifact.constFind(test.program);
        if (found != byArtifact.cend() && model.targets.at(*found).kind == Kind::Executable)
            model.targets[*found].test = true;
    }
    if (unknown > 0)
        notes.append(QStringLiteral("the program that %1 tests run is not known").arg(unknown));
}

} // namespace

namespace FileApi {

void ExtractModel(const Codemodel& codemodel, const QString& buildDir,
    const QVector<TestCommand>& tests, BuildModel& model, QStringList& notes)
{
    model = BuildModel();
    Extraction extraction(codemodel, buildDir, model, notes);
    extraction.Targets();
    extraction.Links();
    extraction.Tests(tests);
}

QString GeneratedQrcOf(const QString& source)
{
    const QFileInfo info(source);
    const QString name = info.fileName();
    if (!name.startsWith(QLatin1String("qrc_")) || !name.endsWith(QLatin1String(".cpp"))
        || name.size() <= 8)
        return QString();
    const QString folder = info.path();
    if (!folder.endsWith(QLatin1String("/.rcc")) && !folder.endsWith(QLatin1String("/.qt/rcc")))
        return QString();
    return folder + slash + name.mid(4, name.size() - 8) + QStringLiteral(".qrc");
}

} // namespace FileApi

QVector<ExecutableBundle> ExecutableBundles(const BuildModel& model)
{
    QHash<QString, int> byName;
    for (int i = 0; i < model.targets.size(); ++i)
        byName.insert(model.targets.at(i).name, i);
    const QSet<QString> made(model.madeFiles.cbegin(), model.madeFiles.cend());
    QVector<ExecutableBundle> bundles;
    for (int start = 0; start < model.targets.size(); ++start) {
        if (model.targets.at(start).kind != Kind::Executable)
            continue;
        ExecutableBundle bundle;
        bundle.executable = model.targets.at(start).name;
        QSet<int> visited { start };
        QSet<QString> taken;
        // Breadth first, so that the program's own files come first and then those of the
        // libraries nearest to it; the visited set ends a cycle of links.
        QVector<int> queue { start };
        for (int next = 0; next < queue.size(); ++next) {
            const BuildTarget& target = model.targets.at(queue.at(next));
            for (const QString& qrc : target.qrcFiles) {
                if (taken.contains(qrc))
                    continue;
                taken.insert(qrc);
                (made.contains(qrc) ? bundle.generated : bundle.listed).append(qrc);
            }
            for (const QString& link : target.links) {
                const auto found = byName.constFind(link);
                if (found == byName.cend() || visited.contains(*found)
                    || !Bundled(model.targets.at(*found).kind))
                    continue;
                visited.insert(*found);
                queue.append(*found);
            }
        }
        bundles.append(bundle);
    }
    return bundles;
}

} // namespace Orvanta::Tessary::Tool
