/*
 * Turns the JSON of a CMake File API reply, and of a CTest listing, into plain structures,
 * checking types and indexes on the way. ParseReply() goes from the newest index to the codemodel
 * file and from there to one file per target, all through a single ReplyFolder that shares one
 * byte budget. A fault in the index or the codemodel ends the read with an error, while a fault in
 * one target costs that target, or a part of it, and leaves a note. Folders are read before
 * targets, whose folder indexes are checked against them. ParseTestListing() shares only the JSON
 * helpers.
 */
#include "inputs/project/fileapiparser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>

namespace Orvanta::Tessary::Tool::FileApi {

namespace {

// A reply as large as these is no reply of a real build; CMake's own for a project of thousands
// of targets stays far below them.
constexpr qint64 maxIndexBytes = 4 << 20;
constexpr qint64 maxObjectBytes = 64 << 20;
// Shared by the index, the codemodel and the target files of one ParseReply(). Eight files of 64
// MiB use it up, and a file with content after them is refused as larger than 0 MiB.
constexpr qint64 maxReplyBytes = qint64(512) << 20;
constexpr qint64 maxListingBytes = 64 << 20;
// Counts the targets that are kept; an entry that is skipped does not use it up.
constexpr int maxTargets = 20000;
constexpr int maxDirectories = 20000;
constexpr int maxConfigurations = 64;
constexpr int maxSources = 200000; // of one target
// Across all targets of a reply. Once it is spent, later targets are still read, but without
// sources.
constexpr int maxAllSources = 2000000;
constexpr int maxListed = 20000; // artifacts, dependencies, link fragments
constexpr int maxFrames = 256;
// The listing is cut here without a note, as ParseTestListing() has no list of notes to write to.
constexpr int maxTests = 100000;
constexpr int maxNotes = 50;

// What was skipped, without letting a reply broken everywhere fill the output.
class Notes {
public:
    // Remembers how long the caller's list already is, so that only notes added through this
    // object count towards maxNotes. The list is held by reference and must outlive the object.
    explicit Notes(QStringList& notes)
        : notes(notes)
        , before(notes.size())
    {
    }
    // Runs on whichever return leaves ParseReply(), so the count is told after an early failure
    // too. With 53 problems, 50 are listed and the last line says that 3 more are not.
    ~Notes()
    {
        if (dropped > 0)
            notes.append(
                QStringLiteral("%1 more problems in the reply are not listed").arg(dropped));
    }
    // A copy would write the closing line a second time from its own destructor.
    Notes(const Notes&) = delete;
    Notes& operator=(const Notes&) = delete;

    void Add(const QString& note)
    {
        if (notes.size() - before < maxNotes)
            notes.append(note);
        else
            ++dropped;
    }

private:
    QStringList& notes;
    int before;
    int dropped = 0;
};

// A missing key and a value of another type both give an empty string, so callers need one test
// for either.
QString StringOf(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// An index into a list of @p size, which JSON gives as a number that may be anything.
bool IndexOf(const QJsonValue& value, int size, int& index)
{
    // On false, index is left as it was; callers set it to -1 beforehand and rely on that.
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // Written as a negated range so that a NaN fails as well, and tested before the cast, which is
    // undefined for a number that no int can hold. With a size of 3, 2 passes, while 3, -1 and 1.5
    // do not; with a size of 0 nothing passes.
    if (!(number >= 0 && number < size) || number != double(int(number)))
        return false;
    index = int(number);
    return true;
}

// Gives 0 for what is absent, negative or no number. The upper bound keeps the cast within an int;
// a fraction is cut off, so 12.7 gives 12.
int NumberOf(const QJsonValue& value)
{
    const double number = value.toDouble();
    return value.isDouble() && number >= 0 && number <= 1e9 ? int(number) : 0;
}

// Reads a whole file of at most limit bytes. The size is tested before opening, so that a huge
// file costs nothing, and again on what was really read.
bool ReadBounded(const QString& file, qint64 limit, QByteArray& bytes, QString& reason)
{
    const QFileInfo info(file);
    // Tested before opening, since opening a pipe could block and a device may have no end.
    if (!info.isFile()) {
        reason = QStringLiteral("not a regular file");
        return false;
    }
    if (info.size() > limit) {
        // The shift turns bytes into whole MiB, rounded down: a limit below 1 MiB, as when little
        // of the budget is left, is printed as 0.
        reason = QStringLiteral("larger than %1 MiB").arg(limit >> 20);
        return false;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        reason = in.errorString();
        return false;
    }
    // The file may have grown since its size was read.
    bytes = in.read(limit + 1);
    // One byte beyond the limit was asked for, so getting it proves that there is more, while a
    // file of exactly the limit passes.
    if (bytes.size() > limit) {
        reason = QStringLiteral("larger than %1 MiB").arg(limit >> 20);
        return false;
    }
    return true;
}

// Writes object only on success and reason only on failure.
bool ParseObject(const QByteArray& bytes, QJsonObject& object, QString& reason)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        reason = QStringLiteral("not JSON (%1 at byte %2)")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
        return false;
    }
    // An array at the top is valid JSON too, but every format read here starts with an object.
    if (!document.isObject()) {
        reason = QStringLiteral("not a JSON object");
        return false;
    }
    object = document.object();
    return true;
}

// The reply folder and what has been read from it, so that no file of the reply names one
// outside it and the whole stays within its budget.
class ReplyFolder {
public:
    // The path must already be canonical and without a slash at its end, because Inside() compares
    // it as text with the start of other canonical paths.
    explicit ReplyFolder(const QString& canonical)
        : canonical(canonical)
    {
    }

    bool Read(const QString& jsonFile, qint64 limit, QJsonObject& object, QString& reason)
    {
        const QString path = Inside(jsonFile, reason);
        if (path.isEmpty())
            return false;
        // Holds canonical paths, so "a.json" and "./a.json" are the same file. This also stops a
        // target from naming the index or the codemodel file, which were read before it.
        if (read.contains(path)) {
            reason = QStringLiteral("named twice");
            return false;
        }
        // Entered before the read, so a file that fails is not tried again under another entry.
        read.insert(path);
        QByteArray bytes;
        if (!ReadBounded(path, std::min(limit, left), bytes, reason))
            return false;
        // Charged before parsing, so a file that turns out not to be JSON still uses up its share.
        left -= bytes.size();
        return ParseObject(bytes, object, reason);
    }

private:
    QString Inside(const QString& jsonFile, QString& reason) const
    {
        // An empty name would resolve to the reply folder itself, so it gets a message of its own.
        if (jsonFile.isEmpty()) {
            reason = QStringLiteral("no file named");
            return QString();
        }
        // The reply names its files relative to itself; a drive, a root or a backslash in the
        // name is a path that CMake never writes.
        if (QDir::isAbsolutePath(jsonFile) || jsonFile.contains(QLatin1Char('\\'))
            || jsonFile.contains(QLatin1Char(':'))) {
            reason = QStringLiteral("'%1' is not a path inside the reply folder").arg(jsonFile);
            return QString();
        }
        // Resolving links as well as "..", so that a link planted in the reply leads nowhere.
        const QString path = QFileInfo(canonical + QLatin1Char('/') + jsonFile).canonicalFilePath();
        if (path.isEmpty()) {
            reason = QStringLiteral("'%1' does not exist").arg(jsonFile);
            return QString();
        }
        // The slash belongs to the prefix: without it, "/b/reply2/x.json" would pass as lying
        // inside "/b/reply".
        if (!path.startsWith(canonical + QLatin1Char('/'))) {
            reason = QStringLiteral("'%1' lies outside the reply folder").arg(jsonFile);
            return QString();
        }
        return path;
    }

    QString canonical;
    QSet<QString> read;
    // Cannot fall below zero, as Read() never accepts more bytes than this.
    qint64 left = maxReplyBytes;
};

// Follows the parent links from the node that made the object outwards, so the innermost call
// comes first; ScriptOf() depends on that order. A fault on the way leaves a note and keeps the
// frames found so far.
QVector<Frame> FramesOf(const QJsonObject& object, Notes& notes, const QString& where)
{
    QVector<Frame> frames;
    const QJsonValue start = object.value(QLatin1String("backtrace"));
    // Having no backtrace is no fault and gets no note, unlike one that points nowhere.
    if (start.isUndefined())
        return frames;
    const QJsonObject graph = object.value(QLatin1String("backtraceGraph")).toObject();
    const QJsonArray nodes = graph.value(QLatin1String("nodes")).toArray();
    const QJsonArray files = graph.value(QLatin1String("files")).toArray();
    const QJsonArray commands = graph.value(QLatin1String("commands")).toArray();
    int node = -1;
    if (!IndexOf(start, nodes.size(), node)) {
        notes.Add(QStringLiteral("%1: its backtrace names no node of its graph").arg(where));
        return frames;
    }
    // Parents are plain indexes, so a broken graph can lead from node 1 to 2 and back to 1;
    // without this set the walk would go on to maxFrames, repeating them.
    QSet<int> seen;
    while (node >= 0) {
        if (seen.contains(node) || frames.size() >= maxFrames) {
            notes.Add(QStringLiteral("%1: its backtrace runs in a circle or too deep").arg(where));
            break;
        }
        seen.insert(node);
        const QJsonObject entry = nodes.at(node).toObject();
        int file = -1;
        if (!IndexOf(entry.value(QLatin1String("file")), files.size(), file)
            || StringOf(files.at(file)).isEmpty()) {
            notes.Add(QStringLiteral("%1: a node of its backtrace names no file").arg(where));
            break;
        }
        Frame frame;
        frame.file = StringOf(files.at(file));
        // A node that gives no line gets 0.
        frame.line = NumberOf(entry.value(QLatin1String("line")));
        // The command is optional: a frame without one is kept with its command unset.
        int command = -1;
        if (IndexOf(entry.value(QLatin1String("command")), commands.size(), command))
            frame.command = StringOf(commands.at(command));
        frames.append(frame);
        const QJsonValue parent = entry.value(QLatin1String("parent"));
        // Reset first, since IndexOf() leaves it alone on failure: both a missing parent and a
        // wrong one then end the loop, and only the wrong one is noted.
        node = -1;
        if (!parent.isUndefined() && !IndexOf(parent, nodes.size(), node))
            notes.Add(QStringLiteral("%1: a node of its backtrace has no such parent").arg(where));
    }
    return frames;
}

// Up to maxListed strings under @p key of each object of @p array.
QStringList StringsOf(const QJsonArray& array, QLatin1String key)
{
    // An element that is no object reads as an empty one and is passed over, as are strings past
    // the limit, without a note.
    QStringList strings;
    for (const QJsonValue& value : array) {
        const QString string = StringOf(value.toObject().value(key));
        if (!string.isEmpty() && strings.size() < maxListed)
            strings.append(string);
    }
    return strings;
}

// Expects the name, id and directory to be set from the codemodel's entry. Only a missing type
// makes it return false; other faults leave a field empty or short. It lowers sourcesLeft by the
// number of sources that it stored.
bool ParseTarget(
    const QJsonObject& object, Target& target, Notes& notes, const QString& where, int& sourcesLeft)
{
    target.type = StringOf(object.value(QLatin1String("type")));
    if (target.type.isEmpty()) {
        notes.Add(QStringLiteral("%1: no type; the target is left out").arg(where));
        return false;
    }
    const QString name = StringOf(object.value(QLatin1String("name")));
    // The codemodel's name stays in use when the two differ.
    if (name != target.name)
        notes.Add(QStringLiteral("%1: names its target '%2', the codemodel '%3'")
                      .arg(where, name, target.name));
    target.generatorProvided = object.value(QLatin1String("isGeneratorProvided")).toBool();
    target.sourceFolder
        = StringOf(object.value(QLatin1String("paths")).toObject().value(QLatin1String("source")));
    target.artifacts
        = StringsOf(object.value(QLatin1String("artifacts")).toArray(), QLatin1String("path"));
    target.dependencies
        = StringsOf(object.value(QLatin1String("dependencies")).toArray(), QLatin1String("id"));

    const QJsonArray groups = object.value(QLatin1String("sourceGroups")).toArray();
    const QJsonArray sources = object.value(QLatin1String("sources")).toArray();
    // With 50000 left of the whole reply's allowance, this target gets at most 50000 sources,
    // though its own limit is higher.
    const int most = std::min(maxSources, sourcesLeft);
    if (sources.size() > most)
        notes.Add(QStringLiteral("%1: only its first %2 sources are read").arg(where).arg(most));
    int unnamed = 0;
    for (const QJsonValue& value : sources) {
        // Counts the sources stored, not the entries seen, so entries without a path take no room.
        if (target.sources.size() >= most)
            break;
        const QJsonObject entry = value.toObject();
        Source source;
        source.path = StringOf(entry.value(QLatin1String("path")));
        if (source.path.isEmpty()) {
            ++unnamed;
            continue;
        }
        source.generated = entry.value(QLatin1String("isGenerated")).toBool();
        int group = -1;
        // Without a valid index the group stays unset, and the source is kept all the same.
        if (IndexOf(entry.value(QLatin1String("sourceGroupIndex")), groups.size(), group))
            source.group = StringOf(groups.at(group).toObject().value(QLatin1String("name")));
        target.sources.append(source);
    }
    sourcesLeft -= target.sources.size();
    if (unnamed > 0)
        notes.Add(QStringLiteral("%1: %2 of its sources have no path").arg(where).arg(unnamed));

    const QJsonValue link = object.value(QLatin1String("link"));
    // Records that there is a link step at all, even one without fragments. Extraction::Links()
    // uses it to tell a target whose link line can be searched from one, such as a static library,
    // that has none.
    target.linked = link.isObject();
    for (const QJsonValue& value :
        link.toObject().value(QLatin1String("commandFragments")).toArray()) {
        // Fragments of every role are kept in their order; choosing the "libraries" ones is left
        // to the reader of the model.
        const QJsonObject entry = value.toObject();
        const QString fragment = StringOf(entry.value(QLatin1String("fragment")));
        if (!fragment.isEmpty() && target.link.size() < maxListed)
            target.link.append({ fragment, StringOf(entry.value(QLatin1String("role"))) });
    }
    target.madeAt = FramesOf(object, notes, where);
    return true;
}

// Used both for an entry of the index and for the codemodel file itself. The minor version is not
// looked at, and a missing major reads as 0 and fails.
bool IsCodemodelV2(const QJsonObject& entry)
{
    return StringOf(entry.value(QLatin1String("kind"))) == QLatin1String("codemodel")
        && entry.value(QLatin1String("version")).toObject().value(QLatin1String("major")).toInt()
        == 2;
}

// The codemodel file that the index names: the tool's own answer, else the one shared by all
// clients, else any other client's, so that a build that an IDE configured is read as it is.
QString CodemodelFileOf(const QJsonObject& index, Notes& notes)
{
    const QJsonObject reply = index.value(QLatin1String("reply")).toObject();
    // An index without an answer for this client gives empty objects here, which match neither
    // branch below and so fall through to the next choice.
    const QJsonObject own = reply.value(ClientName()).toObject();
    for (const QJsonObject& answer : { own.value(QLatin1String("codemodel-v2")).toObject(),
             reply.value(QLatin1String("codemodel-v2")).toObject() }) {
        // An error is noted but does not end the search: another client's answer may still serve.
        if (answer.contains(QLatin1String("error")))
            notes.Add(QStringLiteral("CMake did not answer the codemodel-v2 query: %1")
                          .arg(StringOf(answer.value(QLatin1String("error")))));
        else if (IsCodemodelV2(answer) && answer.value(QLatin1String("jsonFile")).isString())
            return answer.value(QLatin1String("jsonFile")).toString();
    }
    // The first match wins. Finding none gives an empty name, which ParseReply() reports as
    // Missing.
    for (const QJsonValue& value : index.value(QLatin1String("objects")).toArray()) {
        const QJsonObject entry = value.toObject();
        if (IsCodemodelV2(entry) && entry.value(QLatin1String("jsonFile")).isString())
            return entry.value(QLatin1String("jsonFile")).toString();
    }
    return QString();
}

bool ParseCodemodelPaths(const QJsonObject& object, Codemodel& codemodel, QString& error)
{
    const QJsonObject paths = object.value(QLatin1String("paths")).toObject();
    const QString source = StringOf(paths.value(QLatin1String("source")));
    const QString build = StringOf(paths.value(QLatin1String("build")));
    // The other paths of the reply may be relative to these two, so they must be absolute
    // themselves. A missing one is empty and fails here too.
    if (!QDir::isAbsolutePath(source) || !QDir::isAbsolutePath(build)) {
        error = QStringLiteral("the codemodel gives no absolute source and build folders");
        return false;
    }
    // Cleaned as text only, with links left unresolved, so that paths built on these roots compare
    // equal as strings.
    codemodel.sourceRoot = QDir::cleanPath(source);
    codemodel.buildRoot = QDir::cleanPath(build);
    return true;
}

} // namespace

// The key under "reply" in the index that holds the answers to this client's own queries. CMake
// takes it from the name of the query folder, so a query must be written under the same name.
QString ClientName()
{
    return QStringLiteral("client-tessary");
}

// Missing means that there is no reply, index or codemodel answer to read; Broken means that there
// is one but it cannot be used. Both set error. By then the codemodel may already hold its index
// and generator, so it is complete only on Read.
ReplyStatus ParseReply(
    const QString& replyDir, Codemodel& codemodel, QStringList& noteList, QString& error)
{
    codemodel = Codemodel();
    Notes notes(noteList);
    const QString canonical = QFileInfo(replyDir).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir()) {
        error = QStringLiteral("no reply folder '%1'").arg(replyDir);
        return ReplyStatus::Missing;
    }
    // CMake leaves the newest index last by name, and removes older ones as it writes a new.
    const QStringList indexes = QDir(canonical).entryList(
        { QStringLiteral("index-*.json") }, QDir::Files | QDir::Hidden, QDir::Name);
    if (indexes.isEmpty()) {
        error = QStringLiteral("no index file in '%1'").arg(replyDir);
        return ReplyStatus::Missing;
    }
    ReplyFolder folder(canonical);
    QJsonObject index;
    QString reason;
    if (!folder.Read(indexes.constLast(), maxIndexBytes, index, reason)) {
        error = QStringLiteral("the index %1 cannot be read: %2").arg(indexes.constLast(), reason);
        return ReplyStatus::Broken;
    }
    codemodel.index = canonical + QLatin1Char('/') + indexes.constLast();
    const QJsonObject cmake = index.value(QLatin1String("cmake")).toObject();
    codemodel.generator
        = StringOf(cmake.value(QLatin1String("generator")).toObject().value(QLatin1String("name")));

    const QString codemodelFile = CodemodelFileOf(index, notes);
    if (codemodelFile.isEmpty()) {
        error
            = QStringLiteral("the index %1 holds no codemodel-v2 answer").arg(indexes.constLast());
        return ReplyStatus::Missing;
    }
    QJsonObject object;
    if (!folder.Read(codemodelFile, maxObjectBytes, object, reason)) {
        error = QStringLiteral("the codemodel %1 cannot be read: %2").arg(codemodelFile, reason);
        return ReplyStatus::Broken;
    }
    // The index only claimed this version, so the file is asked itself before its fields are
    // relied on.
    if (!IsCodemodelV2(object)) {
        error = QStringLiteral("%1 is no codemodel of version 2").arg(codemodelFile);
        return ReplyStatus::Broken;
    }
    if (!ParseCodemodelPaths(object, codemodel, error))
        return ReplyStatus::Broken;
    const QJsonArray configurations = object.value(QLatin1String("configurations")).toArray();
    if (configurations.isEmpty() || !configurations.first().isObject()) {
        error = QStringLiteral("the codemodel %1 has no configuration").arg(codemodelFile);
        return ReplyStatus::Broken;
    }
    for (const QJsonValue& value : configurations) {
        if (codemodel.configurations.size() < maxConfigurations)
            codemodel.configurations.append(
                StringOf(value.toObject().value(QLatin1String("name"))));
    }
    // Every configuration has the same targets; their sources seldom differ.
    const QJsonObject configuration = configurations.first().toObject();
    // There is at least one name, since an empty array was refused above. The name itself may be
    // empty, as for a single-configuration build without a build type.
    codemodel.configuration = codemodel.configurations.constFirst();
    if (configurations.size() > 1)
        notes.Add(
            QStringLiteral("the build has the configurations %1; %2 is read")
                .arg(codemodel.configurations.join(QStringLiteral(", ")), codemodel.configuration));

    // Each entry read is appended, even one without paths, because targets refer to folders by
    // position: skipping one would shift all that follow.
    const QJsonArray directories = configuration.value(QLatin1String("directories")).toArray();
    for (const QJsonValue& value : directories) {
        if (codemodel.directories.size() >= maxDirectories) {
            notes.Add(QStringLiteral("only the first %1 folders are read").arg(maxDirectories));
            break;
        }
        const QJsonObject entry = value.toObject();
        Directory directory;
        directory.source = StringOf(entry.value(QLatin1String("source")));
        directory.build = StringOf(entry.value(QLatin1String("build")));
        if (!IndexOf(
                entry.value(QLatin1String("parentIndex")), directories.size(), directory.parent))
            directory.parent = -1;
        codemodel.directories.append(directory);
    }

    const QJsonArray targets = configuration.value(QLatin1String("targets")).toArray();
    if (targets.size() > maxTargets)
        notes.Add(QStringLiteral("only the first %1 targets are read").arg(maxTargets));
    QSet<QString> ids;
    // Passed by reference to each ParseTarget() call, which takes its share from it.
    int sourcesLeft = maxAllSources;
    for (const QJsonValue& value : targets) {
        if (codemodel.targets.size() >= maxTargets)
            break;
        const QJsonObject entry = value.toObject();
        Target target;
        target.name = StringOf(entry.value(QLatin1String("name")));
        target.id = StringOf(entry.value(QLatin1String("id")));
        const QString jsonFile = StringOf(entry.value(QLatin1String("jsonFile")));
        if (target.name.isEmpty() || target.id.isEmpty() || jsonFile.isEmpty()) {
            notes.Add(QStringLiteral("a target of the codemodel has no name, id or file"));
            continue;
        }
        if (ids.contains(target.id)) {
            notes.Add(QStringLiteral("the target id '%1' is given twice").arg(target.id));
            continue;
        }
        // Checked against the folders stored rather than those in the JSON, so that FolderOf() can
        // use the index without testing its upper bound.
        if (!IndexOf(entry.value(QLatin1String("directoryIndex")), codemodel.directories.size(),
                target.directory))
            target.directory = -1;
        QJsonObject targetObject;
        if (!folder.Read(jsonFile, maxObjectBytes, targetObject, reason)) {
            notes.Add(QStringLiteral("the file of target '%1' cannot be read: %2")
                          .arg(target.name, reason));
            continue;
        }
        // Dependencies are looked up by id, so a file that belongs to another target would attach
        // its sources and links to the wrong one.
        if (StringOf(targetObject.value(QLatin1String("id"))) != target.id) {
            notes.Add(
                QStringLiteral("%1 is not the file of target '%2'").arg(jsonFile, target.name));
            continue;
        }
        if (!ParseTarget(targetObject, target, notes, jsonFile, sourcesLeft))
            continue;
        // Entered only once the target is kept, so an entry that failed does not bar a later one
        // with the same id and another file.
        ids.insert(target.id);
        codemodel.targets.append(target);
    }
    // Also reached when no target could be kept; the notes then tell why.
    return ReplyStatus::Read;
}

// Takes the JSON that ctest prints for --show-only=json-v1. The tests are cleared first, so after
// a failure the list is empty.
bool ParseTestListing(
    const QByteArray& json, const QString& buildDir, QVector<TestCommand>& tests, QString& error)
{
    tests.clear();
    if (json.size() > maxListingBytes) {
        error = QStringLiteral("the test listing is larger than %1 MiB").arg(maxListingBytes >> 20);
        return false;
    }
    QJsonObject object;
    if (!ParseObject(json, object, error))
        return false;
    if (StringOf(object.value(QLatin1String("kind"))) != QLatin1String("ctestInfo")
        || object.value(QLatin1String("version")).toObject().value(QLatin1String("major")).toInt()
            != 1) {
        error = QStringLiteral("not a ctestInfo listing of version 1");
        return false;
    }
    for (const QJsonValue& value : object.value(QLatin1String("tests")).toArray()) {
        if (tests.size() >= maxTests)
            break;
        const QJsonObject entry = value.toObject();
        TestCommand test;
        test.name = StringOf(entry.value(QLatin1String("name")));
        if (test.name.isEmpty())
            continue;
        // The build folder serves unless the test has an absolute WORKING_DIRECTORY; a relative
        // one is passed over, and of several the last counts.
        QString workingDir = buildDir;
        for (const QJsonValue& property : entry.value(QLatin1String("properties")).toArray()) {
            const QJsonObject pair = property.toObject();
            if (StringOf(pair.value(QLatin1String("name"))) == QLatin1String("WORKING_DIRECTORY")
                && QDir::isAbsolutePath(StringOf(pair.value(QLatin1String("value")))))
                workingDir = StringOf(pair.value(QLatin1String("value")));
        }
        // Taking the first element of a missing or empty command gives an undefined value and so
        // an empty string. The test is still kept, and Extraction::Tests() counts it as one whose
        // program is unknown.
        const QString program = StringOf(entry.value(QLatin1String("command")).toArray().at(0));
        // Made absolute and clean because it is later looked up as text among the targets'
        // artifacts: "../bin/t" run in "/b/app" becomes "/b/bin/t". A path that is already
        // absolute ignores the working folder.
        if (!program.isEmpty())
            test.program = QDir::cleanPath(QDir(workingDir).absoluteFilePath(program));
        tests.append(test);
    }
    return true;
}

} // namespace Orvanta::Tessary::Tool::FileApi
