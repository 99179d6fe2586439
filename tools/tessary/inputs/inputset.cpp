#include "inputs/inputset.h"

#include "inputs/qrcreader.h"
#include "util/confinement.h"
#include "util/pathvalue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

// The first input to name a resource serves it, whether a bundle or a disk file; a later one is
// said at its own place, @p at, unless @p said: the duplicate paths of .qrc files are the checks'.
void Serve(Inputs& inputs, const QStringList& bundled, const QString& url, const QString& file,
    InputNote at, QVector<InputNote>& notes, bool said = false)
{
    if (!std::binary_search(bundled.cbegin(), bundled.cend(), url.mid(3))
        && inputs.disk.Add(url, file))
        return;
    if (said)
        return;
    at.message = url + QStringLiteral(" is given again; the first is used");
    at.rule = QStringLiteral("shadowed");
    at.subject = url;
    notes.append(at);
}

bool RegisterBundles(const InputSettings& settings, Bundles& bundles, QString& error)
{
    bundles.SetLimits(settings.limits);
    for (const QString& file : settings.rccFiles) {
        if (!bundles.AddRcc(file, error))
            return false;
    }
    return true;
}

// Standard input is read once, to its end: a .qrc given as "-" or /dev/stdin, whose paths are
// relative to the working folder.
bool ReadOneQrc(
    const QString& qrc, const QrcOptions& qrcOptions, QrcContents& contents, QString& error)
{
    if (qrc != QLatin1String("-") && qrc != QLatin1String("/dev/stdin"))
        return ReadQrc(qrc, qrcOptions, contents, error);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read standard input: %1").arg(in.errorString());
        return false;
    }
    QByteArray bytes = in.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadQrc(
        QStringLiteral("<stdin>"), QDir::currentPath(), buffer, qrcOptions, contents, error);
}

// .qrc files read as rcc reads them, without compiling anything: the files they list are served
// from disk, and what rcc would stop at is said and gone past.
bool ReadQrcFiles(const InputSettings& settings, const QStringList& bundled, Inputs& inputs,
    QVector<InputNote>& notes, QString& error)
{
    QSet<QString> siteKeys;
    QSet<QString> urls;
    for (const QString& qrc : settings.qrcFiles) {
        QrcContents contents;
        if (!ReadOneQrc(qrc,
                { settings.confinementFolder, settings.alsoInside, settings.allowOutside,
                    settings.fetched, settings.made },
                contents, error))
            return false;
        for (const QrcNote& note : std::as_const(contents.notes))
            notes.append({ note.file, note.line, note.column, note.severity, note.message,
                note.rule, note.subject });
        for (const QrcEntry& entry : std::as_const(contents.entries)) {
            const QString key = entry.url + QLatin1Char('\n') + entry.lang;
            const bool given = siteKeys.contains(key);
            // Another language's file under a path is no duplicate: Qt picks one by the locale.
            const bool variant = !given && urls.contains(entry.url);
            siteKeys.insert(key);
            urls.insert(entry.url);
            inputs.sites.append(
                { entry.url, entry.lang, qrc, entry.line, entry.column, entry.file });
            if (entry.state == QrcEntry::State::NotBuilt) {
                inputs.notBuilt.append(entry.url);
                continue;
            }
            if (entry.state == QrcEntry::State::Outside)
                inputs.refused.append({ qrc, entry.line, entry.column, entry.file });
            if (entry.state == QrcEntry::State::Absent)
                inputs.absent.append(
                    { entry.url, entry.lang, qrc, entry.line, entry.column, entry.file });
            // What is absent or refused is not served, so that a reference to it is missing.
            if (entry.state != QrcEntry::State::Present)
                continue;
            Serve(inputs, bundled, entry.url, entry.file,
                { qrc, entry.line, entry.column, QStringLiteral("warning"), QString() }, notes,
                given || variant);
        }
        inputs.bundles.NoteUserInput();
    }
    return true;
}

// Disk folders served as resources. A resource that a bundle provides already stays the bundle's.
bool ServeFolders(const InputSettings& settings, const QStringList& bundled, Inputs& inputs,
    QVector<InputNote>& notes, QString& error)
{
    for (const QString& argument : settings.dirs) {
        const PathValue split = SplitPathValue(argument);
        const QString& folder = split.path;
        if (!QFileInfo(folder).isDir()) {
            error = QStringLiteral("cannot read folder '%1'").arg(folder);
            return false;
        }
        DiskResources served;
        QStringList refused;
        served.AddFolder(
            folder, split.value, settings.confinementFolder, settings.allowOutside, refused);
        const QString root
            = QFileInfo(settings.confinementFolder.isEmpty() ? DefaultConfinement(folder).folder
                                                             : settings.confinementFolder)
                  .canonicalFilePath();
        for (const QString& path : std::as_const(refused)) {
            const QFileInfo link(path);
            const QString target = link.canonicalFilePath();
            notes.append({ path, 0, 0, QStringLiteral("error"),
                QStringLiteral("a link that leads out of the project root %1; not read (%2)")
                    .arg(root,
                        RootThatHolds(root, target.isEmpty() ? link.symLinkTarget() : target)),
                QStringLiteral("outside") });
            inputs.refused.append({ folder, 0, 0, path });
        }
        for (const QString& file : served.ResourceFiles()) {
            const QString url = QStringLiteral("qrc") + file;
            Serve(inputs, bundled, url, served.FileOf(url),
                { QString(), 0, 0, QStringLiteral("note"), QString() }, notes);
        }
        inputs.bundles.NoteUserInput();
    }
    return true;
}

// The files that a project's CMakeLists.txt lists, served as rcc would build them.
void ServeListed(const ProjectFindings& project, const QStringList& bundled, Inputs& inputs,
    QVector<InputNote>& notes)
{
    // A project is the user's input even when it lists nothing.
    if (!project.insideRoots.isEmpty())
        inputs.bundles.NoteUserInput();
    for (const ListedResource& listed : project.listed) {
        const QrcEntry& entry = listed.entry;
        if (entry.state == QrcEntry::State::NotBuilt)
            inputs.notBuilt.append(entry.url);
        if (entry.state == QrcEntry::State::Outside)
            inputs.refused.append({ listed.script, entry.line, entry.column, entry.file });
        if (entry.state == QrcEntry::State::Absent)
            inputs.absent.append(
                { entry.url, entry.lang, listed.script, entry.line, entry.column, entry.file });
        if (entry.state != QrcEntry::State::Present)
            continue;
        if (!listed.generated.isNull()) {
            if (!std::binary_search(bundled.cbegin(), bundled.cend(), entry.url.mid(3)))
                inputs.disk.AddGenerated(entry.url, listed.generated);
            inputs.bundles.NoteUserInput();
            continue;
        }
        Serve(inputs, bundled, entry.url, entry.file,
            { QDir::current().relativeFilePath(listed.script), entry.line, entry.column,
                QStringLiteral("warning"), QString() },
            notes);
        inputs.bundles.NoteUserInput();
    }
}

} // namespace

QStringList Inputs::Files() const
{
    QStringList files = bundles.Files() + disk.ResourceFiles();
    // Each of the two lists is sorted already; most inputs have only one of them.
    if (!std::is_sorted(files.cbegin(), files.cend()))
        std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

bool ReadInputs(const InputSettings& settings, const ProjectFindings& project, Inputs& inputs,
    QVector<InputNote>& notes, QString& error)
{
    if (!RegisterBundles(settings, inputs.bundles, error))
        return false;
    // No bundle is registered after this; a disk file that one of them holds stays the bundle's.
    const QStringList bundled = inputs.bundles.Files();
    if (!ReadQrcFiles(settings, bundled, inputs, notes, error)
        || !ServeFolders(settings, bundled, inputs, notes, error))
        return false;
    ServeListed(project, bundled, inputs, notes);
    if (inputs.disk.IsEmpty())
        inputs.bundles.AddBuiltInUnlessUserBundles();
    return true;
}

} // namespace Orvanta::Tessary::Tool
