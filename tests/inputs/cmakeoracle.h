#ifndef TESSARY_TESTS_CMAKEORACLE_H
#define TESSARY_TESTS_CMAKEORACLE_H

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

// The real "cmake -P" as the judge of what a script prints, with the scripts it judges: a table
// written by hand and a generator of small random ones. Nothing here knows what a script should
// print; only cmake says that.
namespace CMakeOracle {

/** The files of one run, by path relative to its folder; the first is the script run. */
using Files = QVector<QPair<QString, QByteArray>>;
/** Environment variables that a run needs beyond the fixed ones. */
using Environment = QMap<QString, QString>;

/** Every script starts with it, so that the policies are those of a project that asks for 3.20
 * and cmake neither warns about unset ones nor falls back to their old behaviour. */
QByteArray Prologue();

struct TableScript {
    QString tag;
    Files files;
    Environment environment;
};

/** A row whose script is @p script after the prologue, with @p more files beside it. */
TableScript Row(const char* tag, const char* script, const Files& more = {},
    const Environment& environment = {});
/** A file beside a row's script. */
QPair<QString, QByteArray> File(const char* name, const char* text);

/** The scripts of the language itself: references, arguments, conditions, loops. */
QVector<TableScript> LanguageScripts();
/** The scripts of functions, macros, their arguments, included files and runs that stop. */
QVector<TableScript> ScopeScripts();
/** The scripts of the commands: list(), string(), math(), paths and files. */
QVector<TableScript> CommandScripts();

/** Script @p index of the run seeded with @p seed: a script and the files it includes. */
Files GeneratedScript(quint32 seed, int index);

/** The cmake on PATH, or empty. */
QString Program();

/** Writes @p files under @p folder; false when one could not be written. */
bool Write(const QString& folder, const Files& files);

/** Starts "cmake -P" on @p script in @p folder, with a fixed environment and @p extra. */
void Start(QProcess& process, const QString& program, const QString& folder, const QString& script,
    const Environment& extra = Environment());

/** What one cmake run printed. */
struct Printed {
    /** The lines of its messages, in the order printed, up to its first diagnostic. */
    QStringList lines;
    /** The first diagnostic ("CMake Error at ...", "CMake Warning ...") and all after it. */
    QStringList diagnostic;
    bool finished = false;
    /** cmake exited with a status other than 0. */
    bool failed = false;
};

/** Waits for a run begun by Start() and reads what it printed. */
Printed Collect(QProcess& process);

/** The lines that @p messages would make on cmake's output, one message after another. */
QStringList Lines(const QStringList& messages);

/** Both outputs side by side, and the script's files, for a failure's report. */
QString Describe(const Files& files, const QStringList& cmake, const QStringList& evaluator);

} // namespace CMakeOracle

#endif // TESSARY_TESTS_CMAKEORACLE_H
