// file(), get_filename_component() and cmake_path(): what build scripts ask of paths and files.
// Nothing is written to disk: what the code writes is kept by the evaluator.

#include "inputs/project/cmakeeval.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::CMake {

namespace {

// Each of the three commands has one handler that takes the call's words, works out its answer as
// text and gives it back through the evaluator, as a variable, as the text of a written file, or
// as a record of which call makes which file. The handlers share no state of their own, so a later
// call sees an earlier one's effect only through the evaluator. The disk is read for globbing,
// file contents and link resolution, while most other answers come from cutting strings. Where a
// value cannot be known, the evaluator's Unknown() marker stands in for it, so that scripts do not
// go on with a wrong one.
constexpr int maxGlobbed = 100000;

// A CMake list is one string with ';' between its items. Nothing is escaped here; the STRINGS
// branch of File() escapes the ';' in its lines before it calls this.
QString Joined(const QStringList& items)
{
    return items.join(QLatin1Char(';'));
}

// Turns one component of a glob, the text between two '/', into a regular expression without
// anchors. No wildcard can match a '/', so a match stays within its own folder level: "*.c?p"
// becomes "[^/]*\.c[^/]p". Glob() joins the components and adds the anchors.
QString ComponentPattern(const QString& component)
{
    QString pattern;
    for (qsizetype i = 0; i < component.size(); ++i) {
        const QChar c = component.at(i);
        if (c == QLatin1Char('*'))
            pattern += QLatin1String("[^/]*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1String("[^/]");
        else if (c == QLatin1Char('[')) {
            const qsizetype close = component.indexOf(QLatin1Char(']'), i + 1);
            // A '[' that is never closed stands for itself: "a[b" becomes "a\[b".
            if (close < 0) {
                pattern += QLatin1String("\\[");
                continue;
            }
            // Globs negate a set with '!' and regular expressions with '^', so "[!0-9]" becomes
            // "[^0-9]". Ranges are written alike in both and pass through.
            QString set = component.mid(i + 1, close - i - 1);
            if (set.startsWith(QLatin1Char('!')))
                set[0] = QLatin1Char('^');
            // A backslash in the set is doubled, or the expression would read it as an escape of
            // the character after it.
            pattern += QLatin1Char('[') + set.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                + QLatin1Char(']');
            // Left on the ']', so that the loop's own step moves past the whole set.
            i = close;
        } else {
            // Escaped so that a '.' in a file name matches a dot and not any character.
            pattern += QRegularExpression::escape(QString(c));
        }
    }
    return pattern;
}

// Looks for the same three characters that ComponentPattern() treats as special. The two must
// agree, since Glob() takes a component without them as a literal folder name.
bool HasWildcard(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'))
        || text.contains(QLatin1Char('['));
}

// The files, and the folders when @p folders, that @p pattern names, sorted as CMake sorts them.
void Glob(const Evaluator& evaluator, const QString& pattern, bool recurse, bool folders,
    QStringList& found)
{
    const QStringList components = pattern.split(QLatin1Char('/'));
    qsizetype fixed = 0;
    while (fixed < components.size() - 1 && !HasWildcard(components.at(fixed)))
        ++fixed;
    QString base = components.mid(0, fixed).join(QLatin1Char('/'));
    if (base.isEmpty() && pattern.startsWith(QLatin1Char('/')))
        base = QStringLiteral("/");
    // A base that may not be read or is no folder adds nothing and leaves the matches of earlier
    // patterns as they are.
    if (!evaluator.MayRead(base) || !QFileInfo(base).isDir())
        return;
    const QStringList rest = components.mid(fixed);
    QStringList parts;
    for (const QString& component : rest)
        parts.append(ComponentPattern(component));
    // Matched against the path relative to the base, from end to end. When recursing, the optional
    // group lets any number of folders come first: "*.qml" then matches both "a.qml" and
    // "sub/a.qml".
    const QRegularExpression match(QLatin1Char('^')
        + (recurse ? QStringLiteral("(?:.*/)?") : QString()) + parts.join(QLatin1Char('/'))
        + QLatin1Char('$'));
    // A walk of the folder, as deep as the pattern is when it does not recurse.
    QVector<QPair<QString, int>> pending { { base, 0 } };
    const int depth = int(rest.size());
    // The limit is tested between folders, so the entries of one folder can carry the count past
    // it. The list is shared by the patterns of a call, so they use up one limit together. Folders
    // are taken from the end; the order does not matter, as FileGlob() sorts afterwards.
    while (!pending.isEmpty() && found.size() < maxGlobbed) {
        const auto [folder, level] = pending.takeLast();
        // Hidden entries are asked for because a glob matches dot files too. Without
        // NoDotAndDotDot the walk would come back to the folder itself and to its parent.
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            const QString path = entry.absoluteFilePath();
            const QString relative = QDir(base).relativeFilePath(path);
            // A link to a folder counts as a file: it can be listed but is not entered, so a cycle
            // of links cannot keep the walk going.
            const bool isDir = entry.isDir() && !entry.isSymLink();
            if ((!isDir || folders) && match.match(relative).hasMatch())
                found.append(path);
            if (isDir && (recurse || level + 1 < depth))
                pending.append({ path, level + 1 });
        }
    }
}

// Gathers the matches of all patterns in one list, then sorts it, drops repeats, makes it relative
// if asked, and stores it in the variable named by the second word. With no match the variable
// becomes an empty list; with fewer than two words nothing is set.
void FileGlob(Evaluator& evaluator, const Call& call, bool recurse)
{
    const QStringList words = call.Texts();
    if (words.size() < 2)
        return;
    QString relative;
    // GLOB lists folders unless told not to, GLOB_RECURSE only when told to.
    bool folders = !recurse;
    QStringList found;
    bool unknown = false;
    // Words are handled in order, so LIST_DIRECTORIES counts for the patterns after it and not for
    // those already walked. RELATIVE is applied at the end and may stand anywhere.
    for (qsizetype i = 2; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word == QLatin1String("RELATIVE") && i + 1 < words.size()) {
            relative = evaluator.Absolute(words.at(++i));
        } else if (word == QLatin1String("LIST_DIRECTORIES") && i + 1 < words.size()) {
            folders = !IsFalseConstant(words.at(++i));
        } else if (word == QLatin1String("CONFIGURE_DEPENDS")
            || word == QLatin1String("FOLLOW_SYMLINKS")) {
        } else if (!IsKnown(word)) {
            // A pattern that cannot be resolved is skipped but remembered, so that the list does
            // not look complete.
            unknown = true;
        } else {
            Glob(evaluator, evaluator.Absolute(word), recurse, folders, found);
        }
    }
    // Two patterns can find the same file. std::unique() drops only neighbours that are equal, so
    // the sort has to come first.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    if (!relative.isEmpty()) {
        for (QString& path : found)
            path = QDir(relative).relativeFilePath(path);
    }
    // Added after the sort and the relative paths, so the marker stays last and is not rewritten
    // as if it were a path.
    if (unknown)
        found.append(Evaluator::Unknown());
    evaluator.Set(words.at(1), Joined(found));
}

// file(WRITE) puts its content words together with nothing between them: "a" and "b" write "ab".
QString Concatenated(const QStringList& words, qsizetype from)
{
    return words.mid(from).join(QString());
}

// The first word picks the branch, and each branch checks that it has the words it needs; with too
// few it returns and leaves variables and files alone. Modes that make files are recorded with
// AddGenerator(), which lets the project tell later which call an output comes from. Modes that
// only create or remove things on disk do nothing here.
void File(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& mode = words.at(0);
    if (mode == QLatin1String("GLOB") || mode == QLatin1String("GLOB_RECURSE")) {
        FileGlob(evaluator, call, mode == QLatin1String("GLOB_RECURSE"));
    } else if (mode == QLatin1String("READ") || mode == QLatin1String("STRINGS")) {
        if (words.size() < 3)
            return;
        QString text;
        // A file that cannot be read gives Unknown() rather than an empty text, which a script
        // could not tell from an empty file.
        if (!evaluator.ReadFile(evaluator.Absolute(words.at(1)), text)) {
            evaluator.Set(words.at(2), Evaluator::Unknown());
            return;
        }
        if (mode == QLatin1String("READ")) {
            // OFFSET and LIMIT count bytes, not characters, so the cuts are made in UTF-8. The
            // offset goes first: "abcdef" with OFFSET 2 and LIMIT 3 becomes "cdef" and then "cde".
            QByteArray bytes = text.toUtf8();
            const qsizetype offset = words.indexOf(QLatin1String("OFFSET"));
            const qsizetype limit = words.indexOf(QLatin1String("LIMIT"));
            // Positions 0 to 2 are the mode, the file and the variable, so an option can only come
            // after them; -1 means that it is absent.
            if (offset > 2)
                bytes = bytes.mid(words.value(offset + 1).toLongLong());
            if (limit > 2)
                bytes = bytes.left(words.value(limit + 1).toLongLong());
            evaluator.Set(words.at(2),
                words.contains(QLatin1String("HEX")) ? QString::fromLatin1(bytes.toHex())
                                                     : QString::fromUtf8(bytes));
            return;
        }
        QRegularExpression filter;
        qsizetype limit = -1;
        // STRINGS options come in pairs, and the bound makes sure that the value is there before
        // it is read. Other options are passed over.
        for (qsizetype i = 3; i + 1 < words.size(); ++i) {
            if (words.at(i) == QLatin1String("REGEX"))
                filter.setPattern(words.at(++i));
            else if (words.at(i) == QLatin1String("LIMIT_COUNT"))
                limit = words.at(++i).toLongLong();
        }
        QStringList lines;
        QStringList all = text.split(QLatin1Char('\n'));
        // A final line break ends the last line and does not begin another: "a\nb\n" splits into
        // "a", "b" and "", and the empty piece goes.
        if (text.endsWith(QLatin1Char('\n')))
            all.removeLast();
        for (QString line : std::as_const(all)) {
            // Dropped before the filter runs, so that an expression ending in '$' also matches
            // lines that end in CR LF.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (!filter.pattern().isEmpty() && !filter.match(line).hasMatch())
                continue;
            // A bare ';' would split the line into two items of the resulting list.
            lines.append(line.replace(QLatin1Char(';'), QLatin1String("\\;")));
            // The limit counts lines that passed the filter, not lines read.
            if (limit >= 0 && lines.size() >= limit)
                break;
        }
        evaluator.Set(words.at(2), Joined(lines));
    } else if (mode == QLatin1String("WRITE") || mode == QLatin1String("APPEND")
        || mode == QLatin1String("TOUCH")) {
        if (words.size() < 2)
            return;
        const QString path = evaluator.Absolute(words.at(1));
        // TOUCH leaves a file alone that is already there, whether an earlier call wrote it in the
        // evaluator or the disk has it. Going on would replace its text, since only APPEND keeps
        // what was there.
        if (mode == QLatin1String("TOUCH")
            && (evaluator.WasWritten(path) || QFileInfo::exists(path)))
            return;
        evaluator.WriteFile(path, Concatenated(words, 2), mode == QLatin1String("APPEND"));
        evaluator.AddGenerator(
            { QStringLiteral("file(%1)").arg(mode), call.file, call.line, { path } });
    } else if (mode == QLatin1String("CONFIGURE") || mode == QLatin1String("GENERATE")) {
        const qsizetype output = words.indexOf(QLatin1String("OUTPUT"));
        const qsizetype content = words.indexOf(QLatin1String("CONTENT"));
        if (output < 0 || output + 1 >= words.size())
            return;
        const QString path = evaluator.AbsoluteInBuild(words.at(output + 1));
        // Recorded before the content is looked at, so that a call that takes its text from an
        // input file still names its output.
        evaluator.AddGenerator(
            { QStringLiteral("file(%1)").arg(mode), call.file, call.line, { path } });
        if (content < 0 || content + 1 >= words.size())
            return;
        const QString text = words.at(content + 1);
        // CONFIGURE fills in variables now. GENERATE text with "$<" holds generator expressions,
        // which CMake works out only when it generates the build, so such a file is recorded but
        // gets no text.
        if (mode == QLatin1String("CONFIGURE"))
            evaluator.WriteFile(
                path, evaluator.Configure(text, words.contains(QLatin1String("@ONLY"))), false);
        else if (!text.contains(QLatin1String("$<")))
            evaluator.WriteFile(path, text, false);
    } else if (mode == QLatin1String("COPY") || mode == QLatin1String("INSTALL")) {
        // The words between the mode and DESTINATION are what is copied. Each known one is
        // recorded under its own name in the destination: "art/b.png" to "out" gives "b.png" in
        // that folder. No text is copied.
        const qsizetype destination = words.indexOf(QLatin1String("DESTINATION"));
        if (destination < 0 || destination + 1 >= words.size())
            return;
        const QString folder = evaluator.AbsoluteInBuild(words.at(destination + 1));
        QStringList outputs;
        for (qsizetype i = 1; i < destination; ++i) {
            if (IsKnown(words.at(i)))
                outputs.append(folder + QLatin1Char('/') + QFileInfo(words.at(i)).fileName());
        }
        evaluator.AddGenerator(
            { QStringLiteral("file(%1)").arg(mode), call.file, call.line, outputs });
    } else if (mode == QLatin1String("DOWNLOAD") && words.size() >= 3) {
        // Nothing is fetched; the file is only recorded as an output of this call.
        evaluator.AddGenerator({ QStringLiteral("file(DOWNLOAD)"), call.file, call.line,
            { evaluator.Absolute(words.at(2)) } });
    } else if (mode == QLatin1String("TO_CMAKE_PATH") || mode == QLatin1String("TO_NATIVE_PATH")) {
        if (words.size() >= 3)
            evaluator.Set(
                words.at(2), QString(words.at(1)).replace(QLatin1Char('\\'), QLatin1Char('/')));
    } else if (mode == QLatin1String("RELATIVE_PATH")) {
        // Here the variable comes before the paths. From "/a/b" to "/a/c/d" the answer is
        // "../c/d".
        if (words.size() >= 4)
            evaluator.Set(words.at(1), QDir(words.at(2)).relativeFilePath(words.at(3)));
    } else if (mode == QLatin1String("REAL_PATH")) {
        if (words.size() < 3)
            return;
        QString base = evaluator.SourceDir();
        const qsizetype at = words.indexOf(QLatin1String("BASE_DIRECTORY"));
        if (at > 0 && at + 1 < words.size())
            base = words.at(at + 1);
        const QString path = QDir::cleanPath(QDir(base).absoluteFilePath(words.at(1)));
        // canonicalFilePath() is empty for a path that does not exist; the cleaned path is then
        // the answer, with its links unresolved.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        evaluator.Set(words.at(2), canonical.isEmpty() ? path : canonical);
    } else if (mode == QLatin1String("MAKE_DIRECTORY") || mode == QLatin1String("REMOVE")
        || mode == QLatin1String("REMOVE_RECURSE") || mode == QLatin1String("LOCK")) {
    } else if (words.size() >= 3) {
        // SIZE, TIMESTAMP, the hashes, READ_SYMLINK...: the machine's answer.
        evaluator.Set(words.at(2), Evaluator::Unknown());
    }
}

// The parts of a file name as get_filename_component() cuts them: the extension from the first
// dot of the name, the last extension from the last.
QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    // The folder of "/a" is "/" and not an empty string, which would make it look relative.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Without a '/' the search gives -1, so the cut starts at 0 and the whole text is the name. A path
// that ends in '/' has an empty name.
QString NameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Takes the variable, the path and the part wanted, in that order. It first decides whether the
// part can be known, then cuts the text or resolves the path, and last stores the value in the
// cache or in a variable.
void FilenameComponent(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.size() < 3)
        return;
    const QString& variable = words.at(0);
    const QString path = QString(words.at(1)).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString& part = words.at(2);
    const QString name = NameOf(path);
    // For "app.tar.gz" the first dot is at 3 and the last at 7: EXT is ".tar.gz", NAME_WE "app",
    // LAST_EXT ".gz" and NAME_WLE "app.tar". A name such as ".rc" is all extension here, unlike in
    // StemAndExtension().
    const qsizetype firstDot = name.indexOf(QLatin1Char('.'));
    const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
    QString value;
    // A name is known where only its folder is not, as in a build folder that is not made yet.
    const bool namePart = part == QLatin1String("NAME") || part == QLatin1String("EXT")
        || part == QLatin1String("NAME_WE") || part == QLatin1String("LAST_EXT")
        || part == QLatin1String("NAME_WLE");
    // An absolute path whose folder only is not known, as one in a build folder not made yet,
    // keeps that folder through the parts that are paths.
    const bool pathPart = part == QLatin1String("DIRECTORY") || part == QLatin1String("PATH")
        || part == QLatin1String("ABSOLUTE") || part == QLatin1String("REALPATH");
    if (!IsKnown(path) && !(namePart && IsKnown(name))
        && !(pathPart && path.startsWith(QLatin1Char('/'))))
        value = Evaluator::Unknown();
    else if (part == QLatin1String("DIRECTORY") || part == QLatin1String("PATH")) {
        // The folder of "dir/sub/" is dir: CMake drops a trailing '/' before it looks.
        QString trimmed = path;
        // The size test keeps "/" itself from being trimmed to nothing.
        while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
            trimmed.chop(1);
        value = FolderOf(trimmed);
    } else if (part == QLatin1String("NAME"))
        value = name;
    else if (part == QLatin1String("EXT"))
        value = firstDot < 0 ? QString() : name.mid(firstDot);
    else if (part == QLatin1String("NAME_WE"))
        value = firstDot < 0 ? name : name.left(firstDot);
    else if (part == QLatin1String("LAST_EXT"))
        value = lastDot < 0 ? QString() : name.mid(lastDot);
    else if (part == QLatin1String("NAME_WLE"))
        value = lastDot < 0 ? name : name.left(lastDot);
    else if (part == QLatin1String("ABSOLUTE") || part == QLatin1String("REALPATH")) {
        QString base = evaluator.SourceDir();
        const qsizetype at = words.indexOf(QLatin1String("BASE_DIR"));
        // BASE_DIR can only follow the first three words. It counts for relative paths alone, as
        // absoluteFilePath() leaves an absolute one as it is.
        if (at > 2 && at + 1 < words.size())
            base = words.at(at + 1);
        value = QDir::cleanPath(QDir(base).absoluteFilePath(path));
        if (part == QLatin1String("REALPATH")) {
            const QString canonical = QFileInfo(value).canonicalFilePath();
            // Empty when the path does not exist; the cleaned absolute path is then kept.
            if (!canonical.isEmpty())
                value = canonical;
        }
    } else {
        value = Evaluator::Unknown();
    }
    if (words.contains(QLatin1String("CACHE")))
        evaluator.SetCache(variable, value, false);
    else
        evaluator.Set(variable, value);
}

// The lexically normal form of a path, as cmake_path() makes it: '.' and 'x/..' gone, and a
// trailing '/' kept.
QString Normal(const QString& path)
{
    if (path.isEmpty())
        return path;
    // Looked at before cleaning, because cleanPath() drops the trailing '/'. "a/b/.." cleans to
    // "a" and comes back as "a/", since a path that ends in ".." or "." names a folder.
    const bool trailing = path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1String("/."))
        || path.endsWith(QLatin1String("/.."));
    QString clean = QDir::cleanPath(path);
    if (clean == QLatin1String("."))
        return trailing ? QStringLiteral("./") : QString();
    // The root already ends in '/' after cleaning and must not get a second one.
    if (trailing && !clean.endsWith(QLatin1Char('/')))
        clean += QLatin1Char('/');
    return clean;
}

// A file name's stem and extension as cmake_path() cuts them: a name that begins with its only
// dot has no extension.
QPair<QString, QString> StemAndExtension(const QString& name, bool lastOnly)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return { name, QString() };
    // The search for the first dot skips a leading one. ".config" has no other and is all stem,
    // while ".a.b" is cut into ".a" and ".b". "app.tar.gz" gives "app" and ".tar.gz", or "app.tar"
    // and ".gz" when only the last extension is wanted.
    const qsizetype from = name.startsWith(QLatin1Char('.')) ? 1 : 0;
    const qsizetype dot
        = lastOnly ? name.lastIndexOf(QLatin1Char('.')) : name.indexOf(QLatin1Char('.'), from);
    if (dot < from || dot <= 0)
        return { name, QString() };
    return { name.left(dot), name.mid(dot) };
}

// The second word is the name of a variable that holds the path, not the path itself. Its value is
// read once at the top, and the modes that change a path write to OUTPUT_VARIABLE or, without one,
// back to the same variable. A mode that no branch takes sets nothing.
void Path(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.size() < 2)
        return;
    const QString& mode = words.at(0);
    const QString& variable = words.at(1);
    const QString path = evaluator.Get(variable);
    const qsizetype outputAt = words.indexOf(QLatin1String("OUTPUT_VARIABLE"));
    const QString output
        = outputAt > 0 && outputAt + 1 < words.size() ? words.at(outputAt + 1) : variable;
    const bool lastOnly = words.contains(QLatin1String("LAST_ONLY"));
    const bool normalize = words.contains(QLatin1String("NORMALIZE"));
    const QString name = NameOf(path);
    if (mode == QLatin1String("GET") && words.size() >= 4) {
        const QString& part = words.at(2);
        // The result variable is the last word, since LAST_ONLY may stand between it and the part.
        // A part that no case takes gives an empty value.
        const QString& out = words.constLast();
        QString value;
        if (part == QLatin1String("FILENAME"))
            value = name;
        else if (part == QLatin1String("EXTENSION"))
            value = StemAndExtension(name, lastOnly).second;
        else if (part == QLatin1String("STEM"))
            value = StemAndExtension(name, lastOnly).first;
        else if (part == QLatin1String("PARENT_PATH"))
            value = path.contains(QLatin1Char('/')) ? FolderOf(path) : QString();
        else if (part == QLatin1String("ROOT_DIRECTORY") || part == QLatin1String("ROOT_PATH"))
            value = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
        else if (part == QLatin1String("RELATIVE_PART"))
            value = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
        evaluator.Set(out, value);
    } else if (mode == QLatin1String("SET") && words.size() >= 3) {
        // The input is the last word, since NORMALIZE may stand before it.
        const QString value
            = QString(words.constLast()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        evaluator.Set(variable, normalize ? Normal(value) : value);
    } else if (mode == QLatin1String("APPEND")) {
        QString value = path;
        for (qsizetype i = 2; i < words.size(); ++i) {
            if (i == outputAt)
                break;
            const QString& part = words.at(i);
            // An absolute piece replaces all that came before it, and others are joined with
            // exactly one '/'. Starting from "a", the pieces "b" and "c" give "a/b/c"; a following
            // "/d" gives "/d".
            if (part.startsWith(QLatin1Char('/')))
                value = part;
            else if (value.isEmpty() || value.endsWith(QLatin1Char('/')))
                value += part;
            else
                value += QLatin1Char('/') + part;
        }
        evaluator.Set(output, value);
    } else if (mode == QLatin1String("NORMAL_PATH")) {
        evaluator.Set(output, Normal(path));
    } else if (mode == QLatin1String("ABSOLUTE_PATH") || mode == QLatin1String("RELATIVE_PATH")) {
        QString base = evaluator.SourceDir();
        const qsizetype at = words.indexOf(QLatin1String("BASE_DIRECTORY"));
        if (at > 0 && at + 1 < words.size())
            base = words.at(at + 1);
        QString value;
        if (mode == QLatin1String("RELATIVE_PATH"))
            value = QDir(base).relativeFilePath(path);
        else {
            value = path.startsWith(QLatin1Char('/')) ? path : base + QLatin1Char('/') + path;
            if (normalize)
                value = Normal(value);
        }
        evaluator.Set(output, value);
    } else if (mode == QLatin1String("REMOVE_FILENAME")) {
        // The name is the end of the path, so cutting its length leaves the folder with its '/':
        // "a/b.txt" has 7 characters and its name 5, which leaves "a/".
        evaluator.Set(output, path.left(path.size() - name.size()));
    } else if (mode == QLatin1String("REPLACE_FILENAME") && words.size() >= 3) {
        evaluator.Set(output, path.left(path.size() - name.size()) + words.at(2));
    } else if (mode == QLatin1String("REMOVE_EXTENSION")) {
        // The extension is cut by its length too: "a/b.tar.gz" loses 7 of its 10 characters and
        // becomes "a/b", or with LAST_ONLY loses 3 and becomes "a/b.tar".
        evaluator.Set(
            output, path.left(path.size() - StemAndExtension(name, lastOnly).second.size()));
    } else if (mode == QLatin1String("REPLACE_EXTENSION") && words.size() >= 3) {
        QString extension = words.at(2);
        // "txt" and ".txt" mean the same. An empty extension gets no dot, so the old one is simply
        // removed.
        if (!extension.isEmpty() && !extension.startsWith(QLatin1Char('.')))
            extension.prepend(QLatin1Char('.'));
        evaluator.Set(output,
            path.left(path.size() - StemAndExtension(name, lastOnly).second.size()) + extension);
    } else if (mode == QLatin1String("IS_ABSOLUTE") && words.size() >= 3) {
        evaluator.Set(words.at(2),
            path.startsWith(QLatin1Char('/')) ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
}

} // namespace

// Puts the three handlers in the evaluator's table under the command names that scripts use. They
// are plain functions, so nothing has to outlive the call.
void AddPathHandlers(Evaluator& evaluator)
{
    evaluator.SetHandler(QStringLiteral("file"), File);
    evaluator.SetHandler(QStringLiteral("get_filename_component"), FilenameComponent);
    evaluator.SetHandler(QStringLiteral("cmake_path"), Path);
}

} // namespace Orvanta::Tessary::Tool::CMake
