// Which target of the project gets each listing, .qrc and code file that the build scripts
// attach, as their own build would give them.

#include "inputs/project/discovery.h"

#include "util/glob.h"

#include <QDir>

namespace Orvanta::Tessary::Tool::Discover {

bool Under(const QString& path, const QString& folder)
{
    return path.startsWith(folder.endsWith(slash) ? folder : folder + slash);
}

namespace {

// Linking Qt Test makes a test, whatever the build calls it.
bool LinksQtTest(const QStringList& links)
{
    return std::any_of(links.cbegin(), links.cend(), [](const QString& link) {
        return link == QLatin1String("Qt::Test") || link == QLatin1String("Qt5::Test")
            || link == QLatin1String("Qt6::Test") || link == QLatin1String("Qt5Test")
            || link == QLatin1String("Qt6Test") || link == QLatin1String("testlib");
    });
}

} // namespace

QString Discovery::NearestScriptFolder(const QString& file) const
{
    QString nearest;
    for (const QString& script : cmakeFiles) {
        const QString folder = QFileInfo(script).absolutePath();
        if (Under(file, folder) && folder.size() > nearest.size())
            nearest = folder;
    }
    return nearest;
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
        entry.test = testKeys.contains(target.key) || LinksQtTest(entry.links);
        entry.conditional = target.conditional;
        indexOf.insert(target.key, int(findings.targets.size()));
        findings.targets.append(entry);
    }
    QSet<QString> linked;
    for (qsizetype i = targetsBefore; i < findings.targets.size(); ++i) {
        for (const QString& name : std::as_const(findings.targets.at(i).links))
            linked.insert(name);
    }
    // Tests take what no application is there to take.
    const auto applicationsFor = [&](const QString& folder) {
        for (const bool tests : { false, true }) {
            QVector<int> in;
            QVector<int> below;
            QVector<int> all;
            for (const Made& target : std::as_const(made)) {
                const int index = indexOf.value(target.key);
                if (!target.executable || findings.targets.at(index).test != tests)
                    continue;
                all.append(index);
                if (target.folder == folder)
                    in.append(index);
                else if (Under(target.folder, folder))
                    below.append(index);
            }
            if (!all.isEmpty())
                return !in.isEmpty() ? in : !below.isEmpty() ? below : all;
        }
        return QVector<int>();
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
    // What one command attaches to a target, another may name on its own, as a variable that
    // qt5_add_resources() fills is named before the target takes it: the target's claim holds.
    QSet<QString> ownedQrcs;
    QSet<qsizetype> ownedListings;
    for (const Attachment& attachment : std::as_const(attachments)) {
        if (!indexOf.contains(attachment.key))
            continue;
        if (attachment.listed >= 0)
            ownedListings.insert(attachment.listed);
        else
            ownedQrcs.insert(attachment.qrc);
    }
    for (const Attachment& attachment : std::as_const(attachments)) {
        int index = indexOf.value(attachment.key, -1);
        if (index < 0
            && (attachment.listed >= 0 ? ownedListings.contains(attachment.listed)
                                       : ownedQrcs.contains(attachment.qrc)))
            continue;
        // A .qrc among a target's sources, as set(SOURCES main.cpp app.qrc) gives it, is its own.
        for (const Made& target : std::as_const(made)) {
            if (index < 0 && !attachment.qrc.isEmpty()
                && sourcesOf.value(target.key).contains(attachment.qrc))
                index = indexOf.value(target.key);
        }
        const bool unlinked = index >= 0 && !findings.targets.at(index).executable
            && !linked.contains(findings.targets.at(index).name);
        if (index >= 0 && !unlinked)
            give({ index }, attachment.qrc, attachment.listed, attachment.generated);
        else
            give(applicationsFor(attachment.folder), attachment.qrc, attachment.listed,
                attachment.generated);
    }
    // What a configured build generated lies in the build's folder of its target's sources.
    for (qsizetype i = modelTaken ? findings.generatedQrcFiles.size() : generatedBefore;
         i < findings.generatedQrcFiles.size(); ++i) {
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
        // Code under a CMakeLists.txt that the build never reaches is not built.
        if (owners.isEmpty() && unrunFolders.contains(NearestScriptFolder(file)))
            continue;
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
                unlinked += applicationsFor(made.at(index - targetsBefore).folder);
        }
        owners += unlinked;
        for (const int index : std::as_const(owners)) {
            if (!findings.targets.at(index).codeFiles.contains(file))
                findings.targets[index].codeFiles.append(file);
        }
    }
    for (const Unread& made : std::as_const(unread)) {
        const int index = indexOf.value(made.key, -1);
        for (const int target :
            index >= 0 ? QVector<int> { index } : applicationsFor(made.folder)) {
            if (findings.targets.at(target).unjudged.isEmpty())
                findings.targets[target].unjudged
                    = QStringLiteral("it bundles '%1', which %2 makes when the build runs")
                          .arg(made.qrc, made.maker);
        }
    }
    SetAsideUnjudged(targetsBefore);
}

void Discovery::TakeModel(const BuildModel& model)
{
    made.clear();
    sourcesOf.clear();
    linksOf.clear();
    testKeys.clear();
    attachments.clear();
    findings.qrcFiles.erase(findings.qrcFiles.begin() + qrcsBefore, findings.qrcFiles.end());
    for (const BuildTarget& target : model.targets) {
        if (target.kind == BuildTarget::Kind::Utility)
            continue;
        const QString key = QStringLiteral("cmake:") + target.name;
        made.append({ key, target.name, target.script, target.folder,
            target.kind == BuildTarget::Kind::Executable, target.test, target.conditional });
        if (target.test)
            testKeys.insert(key);
        sourcesOf.insert(key, target.sources);
        linksOf.insert(key, target.links);
        for (const QString& qrc : target.qrcFiles) {
            const bool generated = model.madeFiles.contains(qrc);
            QStringList& files = generated ? findings.generatedQrcFiles : findings.qrcFiles;
            if (!files.contains(qrc))
                files.append(qrc);
            qrcSeen.insert(qrc);
            attachments.append({ key, target.folder, qrc, -1, generated });
        }
    }
    modelTaken = true;
}

// A target whose bundle is not known here has its code's references left unjudged, and said so
// once for the target, rather than each called missing.
void Discovery::SetAsideUnjudged(qsizetype targetsBefore)
{
    QHash<QString, int> referencesIn;
    for (const CodeReference& reference : std::as_const(findings.references))
        ++referencesIn[reference.file];
    QSet<QString> judged;
    QSet<QString> unjudged;
    for (qsizetype i = targetsBefore; i < findings.targets.size(); ++i) {
        ProjectTarget& target = findings.targets[i];
        if (!target.executable)
            continue;
        bool bundles = false;
        for (const int linked : LinkedTargets(findings, int(i))) {
            const ProjectTarget& one = findings.targets.at(linked);
            bundles = bundles || !one.qrcFiles.isEmpty() || !one.generatedQrcFiles.isEmpty()
                || !one.listed.isEmpty();
        }
        int references = 0;
        for (const QString& file : std::as_const(target.codeFiles))
            references += referencesIn.value(file);
        if (target.unjudged.isEmpty() && !bundles && references > 0 && !findings.bundlesGiven)
            target.unjudged
                = QStringLiteral("no bundle of its own or of what it links was found "
                                 "in %1")
                      .arg(findings.scripts.isEmpty() ? QStringLiteral("the project")
                                                      : QDir(root).relativeFilePath(target.script));
        for (const QString& file : std::as_const(target.codeFiles))
            (target.unjudged.isEmpty() ? judged : unjudged).insert(file);
        if (target.unjudged.isEmpty() || references == 0)
            continue;
        Note(target.script, 0, 0, "warning",
            QStringLiteral("'%1' names %2 resource%3 in its code, but %4; they are not judged "
                           "(give --build-dir BUILD of a configured build, or --qrc FILE)")
                .arg(target.name)
                .arg(references)
                .arg(references == 1 ? QString() : QStringLiteral("s"))
                .arg(target.unjudged),
            "unjudged", target.name);
    }
    // Code that only unjudged targets build still names what it uses, as roots, but nothing of
    // it is missing.
    QVector<CodeReference> kept;
    for (const CodeReference& reference : std::as_const(findings.references)) {
        if (unjudged.contains(reference.file) && !judged.contains(reference.file)) {
            for (const QString& url : QStringList { reference.url } + reference.alternatives) {
                const QString glob = EscapedWildcard(url);
                findings.usedGlobs.append(glob);
                findings.globsByFile[reference.file].append(glob);
            }
        } else {
            kept.append(reference);
        }
    }
    findings.references = kept;
}

} // namespace Orvanta::Tessary::Tool::Discover

namespace Orvanta::Tessary::Tool {

QVector<int> LinkedTargets(const ProjectFindings& findings, int index)
{
    QHash<QString, QVector<int>> libraries;
    for (int i = 0; i < findings.targets.size(); ++i) {
        if (!findings.targets.at(i).executable)
            libraries[findings.targets.at(i).name].append(i);
    }
    QVector<int> chosen { index };
    QSet<int> seen { index };
    for (int next = 0; next < chosen.size(); ++next) {
        for (const QString& name : findings.targets.at(chosen.at(next)).links) {
            for (const int library : libraries.value(name)) {
                if (!seen.contains(library)) {
                    seen.insert(library);
                    chosen.append(library);
                }
            }
        }
    }
    return chosen;
}

} // namespace Orvanta::Tessary::Tool
