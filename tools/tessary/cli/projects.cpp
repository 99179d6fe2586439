#include "cli/projects.h"

#include "util/confinement.h"
#include "util/glob.h"
#include "util/text.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace Orvanta::Tessary::Tool {

bool DiscoverProjects(const QStringList& projects, const QStringList& buildDirs,
    const QString& confinementFolder, ProjectFindings& findings, QString& error)
{
    for (const QString& project : projects) {
        // Without --root, a project may read what its work tree shares, such as ../shared.
        QString containment = confinementFolder;
        if (containment.isEmpty() && QFileInfo(project).isDir()) {
            const Confinement confinement = DefaultConfinement(project);
            containment = confinement.folder;
            if (findings.defaultRoot.isEmpty()) {
                findings.defaultRoot = confinement.folder;
                findings.defaultRootReason = Described(confinement);
            }
        }
        if (!DiscoverProject(
                project, findings, error, !buildDirs.isEmpty(), containment, buildDirs))
            return false;
    }
    for (const QString& build : buildDirs) {
        if (!DiscoverBuild(build, findings, error))
            return false;
    }
    return true;
}

ProjectSettings SettingsOf(const ProjectFindings& findings)
{
    ProjectSettings settings;
    // The project folder is the confinement folder; a build's folders may be read as well.
    if (!findings.insideRoots.isEmpty())
        settings.confinementFolder = findings.insideRoots.constFirst();
    settings.alsoInside = findings.insideRoots;
    settings.qrcFiles = findings.qrcFiles + findings.generatedQrcFiles;
    QSet<QString> used;
    for (const CodeReference& reference : std::as_const(findings.references)) {
        if (!used.contains(reference.url)) {
            used.insert(reference.url);
            settings.usedGlobs.append(EscapedWildcard(reference.url));
        }
    }
    settings.usedGlobs += findings.usedGlobs;
    settings.externals = findings.externals;
    return settings;
}

QStringList ImplicitlyUsed(const QStringList& bundleFiles)
{
    QStringList used;
    for (const QString& file : bundleFiles) {
        if (file == QLatin1String(":/qtquickcontrols2.conf")
            || file == QLatin1String(":/qt/etc/qt.conf")) {
            used.append(EscapedWildcard(QStringLiteral("qrc") + file));
            continue;
        }
        const QStringList parts = file.split(QLatin1Char('/'));
        if (parts.size() == 4 && parts.at(1) == QLatin1String("icons")
            && parts.at(3) == QLatin1String("index.theme"))
            used.append(
                EscapedWildcard(QStringLiteral("qrc:/icons/") + parts.at(2) + QLatin1Char('/'))
                + QLatin1Char('*'));
    }
    return used;
}

bool LeavesRoots(const QStringList& roots, const QStringList& usedGlobs, QString& error)
{
    if (roots.isEmpty() && usedGlobs.isEmpty()) {
        error = QStringLiteral("the project's code names no resource, and no ROOT is given; "
                               "give the resources that the application loads as ROOT");
        return false;
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool
