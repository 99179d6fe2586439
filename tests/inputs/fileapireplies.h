/*
 * Holds a hand-written CMake File API reply as a map from relative path to bytes, lays such a map
 * out under a folder, and shortens absolute paths again for comparison. WholeReply() leaves
 * "@SRC@" and "@BUILD@" in its JSON because the folder is not known yet; Lay() fills them in and
 * passes each text to Write(). A caller can change or drop entries of the map before laying it.
 * The checks are Qt Test macros, so a failed one marks the running test as failed but returns only
 * from the helper it stands in.
 */
#ifndef TESSARY_TESTS_FILEAPIREPLIES_H
#define TESSARY_TESTS_FILEAPIREPLIES_H

// File API replies written by hand, and the folders that they are laid into, for the tests of
// the reply's reader and of the builds that it reads.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QtTest>

namespace FileApiReplies {

using Files = QMap<QString, QByteArray>;

// Relative to the root given to Lay(). Its "b" has to stay the folder that Lay() puts in for
// "@BUILD@", or the reply would describe a build other than the one it lies in.
inline const QString reply = QStringLiteral("b/.cmake/api/v1/reply/");

// A reply of a build in "b" of the source in "src", as CMake writes one for an executable that
// links a static library, the object library that Qt makes for that library's resources, a
// library it only depends on, and one of CMake's own targets.
inline Files WholeReply()
{
    Files files;
    // The codemodel's file is named twice, under "objects" and under the client's own "reply";
    // both must match the key of the next entry.
    files[reply + QStringLiteral("index-2027-01-01T00-00-00-0000.json")] = R"({
        "cmake": {"generator": {"name": "Unix Makefiles"}},
        "objects": [{"kind": "codemodel", "version": {"major": 2, "minor": 4},
                     "jsonFile": "codemodel-v2-1.json"}],
        "reply": {"client-tessary": {"codemodel-v2": {"kind": "codemodel",
            "version": {"major": 2, "minor": 4}, "jsonFile": "codemodel-v2-1.json"}}}})";
    // "directoryIndex" counts into "directories": 0 is the top folder, 1 is "lib". Each "jsonFile"
    // has to be a key below, and the ids come back in the dependencies of "app".
    files[reply + QStringLiteral("codemodel-v2-1.json")] = R"({
        "kind": "codemodel", "version": {"major": 2, "minor": 4},
        "paths": {"source": "@SRC@", "build": "@BUILD@"},
        "configurations": [{"name": "",
            "directories": [{"source": ".", "build": "."},
                            {"source": "lib", "build": "lib", "parentIndex": 0}],
            "targets": [
                {"name": "app", "id": "app::@1", "directoryIndex": 0, "jsonFile": "target-app.json"},
                {"name": "core", "id": "core::@2", "directoryIndex": 1,
                 "jsonFile": "target-core.json"},
                {"name": "core_res", "id": "core_res::@2", "directoryIndex": 1,
                 "jsonFile": "target-core_res.json"},
                {"name": "app_autogen", "id": "app_autogen::@1", "directoryIndex": 0,
                 "jsonFile": "target-app_autogen.json"},
                {"name": "tool", "id": "tool::@1", "directoryIndex": 0,
                 "jsonFile": "target-tool.json"}]}]})";
    files[reply + QStringLiteral("target-app.json")] = R"({
        "name": "app", "id": "app::@1", "type": "EXECUTABLE",
        "paths": {"source": ".", "build": "."}, "artifacts": [{"path": "app"}],
        "backtrace": 2,
        "backtraceGraph": {"commands": ["add_executable", "qt_add_executable"],
            "files": ["/usr/lib/cmake/Qt6Core/Qt6CoreMacros.cmake", "CMakeLists.txt"],
            "nodes": [{"file": 1}, {"command": 1, "file": 1, "line": 3, "parent": 0},
                      {"command": 0, "file": 0, "line": 600, "parent": 1}]},
        "sourceGroups": [{"name": "Source Files"}, {"name": "CMake Rules"}],
        "sources": [{"path": "main.cpp", "sourceGroupIndex": 0},
                    {"path": "x.qrc", "sourceGroupIndex": 0},
                    {"path": "@BUILD@/.rcc/qrc_img.cpp", "isGenerated": true,
                     "sourceGroupIndex": 0},
                    {"path": "@BUILD@/.rcc/qrc_img.cpp.rule", "isGenerated": true,
                     "sourceGroupIndex": 1}],
        "dependencies": [{"id": "core::@2"}, {"id": "core_res::@2"}, {"id": "app_autogen::@1"},
                         {"id": "tool::@1"}],
        "link": {"commandFragments": [{"fragment": "", "role": "flags"},
            {"fragment": "lib/CMakeFiles/core_res.dir/.rcc/qrc_lres.cpp.o", "role": "libraries"},
            {"fragment": "lib/libcore.a", "role": "libraries"},
            {"fragment": "/usr/lib/libQt6Core.so.6", "role": "libraries"},
            {"fragment": "-Wl,-rpath,/opt", "role": "libraries"}]}})";
    // Here the backtrace is direct: node 1 is add_library in lib/CMakeLists.txt itself. The
    // artifact path is spelled as in the link fragment of "app", so the two can be matched.
    files[reply + QStringLiteral("target-core.json")] = R"({
        "name": "core", "id": "core::@2", "type": "STATIC_LIBRARY",
        "paths": {"source": "lib", "build": "lib"}, "artifacts": [{"path": "lib/libcore.a"}],
        "backtrace": 1,
        "backtraceGraph": {"commands": ["add_library"], "files": ["lib/CMakeLists.txt"],
            "nodes": [{"file": 0}, {"command": 0, "file": 0, "line": 1, "parent": 0}]},
        "sources": [{"path": "lib/core.cpp"}, {"path": "lib/core.qrc"}]})";
    // Tied to "app" by its object file, which is both the artifact here and a link fragment there.
    // It has no backtrace.
    files[reply + QStringLiteral("target-core_res.json")] = R"({
        "name": "core_res", "id": "core_res::@2", "type": "OBJECT_LIBRARY",
        "paths": {"source": "lib", "build": "lib"},
        "artifacts": [{"path": "lib/CMakeFiles/core_res.dir/.rcc/qrc_lres.cpp.o"}],
        "sources": [{"path": "@BUILD@/lib/.rcc/qrc_lres.cpp", "isGenerated": true}]})";
    files[reply + QStringLiteral("target-app_autogen.json")] = R"({
        "name": "app_autogen", "id": "app_autogen::@1", "type": "UTILITY",
        "isGeneratorProvided": true})";
    // Its artifact, libtool.a, is in no link fragment of "app".
    files[reply + QStringLiteral("target-tool.json")] = R"({
        "name": "tool", "id": "tool::@1", "type": "STATIC_LIBRARY",
        "artifacts": [{"path": "libtool.a"}], "sources": [{"path": "tool.cpp"}]})";
    // These two lie beside the generated qrc_img.cpp and qrc_lres.cpp that the targets above list
    // as sources.
    files[QStringLiteral("b/.rcc/img.qrc")] = "<RCC/>";
    files[QStringLiteral("b/lib/.rcc/lres.qrc")] = "<RCC/>";
    return files;
}

// Replaces a file that is already there. The file is closed when the function returns, so its
// bytes can be read from then on.
inline void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Writes @p files under @p root, "@SRC@" and "@BUILD@" in them made its src and b; a file whose
// text is "-> PATH" is a link to PATH under @p root.
inline void Lay(const QString& root, const Files& files)
{
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString path = root + QLatin1Char('/') + file.key();
        // Links are handled before the placeholders, so "@SRC@" in a link's target stays as
        // written.
        if (file.value().startsWith("-> ")) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            // mid(3) drops the arrow: "-> src/a" under /t links to /t/src/a. Creating the link
            // fails when something already has its name.
            QVERIFY(QFile::link(
                root + QLatin1Char('/') + QString::fromUtf8(file.value().mid(3)), path));
            continue;
        }
        // A copy, so that the same map can be laid again under another root.
        QByteArray text = file.value();
        text.replace("@SRC@", (root + QStringLiteral("/src")).toUtf8());
        text.replace("@BUILD@", (root + QStringLiteral("/b")).toUtf8());
        Write(path, text);
    }
}

// Paths keep their order and are joined by spaces: under /t, /t/src/a.qrc and /t/b/x.qrc give
// "src/a.qrc b/x.qrc".
inline QString Relative(const QString& root, const QStringList& paths)
{
    QStringList shown;
    for (const QString& path : paths)
        shown.append(QDir(root).relativeFilePath(path));
    // An empty list shows as "-", which sets it apart from an empty text.
    return shown.isEmpty() ? QStringLiteral("-") : shown.join(QLatin1Char(' '));
}

} // namespace FileApiReplies

#endif // TESSARY_TESTS_FILEAPIREPLIES_H
