// Evaluates each .pro file given with the tool's qmake evaluator and with the real qmake -E, and
// prints, for each, whether they agree on the variables that the tool reads, and in total.
//     qmake-agree [--qmake PATH] [--root FOLDER] [--verbose] PRO...

#include "inputs/project/qmake.h"
#include "qmakeoracle.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace Orvanta::Tessary::Tool;

namespace {

// Variables that qmake's own features rewrite after the project is read, which the evaluator
// does not run: what they hold in the end is qmake's, not the project's.
bool RewrittenByFeatures(const QString& name)
{
    // CONFIG is left out as a whole here, but main() compares chosen values of it one by one.
    static const QSet<QString> rewritten { QStringLiteral("CONFIG"), QStringLiteral("DEFINES"),
        QStringLiteral("INCLUDEPATH"), QStringLiteral("LIBS"), QStringLiteral("INSTALLS"),
        QStringLiteral("DEPENDPATH"), QStringLiteral("PRE_TARGETDEPS"),
        QStringLiteral("QT_PRIVATE"), QStringLiteral("QMAKE_EXTRA_COMPILERS"),
        QStringLiteral("QMAKE_EXTRA_TARGETS"), QStringLiteral("QML_IMPORT_PATH"),
        QStringLiteral("DISTFILES"), QStringLiteral("OTHER_FILES") };
    return rewritten.contains(name) || name.startsWith(QLatin1String("QMAKE_"))
        || name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1String("target."))
        || name.startsWith(QLatin1String("QT."));
}

} // namespace

// Exits with 0 when every compared project agrees, 1 when one differs, and 2 when there is no
// qmake to compare with.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    QTextStream out(stdout);
    QString qmake;
    QString root;
    bool verbose = false;
    QStringList proFiles;
    // An option takes the next argument only if there is one, which keeps at(++i) in range.
    // Whatever is not taken as an option counts as a project file.
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--qmake") && i + 1 < arguments.size())
            qmake = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--root") && i + 1 < arguments.size())
            root = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--verbose"))
            verbose = true;
        else
            proFiles.append(arguments.at(i));
    }
    // QT_VERSION holds the major number above two bytes of minor and patch, so 0x060500 >> 16 is
    // 6. The same number picks the qmake and is given to the evaluator, so that both stand for one
    // Qt.
    const int major = QT_VERSION >> 16;
    if (qmake.isEmpty())
        qmake = QmakeOracle::FindQmake(major);
    if (qmake.isEmpty()) {
        std::fprintf(stderr, "qmake-agree: no qmake of Qt %d found; give --qmake\n", major);
        return 2;
    }
    // Compared for every project, even when neither side sets them; two empty lists then count as
    // agreement.
    const QStringList named { QStringLiteral("SOURCES"), QStringLiteral("HEADERS"),
        QStringLiteral("FORMS"), QStringLiteral("RESOURCES"), QStringLiteral("SUBDIRS"),
        QStringLiteral("TEMPLATE"), QStringLiteral("TARGET"), QStringLiteral("QT") };
    // The CONFIG values whose presence is compared; other values may differ unnoticed.
    const QStringList configValues { QStringLiteral("testcase"), QStringLiteral("debug"),
        QStringLiteral("release"), QStringLiteral("staticlib"), QStringLiteral("static"),
        QStringLiteral("plugin"), QStringLiteral("console"), QStringLiteral("qt"),
        QStringLiteral("ordered") };

    // What an empty project holds, so that the project's own variables can be told apart.
    QTemporaryDir empty;
    const QString emptyPro = empty.path() + QStringLiteral("/empty.pro");
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement.
    QFile(emptyPro).open(QIODevice::WriteOnly);
    // The keys are kept in a local list first, so that both iterators come from the same
    // container.
    const QSet<QString> defaults = [&]() {
        const auto names = Qmake::Evaluate(emptyPro).variables.keys();
        return QSet<QString>(names.cbegin(), names.cend());
    }();

    int agreeing = 0;
    int compared = 0;
    int failed = 0;
    int variablesCompared = 0;
    int variablesAgreeing = 0;
    for (const QString& proFile : proFiles) {
        // A new folder for each project, removed at the end of its round. qmake runs in it and the
        // evaluator gets it as outPwd, so paths made from the build folder can be equal on both
        // sides.
        QTemporaryDir build;
        const QmakeOracle::Listing real = QmakeOracle::RunQmake(qmake, proFile, build.path());
        // A project that qmake rejects has nothing to be held against; it is counted apart and
        // does not change the exit code.
        if (!real.ok) {
            ++failed;
            out << "qmake failed  " << proFile << '\n';
            if (verbose)
                out << "    "
                    << real.error.trimmed().replace(QLatin1Char('\n'), QStringLiteral("\n    "))
                    << '\n';
            continue;
        }
        Qmake::Settings settings;
        settings.profile.qtMajor = major;
        // Without --root, the root is the folder of the project at hand and so changes from one
        // project to the next.
        settings.insideRoots
            = QStringList { root.isEmpty() ? QFileInfo(proFile).absolutePath() : root };
        settings.outPwd = build.path();
        const Qmake::Project project = Qmake::Evaluate(proFile, settings);
        QStringList names = named;
        // Adds what this project sets beyond an empty one. The names come from the evaluator's
        // side, so a variable that only qmake lists is not compared unless it is in "named".
        for (auto it = project.variables.cbegin(); it != project.variables.cend(); ++it) {
            if (!defaults.contains(it.key()) && !named.contains(it.key())
                && !RewrittenByFeatures(it.key()))
                names.append(it.key());
        }
        QStringList differences;
        // value() gives an empty list for a missing name, so unset and empty count as the same.
        // Order matters in these lists, except for RESOURCES, which is sorted below.
        for (const QString& name : names) {
            QStringList mine = project.variables.value(name);
            QStringList theirs = real.variables.value(name);
            // qmake's features turn a list "icons" into a file such as BUILD/qmake_icons.qrc. Both
            // sides are brought to the plain name "icons" and sorted before they are compared.
            if (name == QLatin1String("RESOURCES")) {
                mine = QmakeOracle::EvaluatedResources(project.variables);
                theirs = QmakeOracle::WrittenResources(theirs, build.path());
            }
            ++variablesCompared;
            if (mine == theirs)
                ++variablesAgreeing;
            else
                differences.append(
                    QStringLiteral("%1: evaluator [%2] qmake [%3]")
                        .arg(name, mine.join(QLatin1Char(' ')), theirs.join(QLatin1Char(' '))));
        }
        const QStringList config = project.variables.value(QStringLiteral("CONFIG"));
        const QStringList realConfig = real.variables.value(QStringLiteral("CONFIG"));
        // Each value counts as one variable in the totals: a project with two variables of its own
        // adds 8 + 2 + 9 = 19 comparisons.
        for (const QString& value : configValues) {
            ++variablesCompared;
            if (config.contains(value) == realConfig.contains(value))
                ++variablesAgreeing;
            else
                differences.append(QStringLiteral("CONFIG %1: evaluator %2 qmake %3")
                                       .arg(value,
                                           config.contains(value) ? QStringLiteral("has")
                                                                  : QStringLiteral("lacks"),
                                           realConfig.contains(value) ? QStringLiteral("has")
                                                                      : QStringLiteral("lacks")));
        }
        ++compared;
        // A single difference is enough to make the whole project differ.
        if (differences.isEmpty()) {
            ++agreeing;
            out << "agree         " << proFile << '\n';
        } else {
            out << "differ        " << proFile << '\n';
            for (const QString& difference : differences)
                out << "    " << difference << '\n';
        }
        // Shows each result as soon as it is known, since one qmake run can take long.
        out.flush();
    }
    out << "total: " << agreeing << " of " << compared
        << " projects agree on every variable compared; " << variablesAgreeing << " of "
        << variablesCompared << " variables agree; " << failed
        << " projects that qmake itself could not evaluate left out\n";
    // Failed projects are not in "compared": of three projects with one failed and two agreeing, 2
    // == 2 gives 0. With no project at all, 0 == 0 gives 0 as well.
    return agreeing == compared ? 0 : 1;
}
