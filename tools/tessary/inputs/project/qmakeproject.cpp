// qmake's .pro and .pri files: RESOURCES, the files of a resource group, and which sources and
// libraries each project's target has.

#include "inputs/project/discovery.h"

#include "inputs/project/qmake.h"

#include <QDir>

#include <algorithm>

namespace Orvanta::Tessary::Tool::Discover {

namespace {

QString First(const Qmake::Project& project, const char* name)
{
    return project.variables.value(QLatin1String(name)).value(0);
}

// What a qmake target is built from.
const char* const builtFrom[]
    = { "SOURCES", "HEADERS", "FORMS", "RESOURCES", "OBJECTIVE_SOURCES", "QML_FILES", "LIBS" };

} // namespace

// A .pro file run through the qmake evaluator: its RESOURCES, the sources and libraries of its
// target, and whether it is a test.
void Discovery::ReadQmake(const QString& file, int)
{
    const QString canonical = CanonicalOf(file);
    if (qmakeRead.contains(canonical) || !Inside(canonical, findings.insideRoots))
        return;
    qmakeRead.insert(canonical);
    Qmake::Settings settings;
    settings.profile = profile;
    settings.insideRoots = findings.insideRoots;
    settings.readPastErrors = true;
    const Qmake::Project project = Qmake::Evaluate(canonical, settings);
    for (const QString& read : project.filesRead) {
        if (!findings.scripts.contains(read) && !read.endsWith(QLatin1String(".qmake.conf")))
            findings.scripts.append(read);
    }
    // What qmake would warn of is said; what it decided by the defaults is not.
    for (const Qmake::Note& note : project.notes) {
        if (note.severity == QLatin1String("warning") || note.severity == QLatin1String("error"))
            Note(note.file, note.line, 0, "note", QStringLiteral("qmake: %1").arg(note.message));
    }
    const QString folder = QFileInfo(canonical).absolutePath();
    proFolder = folder;
    owner = QStringLiteral("pro:") + canonical;
    ownerFolder = folder;
    // A relative path is the .pro file's, as qmake takes it; one that is only there beside the
    // .pri that names it is taken from there.
    const auto pathOf = [&](const QString& value, const Qmake::Origin& origin) {
        const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(value));
        if (QFileInfo::exists(path) || origin.file.isEmpty())
            return path;
        const QString beside
            = QDir::cleanPath(QFileInfo(origin.file).dir().absoluteFilePath(value));
        return QFileInfo::exists(beside) ? beside : path;
    };
    const auto wordOf = [](const QString& value, const Qmake::Origin& origin) {
        return ScriptWord { value, origin.line, origin.column, false, QString(), false };
    };
    for (const char* variable : { "SOURCES", "HEADERS", "FORMS" }) {
        const QStringList values = project.variables.value(QLatin1String(variable));
        const QVector<Qmake::Origin> origins = project.origins.value(QLatin1String(variable));
        for (qsizetype i = 0; i < values.size(); ++i)
            sourcesOf[owner].append(pathOf(values.at(i), origins.value(i)));
    }
    for (const QString& library : project.variables.value(QStringLiteral("LIBS"))) {
        if (library.startsWith(QLatin1String("-l")))
            linksOf[owner].append(library.mid(2));
    }
    QmakeCompiled(owner, project.variables.value(QStringLiteral("DEFINES")),
        project.variables.value(QStringLiteral("INCLUDEPATH")), folder);
    const QStringList resources = project.variables.value(QStringLiteral("RESOURCES"));
    const QVector<Qmake::Origin> origins = project.origins.value(QStringLiteral("RESOURCES"));
    for (qsizetype i = 0; i < resources.size(); ++i) {
        const QString& value = resources.at(i);
        const Qmake::Origin origin = origins.value(i);
        const QString script = origin.file.isEmpty() ? canonical : origin.file;
        const QString path = pathOf(value, origin);
        // A group of files: "name.files", "name.prefix" and "name.base".
        const QString filesKey = value + QStringLiteral(".files");
        if (value.endsWith(QLatin1String(".qrc"), Qt::CaseInsensitive)) {
            AddQrc(script, wordOf(value, origin), path);
        } else if (project.variables.contains(filesKey)) {
            QmakeGroup group;
            const QStringList files = project.variables.value(filesKey);
            const QVector<Qmake::Origin> fileOrigins = project.origins.value(filesKey);
            for (qsizetype j = 0; j < files.size(); ++j) {
                const Qmake::Origin at = fileOrigins.value(j);
                group.files.append(wordOf(pathOf(files.at(j), at), at));
                if (group.script.isEmpty())
                    group.script = at.file.isEmpty() ? canonical : at.file;
            }
            group.prefix = project.variables.value(value + QStringLiteral(".prefix")).value(0);
            group.base = project.variables.value(value + QStringLiteral(".base")).value(0);
            ListGroup(group);
        } else {
            // A file named directly lands under "/", by its path below the .pro file.
            List(script, wordOf(value, origin), path, QDir(folder).relativeFilePath(path),
                QStringLiteral("/"));
        }
    }
    // CONFIG += lrelease embed_translations: the build compiles each translation to a .qm file of
    // its name and bundles it under QM_FILES_RESOURCE_PREFIX, "i18n" unless told.
    const QStringList config = project.variables.value(QStringLiteral("CONFIG"));
    if (config.contains(QLatin1String("lrelease"))
        && config.contains(QLatin1String("embed_translations"))) {
        QString prefix = First(project, "QM_FILES_RESOURCE_PREFIX");
        if (prefix.isEmpty())
            prefix = QStringLiteral("i18n");
        for (const char* variable : { "TRANSLATIONS", "EXTRA_TRANSLATIONS" }) {
            const QStringList values = project.variables.value(QLatin1String(variable));
            const QVector<Qmake::Origin> at = project.origins.value(QLatin1String(variable));
            for (qsizetype i = 0; i < values.size(); ++i) {
                const QString name
                    = QFileInfo(values.at(i)).completeBaseName() + QStringLiteral(".qm");
                const Qmake::Origin origin = at.value(i);
                List(origin.file.isEmpty() ? canonical : origin.file, wordOf(name, origin),
                    folder + QStringLiteral("/.qm/") + name, name, QLatin1Char('/') + prefix);
            }
        }
    }
    // A .pro without TEMPLATE makes an application, as qmake does; "subdirs" makes none itself.
    const QString kind = First(project, "TEMPLATE");
    if (kind == QLatin1String("subdirs") || kind == QLatin1String("aux"))
        return;
    // A .pro file that builds nothing, such as Android's ProGuard rules, is no qmake project.
    const bool buildsNothing
        = std::all_of(std::begin(builtFrom), std::end(builtFrom), [&](const char* variable) {
              return project.variables.value(QLatin1String(variable)).isEmpty();
          });
    if (buildsNothing)
        return;
    QString name = First(project, "TARGET");
    if (name.isEmpty())
        name = QFileInfo(canonical).completeBaseName();
    const bool executable = !kind.startsWith(QLatin1String("lib"));
    if (Qmake::IsTest(project))
        testKeys.insert(owner);
    Make(owner, name, canonical, executable);
}

void Discovery::ListGroup(const QmakeGroup& group)
{
    const QString base = QDir::cleanPath(QDir(proFolder).absoluteFilePath(group.base));
    for (const ScriptWord& word : group.files) {
        const QString path = QDir::cleanPath(QDir(proFolder).absoluteFilePath(word.text));
        List(group.script, word, path, AliasOf(path, base),
            group.prefix.isEmpty() ? QStringLiteral("/") : group.prefix);
    }
}

} // namespace Orvanta::Tessary::Tool::Discover
