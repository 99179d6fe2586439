#ifndef TESSARY_TOOL_QMAKE_H
#define TESSARY_TOOL_QMAKE_H

// A qmake project evaluated as qmake evaluates it for a profile, without running qmake or
// anything that a project names: what its variables hold once its .pro file, the .pri files it
// includes and its user functions have run. What the variables mean for the build's targets is
// the project discovery's.
//
// What no file can tell is decided the same way every time; a condition that turned on such a
// guess (qtHaveModule(), qtConfig(), system()...) says so in a note:
// - CONFIG starts as qmake's platform files for the profile set it, with both "debug" and "release"
// and
//   release last, so CONFIG(debug, debug|release) is false and a bare "debug" scope is true, as
//   with Debian's qmake; at the end the one of the two that lost is taken out of CONFIG.
// - $$[QT_INSTALL_...] and the other properties are Debian's install layout of the profile's Qt
//   major version, and QT_VERSION is the version of the Qt the tool was built with when its major
//   is the profile's (else 5.15.8 or 6.4.2): never what a qmake on the machine would say.
// - qtHaveModule() holds for the modules of Debian's qtbase and qtdeclarative -dev packages, what
//   a Qt Quick application is built with (with Qt 6's core5compat; Qt 5's QtOpenGL is a package
//   of its own), and qtConfig() for the features that Debian's Qt of that major enables.
// - system(), $$system(), packagesExist() and the like run nothing: a test is false and a value
//   empty. Nothing is ever written (write_file(), touch(), mkpath(), cache() do nothing).
// - $$(NAME) reads Settings::environment alone, so that the result depends on the files alone.
// - Of what qmake's own features do after the project is read, only what the tool reads is done:
//   a subdirs project loses "qt" from CONFIG, a static library gains "staticlib" and loses
//   "shared", QT testlib (or qmltest) adds "console", CONFIG qmltestcase adds QT qml qmltest.
//   RESOURCES stays as written: a "name" with "name.files" is not turned into a generated .qrc.

#include "inputs/project/buildmodel.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Orvanta::Tessary::Tool::Qmake {

struct Settings {
    BuildProfile profile;
    /** The folders that may be read: include(), files(), exists() and cat() elsewhere are
     * refused with a note. Empty: the .pro file's own folder. */
    QStringList insideRoots;
    /** The build folder, for $$OUT_PWD and shadowed(); empty: the .pro file's folder. */
    QString outPwd;
    /** What $$(NAME) and getenv() read. */
    QHash<QString, QString> environment;
    /** Reads on past error(), as on a machine that passes the check: such a check is mostly of
     * what the developer's machine has (an SDK, a library), and what follows is still built. */
    bool readPastErrors = false;
};

/** Something that the evaluation met or could not follow. */
struct Note {
    QString file; // absolute
    int line = 0;
    /** "error": evaluation stopped or a file was refused whole (error(), a parse error, a
     * limit); "warning": something not followed (a file outside the roots, system(), an unknown
     * function) or the project's own warning(); "info": a condition decided by the defaults
     * above; "message": the project's own message(). */
    QString severity;
    QString message;
};

/** Where a value was written: the word in a .pro or .pri file that gave it (1-based). */
struct Origin {
    QString file;
    int line = 0;
    int column = 0;
};

struct Project {
    QString proFile; // absolute
    /** Every variable after evaluation, each value as qmake -E lists it (unquoted). */
    QHash<QString, QStringList> variables;
    /** The .pro, .qmake.conf and .pri files read, in the order first read. */
    QStringList filesRead;
    QVector<Note> notes;
    /**
     * For SOURCES, HEADERS, FORMS, RESOURCES, DISTFILES, OTHER_FILES and every "<name>.files":
     * where each of the variable's values came from, one for each, in the same order. A value
     * that a variable took whole from another keeps the place where it was first written.
     */
    QHash<QString, QVector<Origin>> origins;
    /** The evaluation stopped before its end: error(), a .pro that does not parse, a limit. */
    bool stopped = false;
};

/** Evaluates @p proFile, and what it includes, as qmake would for @p settings. */
Project Evaluate(const QString& proFile, const Settings& settings = Settings());

/** Whether @p project makes a test: an application with CONFIG testcase or QT testlib. */
bool IsTest(const Project& project);

/** One entry of a subdirs project's SUBDIRS. */
struct Subproject {
    QString name; // as SUBDIRS lists it
    /** The project file that qmake would read for it, absolute and clean: "<name>.file", or the
     * .pro named after the folder "<name>.subdir" or the entry names, or the entry itself. */
    QString proFile;
    QStringList depends; // "<name>.depends": other entries' names
};

/** The entries of @p project's SUBDIRS, in order; none unless its TEMPLATE is subdirs. */
QVector<Subproject> Subprojects(const Project& project);

} // namespace Orvanta::Tessary::Tool::Qmake

#endif // TESSARY_TOOL_QMAKE_H
