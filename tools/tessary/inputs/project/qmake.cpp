/*
 * Evaluates one qmake project and answers questions about the result. Evaluate() gives an
 * Evaluator an empty Project to fill: Run() fixes the folders that may be read, sets the starting
 * variables, runs the nearest .qmake.conf and then the .pro file, and Finish() copies the global
 * variables out. A file passes through ReadText(), Parse() and RunSource(), and what it does is
 * tracked in the current source, the place in it and the flow state. Finish() runs after a stop
 * too, so a stopped project still has the values set so far.
 */
#include "inputs/project/qmake.h"

#include "inputs/project/qmakeevaluator.h"
#include "util/files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::Qmake {

namespace Detail {

namespace {

bool KeepsOrigins(const QString& name)
{
    static const QSet<QString> named { QStringLiteral("SOURCES"), QStringLiteral("HEADERS"),
        QStringLiteral("FORMS"), QStringLiteral("RESOURCES"), QStringLiteral("DISTFILES"),
        QStringLiteral("OTHER_FILES") };
    return named.contains(name) || name.endsWith(QLatin1String(".files"));
}

} // namespace

Evaluator::Evaluator(const Settings& settings, Project& project)
    : settings(settings)
    , defaults(DefaultsFor(settings.profile))
    , project(project)
{
    scopes.append(QHash<QString, Values>());
}

// Gives a path a lasting number that values carry instead of the file's name. A new name goes at
// the end, so numbers given earlier stay valid until Finish() turns them back into paths.
int Evaluator::FileIndex(const QString& path)
{
    const int index = fileNames.indexOf(path);
    if (index >= 0)
        return index;
    fileNames.append(path);
    return fileNames.size() - 1;
}

void Evaluator::AddNote(const QString& severity, const QString& message)
{
    const QString file = current ? current->path : project.proFile;
    const int line = current ? current->At(place).line : 0;
    const QString key = QStringLiteral("%1:%2:%3:%4").arg(file).arg(line).arg(severity, message);
    if (noted.contains(key))
        return;
    noted.insert(key);
    project.notes.append({ file, line, severity, message });
}

// The first reason to stop is the one reported; later calls return at once, so errors that merely
// follow from it add no notes.
void Evaluator::Stop(const QString& message)
{
    if (flow == Flow::Stop)
        return;
    AddNote(QStringLiteral("error"), message);
    flow = Flow::Stop;
    project.stopped = true;
}

bool Evaluator::Step()
{
    if (++steps > maxSteps)
        Stop(QStringLiteral("The evaluation went past %1 statements and was stopped.")
                 .arg(maxSteps));
    return flow != Flow::Stop;
}

// Charges newly made values against totals for the whole evaluation. Nothing is given back here
// when values are dropped, so a loop that builds and discards big lists reaches the limit as well.
bool Evaluator::Spend(qsizetype values, qsizetype characters)
{
    valuesMade += values;
    charactersMade += characters;
    if (valuesMade > maxValuesMade || charactersMade > maxCharactersMade)
        Stop(QStringLiteral(
            "The evaluation made more values than a project needs and was stopped."));
    return flow != Flow::Stop;
}

bool Evaluator::Readable(const QString& path)
{
    // A path that does not exist yet is judged by the folder that would hold it.
    QString existing = QDir::cleanPath(
        QDir(current ? current->folder : QDir::currentPath()).absoluteFilePath(path));
    // rest gathers the part of the path that does not exist. If /p/app exists but has no folder
    // new, /p/app/new/x.pri moves "/x.pri" and then "/new" into rest before /p/app resolves.
    QString rest;
    QString canonical = QFileInfo(existing).canonicalFilePath();
    while (canonical.isEmpty() && existing.contains(QLatin1Char('/'))
        && existing != QLatin1String("/")) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        rest.prepend(existing.mid(slash));
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
        canonical = QFileInfo(existing).canonicalFilePath();
    }
    // Links in the existing part are resolved by now, so a link inside a root that points
    // elsewhere is judged by its target. Cleaning removes the double slash that joining "/" and
    // "/x" leaves.
    canonical = QDir::cleanPath(canonical + rest);
    // The slash after the root keeps /p/app from matching /p/apples. A root of "/" needs its own
    // test, since adding a slash to it would match no clean path.
    for (const QString& root : canonicalRoots) {
        if (canonical == root || root == QLatin1String("/")
            || canonical.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool Evaluator::ReadText(const QString& path, QString& text)
{
    const QFileInfo info(path);
    if (!Readable(path)) {
        AddNote(QStringLiteral("warning"),
            QStringLiteral("%1 lies outside the folders that may be read; not read.").arg(path));
        return false;
    }
    if (info.size() > maxFileBytes || bytesRead + info.size() > maxBytesRead) {
        AddNote(QStringLiteral("warning"),
            QStringLiteral("%1 is larger than a project file can be; not read.").arg(path));
        return false;
    }
    QByteArray bytes;
    QString reason;
    if (!ReadRegularFile(path, bytes, reason)) {
        AddNote(QStringLiteral("warning"), QStringLiteral("Cannot read %1: %2").arg(path, reason));
        return false;
    }
    bytesRead += bytes.size();
    text = QString::fromUtf8(bytes);
    return true;
}

// Runs a parsed file as the current source and then puts the caller's state back. place is a
// position within current, so the two have to be restored together or later notes would name wrong
// lines.
void Evaluator::RunSource(const Parsed& parsed)
{
    const std::shared_ptr<const Source> outer = current;
    const int outerFile = currentFile;
    const int outerPlace = place;
    current = parsed.source;
    currentFile = FileIndex(current->path);
    if (!project.filesRead.contains(current->path))
        project.filesRead.append(current->path);
    RunBlock(*parsed.block);
    // A break or next left over at the end of a file ends here and does not reach a loop around
    // the include(). A Stop stays in flow for the caller.
    if (flow == Flow::Break || flow == Flow::Next)
        flow = Flow::Normal;
    current = outer;
    currentFile = outerFile;
    place = outerPlace;
}

bool Evaluator::RunInclude(const QString& file, bool silent)
{
    // A relative name starts from the folder of the file being run, not of the .pro file: "b.pri"
    // included by /p/lib/a.pri is /p/lib/b.pri.
    const QString path = QDir::cleanPath(QDir(current->folder).absoluteFilePath(file));
    if (includeDepth >= maxIncludeDepth) {
        Stop(QStringLiteral("Includes nest deeper than %1 files; %2 not read.")
                 .arg(maxIncludeDepth)
                 .arg(path));
        return false;
    }
    QString text;
    if (!Readable(path)) {
        AddNote(QStringLiteral("warning"),
            QStringLiteral("%1 lies outside the folders that may be read; not included.")
                .arg(path));
        return false;
    }
    // A silent include() of a file that is not there holds, as qmake's does.
    if (!QFileInfo(path).isFile()) {
        if (!silent)
            AddNote(QStringLiteral("warning"), QStringLiteral("Cannot find file: %1.").arg(path));
        return silent;
    }
    // A file that includes itself, through others or not, is read once, as qmake reads it.
    if (reading.contains(path)) {
        AddNote(QStringLiteral("warning"), QStringLiteral("Circular inclusion of %1.").arg(path));
        return false;
    }
    if (!ReadText(path, text))
        return false;
    const Parsed parsed = Parse(path, QFileInfo(path).absolutePath(), text);
    if (!parsed.error.isEmpty()) {
        // Added directly, because AddNote() would place the note in the including file, while the
        // error is in the file just parsed.
        project.notes.append({ path, parsed.errorLine, QStringLiteral("error"), parsed.error });
        return false;
    }
    ++includeDepth;
    // reading holds the files that are open at this moment, innermost last. The path is taken off
    // after the run, so a later include() of a finished file runs it again and does not count as
    // circular.
    reading.append(path);
    RunSource(parsed);
    reading.removeLast();
    --includeDepth;
    return flow != Flow::Stop;
}

// Runs a string as code at the current place. currentFile is left alone, so what the string does
// counts to the file that holds it. Unlike RunSource(), this leaves a break or next in flow for
// the code around the call.
bool Evaluator::RunCode(const QString& code)
{
    const Parsed parsed = ParseEvaluated(*current, place, code);
    if (!parsed.error.isEmpty()) {
        AddNote(QStringLiteral("warning"), QStringLiteral("eval(): %1").arg(parsed.error));
        return false;
    }
    const std::shared_ptr<const Source> outer = current;
    const int outerPlace = place;
    current = parsed.source;
    RunBlock(*parsed.block);
    current = outer;
    place = outerPlace;
    return flow != Flow::Stop;
}

void Evaluator::Run(const QString& proFile)
{
    const QFileInfo info(proFile);
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    const QString folder = QFileInfo(path).absolutePath();
    project.proFile = path;
    for (const QString& root :
        settings.insideRoots.isEmpty() ? QStringList { folder } : settings.insideRoots) {
        // Readable() compares canonical paths, so links in the roots are resolved here. A root
        // that does not exist has no canonical path and is dropped; if none is left, Readable()
        // refuses each path and the project ends as stopped.
        const QString canonical = QFileInfo(root).canonicalFilePath();
        if (!canonical.isEmpty())
            canonicalRoots.append(canonical);
    }
    for (auto it = defaults.variables.cbegin(); it != defaults.variables.cend(); ++it) {
        Values values;
        for (const QString& text : it.value())
            values.append({ text, -1, 0, 0 });
        SetGlobal(it.key(), values);
    }
    const QString outPwd = settings.outPwd.isEmpty()
        ? folder
        : QDir::cleanPath(QDir(folder).absoluteFilePath(settings.outPwd));
    SetGlobal(QStringLiteral("_PRO_FILE_"), { { path, -1, 0, 0 } });
    SetGlobal(QStringLiteral("_PRO_FILE_PWD_"), { { folder, -1, 0, 0 } });
    SetGlobal(QStringLiteral("OUT_PWD"), { { outPwd, -1, 0, 0 } });
    SetGlobal(QStringLiteral("TARGET"), { { info.completeBaseName(), -1, 0, 0 } });

    // An empty source for the .pro file is current until a file runs, so that notes and relative
    // paths have a file and folder to go by. RunSource() comes back to it after the .qmake.conf.
    auto outer = std::make_shared<Source>();
    outer->path = path;
    outer->folder = folder;
    outer->lineStarts.append(0);
    current = outer;
    currentFile = FileIndex(path);
    // The nearest .qmake.conf above the project is read first, as qmake reads it.
    for (QDir dir(folder); Readable(dir.path());) {
        const QString conf = dir.filePath(QStringLiteral(".qmake.conf"));
        QString text;
        if (QFileInfo(conf).isFile()) {
            if (ReadText(conf, text)) {
                SetGlobal(QStringLiteral("_QMAKE_CONF_"), { { conf, -1, 0, 0 } });
                const Parsed parsed = Parse(conf, dir.path(), text);
                if (parsed.error.isEmpty())
                    RunSource(parsed);
                else
                    project.notes.append(
                        { conf, parsed.errorLine, QStringLiteral("error"), parsed.error });
            }
            // The search ends at the first .qmake.conf found, even if it could not be read or
            // parsed. Such a failure leaves a note and the .pro file is still run, but a Stop
            // raised while it runs prevents that.
            break;
        }
        if (!dir.cdUp())
            break;
    }
    QString text;
    // After a Stop in the .qmake.conf none of these branches is taken. The last one is for a .pro
    // file that exists but that ReadText() refused, with the reason already in a note.
    if (flow != Flow::Stop && !info.isFile()) {
        Stop(QStringLiteral("Cannot find file: %1.").arg(path));
    } else if (flow != Flow::Stop && ReadText(path, text)) {
        const Parsed parsed = Parse(path, folder, text);
        if (parsed.error.isEmpty()) {
            reading.append(path);
            RunSource(parsed);
            reading.removeLast();
        } else {
            project.notes.append({ path, parsed.errorLine, QStringLiteral("error"), parsed.error });
            project.stopped = true;
        }
    } else if (flow != Flow::Stop) {
        project.stopped = true;
    }
    Finish();
}

void Evaluator::Finish()
{
    // What qmake's own features do once the project is read, where it tells what the tool reads.
    auto& global = scopes.first();
    Values& config = global[QStringLiteral("CONFIG")];
    const auto has = [&](const Values& values, const char* text) {
        return std::any_of(values.cbegin(), values.cend(),
            [&](const Value& value) { return value.text == QLatin1String(text); });
    };
    const auto remove = [](Values& values, const QString& text) {
        values.erase(std::remove_if(values.begin(), values.end(),
                         [&](const Value& value) { return value.text == text; }),
            values.end());
    };
    const auto add = [&](Values& values, const char* text) {
        if (!has(values, text))
            values.append({ QLatin1String(text), -1, 0, 0 });
    };
    // Of debug and release, the one that came last stays.
    for (int i = config.size() - 1; i >= 0; --i) {
        if (config.at(i).text == QLatin1String("debug")
            || config.at(i).text == QLatin1String("release")) {
            // The scan runs from the end, so "debug ... release" keeps release. If the project
            // appends debug, that is met first and each release is removed. Removing shifts the
            // positions, so the loop has to end here.
            remove(config,
                config.at(i).text == QLatin1String("debug") ? QStringLiteral("release")
                                                            : QStringLiteral("debug"));
            break;
        }
    }
    const QString templ = Texts(global.value(QStringLiteral("TEMPLATE"))).join(QLatin1Char(' '));
    Values& qt = global[QStringLiteral("QT")];
    if (templ == QLatin1String("subdirs"))
        remove(config, QStringLiteral("qt"));
    if (templ == QLatin1String("lib") && (has(config, "static") || has(config, "staticlib"))) {
        add(config, "static");
        add(config, "staticlib");
        remove(config, QStringLiteral("shared"));
    }
    // Without sources a QML test has nothing to compile, so it becomes aux and QT stays as it was.
    // With sources QT gains qml and qmltest, and qmltest in turn brings "console" below.
    if (has(config, "qmltestcase")) {
        if (global.value(QStringLiteral("SOURCES")).isEmpty()) {
            global.insert(QStringLiteral("TEMPLATE"), { { QStringLiteral("aux"), -1, 0, 0 } });
        } else {
            add(qt, "qml");
            add(qt, "qmltest");
        }
    }
    // Qt's testlib, which qmltest stands on, makes a console application.
    if (has(qt, "testlib") || has(qt, "qmltest"))
        add(config, "console");
    for (auto it = scopes.first().cbegin(); it != scopes.first().cend(); ++it) {
        project.variables.insert(it.key(), Texts(it.value()));
        if (!KeepsOrigins(it.key()))
            continue;
        // One origin is added for each value, in the same order. A value that no file wrote has
        // file -1, for which value() gives an empty name.
        QVector<Origin>& origins = project.origins[it.key()];
        for (const Value& value : it.value())
            origins.append({ fileNames.value(value.file), value.line, value.column });
    }
}

} // namespace Detail

Project Evaluate(const QString& proFile, const Settings& settings)
{
    Project project;
    Detail::Evaluator evaluator(settings, project);
    evaluator.Run(proFile);
    return project;
}

bool IsTest(const Project& project)
{
    // A QML test with no C++ of its own is run by qmltestrunner, and is a test all the same.
    const QStringList config = project.variables.value(QStringLiteral("CONFIG"));
    // Asked before TEMPLATE, because Finish() turns a QML test without sources into aux, which the
    // check below would refuse.
    if (config.contains(QStringLiteral("qmltestcase")))
        return true;
    const QStringList templ = project.variables.value(QStringLiteral("TEMPLATE"));
    // An empty TEMPLATE counts as an application, while a lib with CONFIG testcase is no test.
    if (!templ.isEmpty() && templ.constFirst() != QLatin1String("app"))
        return false;
    return config.contains(QStringLiteral("testcase"))
        || project.variables.value(QStringLiteral("QT")).contains(QStringLiteral("testlib"));
}

QVector<Subproject> Subprojects(const Project& project)
{
    QVector<Subproject> subprojects;
    if (project.variables.value(QStringLiteral("TEMPLATE")).value(0) != QLatin1String("subdirs"))
        return subprojects;
    const QDir folder = QFileInfo(project.proFile).absoluteDir();
    for (const QString& name : project.variables.value(QStringLiteral("SUBDIRS"))) {
        Subproject subproject;
        subproject.name = name;
        subproject.depends = project.variables.value(name + QStringLiteral(".depends"));
        const QString file = project.variables.value(name + QStringLiteral(".file")).value(0);
        const QString subdir = project.variables.value(name + QStringLiteral(".subdir")).value(0);
        // The entry's .file wins over its .subdir, and that over its name. In /p, src becomes
        // /p/src and then /p/src/src.pro, gui.pro stays /p/gui.pro, and a .subdir of a/tests gives
        // /p/a/tests/tests.pro. Cleaning drops a trailing slash, which would otherwise leave
        // fileName() empty.
        QString path = QDir::cleanPath(folder.absoluteFilePath(!file.isEmpty() ? file
                : !subdir.isEmpty()                                            ? subdir
                                                                               : name));
        if (file.isEmpty() && (!subdir.isEmpty() || !path.endsWith(QLatin1String(".pro"))))
            path += QLatin1Char('/') + QFileInfo(path).fileName() + QStringLiteral(".pro");
        subproject.proFile = path;
        subprojects.append(subproject);
    }
    return subprojects;
}

} // namespace Orvanta::Tessary::Tool::Qmake
