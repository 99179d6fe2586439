// The files that build scripts list as resources, as rcc would build them, and the qmldir files
// that Qt's and KDE's functions write for a module's listings.

#include "inputs/project/discovery.h"

#include "inputs/project/cmakeeval.h"
#include "util/confinement.h"

#include <utility>

#include <QBuffer>
#include <QDir>

namespace Orvanta::Tessary::Tool::Discover {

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

// The name under which rcc files a listed file: its path below @p base, or its file name when it
// lies elsewhere.
QString AliasOf(const QString& file, const QString& base)
{
    const QString relative = QDir(base).relativeFilePath(file);
    return relative.startsWith(QLatin1String("../")) ? QFileInfo(file).fileName() : relative;
}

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
    // A .qrc that two targets name is one file of the project, and part of both bundles.
    if (qrcSeen.contains(path)) {
        if (findings.qrcFiles.contains(path))
            Attach(path, -1);
        return;
    }
    qrcSeen.insert(path);
    if (!QFileInfo(path).isFile() && ReadMadeQrc(script, path))
        return;
    if (running && !QFileInfo(path).isFile()
        && (path.startsWith(unbuilt + slash)
            || (!buildTop.isEmpty() && path.startsWith(buildTop + slash)))
        && pendingQrcs.size() < 256) {
        pendingQrcs.append({ script, word, path, owner, ownerFolder });
        return;
    }
    AddUnmadeQrc(script, word, path);
}

void Discovery::TakePendingQrcs()
{
    const QVector<Pending> pending = std::exchange(pendingQrcs, {});
    for (const Pending& qrc : pending) {
        owner = qrc.owner;
        ownerFolder = qrc.ownerFolder;
        if (!ReadMadeQrc(qrc.script, qrc.path))
            AddUnmadeQrc(qrc.script, qrc.word, qrc.path);
    }
}

void Discovery::AddUnmadeQrc(const QString& script, const ScriptWord& word, const QString& path)
{
    const QString maker = QFileInfo(path).isFile() ? QString() : MakerOf(path);
    if (!maker.isEmpty()) {
        const QString name = path.startsWith(unbuilt) ? path.mid(unbuilt.size() + 1)
                                                      : QDir(root).relativeFilePath(path);
        Note(script, word.line, word.column, "note",
            QStringLiteral("'%1' is made by %2 when the build runs, and no configured build was "
                           "found; left out (--build-dir reads it)")
                .arg(name, maker));
        unread.append({ owner, ownerFolder, name, maker });
        return;
    }
    if (QFileInfo(path).isFile()) {
        findings.qrcFiles.append(path);
        Attach(path, -1);
    } else
        Note(script, word.line, word.column, "warning",
            QStringLiteral("'%1' is not there; left out").arg(word.text));
}

// A .qrc that the build writes from what the scripts say, such as configure_file() of a
// template, is read as it will be written.
bool Discovery::ReadMadeQrc(const QString& script, const QString& path)
{
    QString text;
    if (!running || !running->WasWritten(path) || !running->ReadFile(path, text))
        return false;
    // A build folder that is not there is named by a character that XML refuses; the text names
    // it by a path of its own instead.
    const QString unbuiltInText = QStringLiteral("/tessary-build-not-made");
    QByteArray bytes = QString(text).replace(unbuilt, unbuiltInText).toUtf8();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QrcContents contents;
    QString error;
    const QString name = path.startsWith(unbuilt) ? path.mid(unbuilt.size() + 1) : path;
    // What it names in a build folder that is not there is the build's to make.
    if (!ReadQrc(name, QFileInfo(path).absolutePath(), device,
            { root, findings.insideRoots, false, {}, { unbuilt, unbuiltInText } }, contents,
            error)) {
        Note(script, 0, 0, "warning", QStringLiteral("%1; left out").arg(error));
        return true;
    }
    for (QrcNote note : std::as_const(contents.notes)) {
        note.message.replace(unbuiltInText + slash, QString());
        findings.notes.append(note);
    }
    for (const QrcEntry& entry : std::as_const(contents.entries)) {
        findings.listed.append({ entry, script, QByteArray() });
        Attach(QString(), findings.listed.size() - 1);
    }
    return true;
}

// What writes a file that the build makes: the command that names it as its output, a step that
// writes files no one can name here when the file is not there, or the build itself for a file in
// its folder. Empty for a file that is no one's output.
QString Discovery::MakerOf(const QString& path) const
{
    if (running) {
        for (const CMake::Evaluator::Generator& generator : running->Generators()) {
            if (generator.outputs.contains(path))
                return QStringLiteral("%1 at %2:%3")
                    .arg(generator.what, QDir(root).relativeFilePath(generator.file))
                    .arg(generator.line);
        }
        if (!QFileInfo::exists(path)) {
            for (const CMake::Evaluator::Generator& generator : running->Generators()) {
                if (generator.outputs.isEmpty())
                    return QStringLiteral("%1 at %2:%3")
                        .arg(generator.what, QDir(root).relativeFilePath(generator.file))
                        .arg(generator.line);
            }
        }
    }
    return path.startsWith(unbuilt) ? QStringLiteral("the build") : QString();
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
            QStringLiteral("'%1' lies outside the project root %2; refused (%3)")
                .arg(word.text, confinement, RootThatHolds(confinement, canonical)),
            "outside");
    } else if (info.isFile()) {
        entry.state = QrcEntry::State::Present;
        entry.file = canonical;
    } else if (info.exists()) {
        entry.state = QrcEntry::State::NotRegular;
        Note(script, word.line, word.column, "error",
            QStringLiteral("'%1' is not a regular file; not read").arg(word.text));
    } else if (const QString fetched = FetchedFolderOf(QDir::cleanPath(file),
                   findings.fetched + (running ? running->Fetched() : QStringList()));
               !fetched.isEmpty()) {
        entry.state = QrcEntry::State::NotBuilt;
        Note(script, word.line, word.column, "note",
            QStringLiteral("'%1' is not fetched yet: the build fetches '%2'")
                .arg(word.text, QDir(root).relativeFilePath(fetched)),
            "not-built", word.text);
    } else if (file.endsWith(QLatin1String(".qm"))
        || QFileInfo::exists(file + QLatin1String(".in"))) {
        entry.state = QrcEntry::State::NotBuilt;
        Note(script, word.line, word.column, "note",
            QStringLiteral("'%1' is made by a build step; not built yet").arg(word.text),
            "not-built", word.text);
    } else if (conditional) {
        // Listed where only a configure can tell whether the build takes it: uncertain.
        entry.state = QrcEntry::State::Absent;
        Note(script, word.line, word.column, "note",
            QStringLiteral("'%1' is listed under a condition that only a configure decides, and "
                           "is not there")
                .arg(word.text),
            "absent", word.text);
    } else {
        entry.state = QrcEntry::State::Absent;
        Note(script, word.line, word.column, "error",
            QStringLiteral("'%1' is listed but not there").arg(word.text), "absent", word.text);
    }
    findings.listed.append({ entry, script, QByteArray() });
    Attach(QString(), findings.listed.size() - 1);
    return true;
}

qsizetype Discovery::ListMade(
    const QString& script, int line, int column, const QString& url, const QString& file)
{
    ListedResource made;
    made.entry.url = url;
    made.entry.file = file;
    made.entry.line = line;
    made.entry.column = column;
    made.entry.state = QrcEntry::State::NotBuilt;
    made.script = script;
    findings.listed.append(made);
    Attach(QString(), findings.listed.size() - 1);
    return findings.listed.size() - 1;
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

} // namespace Orvanta::Tessary::Tool::Discover
