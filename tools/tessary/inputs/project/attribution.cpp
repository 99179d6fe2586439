// Which target of the project gets each listing, .qrc and code file that the build scripts
// attach, as their own build would give them.

#include "inputs/project/discovery.h"

#include <QDir>

namespace Orvanta::Tessary::Tool::Discover {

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

} // namespace Orvanta::Tessary::Tool::Discover
