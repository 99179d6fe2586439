/*
 * Tests the evaluation of qmake projects without running them. One large set of rows evaluates a
 * project both with Qmake::Evaluate and with a real qmake, through QmakeOracle, and compares the
 * resulting variables. The other tests state their expected results by hand: the place where a
 * value was written, the limits on what may be read or run, where evaluation stops, the effect of
 * platform and Qt version, subprojects and the recognition of tests. They all write their files
 * with Write into a temporary folder and take their settings from SettingsFor, which allows
 * reading below the given root alone.
 */
#include "inputs/project/qmake.h"
#include "qmakeoracle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvanta::Tessary::Tool;

// Lets a Platform be stored in a column of test data. The macro specialises a template of Qt, so
// it has to stand outside the namespaces and give the full name of the type.
Q_DECLARE_METATYPE(Orvanta::Tessary::Tool::Platform)

namespace {

using Files = QVector<QPair<QString, QByteArray>>;

// QT_VERSION holds major, minor and patch in one byte each, so 0x060200 >> 16 is 6. The same
// number picks the qmake to run and the profile of the evaluator, which would otherwise disagree
// on version checks.
const int qtMajor = QT_VERSION >> 16;

// The checks of Qt Test leave the function with a plain return, so this helper must return void. A
// failure here marks the running test as failed but returns only to the caller, which goes on.
void Write(const QString& root, const Files& files)
{
    for (const auto& [name, bytes] : files) {
        const QString path = root + QLatin1Char('/') + name;
        // QFile does not create missing folders, and the fixtures have nested ones such as
        // shared/deep.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
        file.write(bytes);
    }
}

// The root given here is the only folder the evaluator may read from, so a test that passes a
// subfolder shuts out everything beside it. The result is a copy that callers change further, for
// instance its platform or Qt version. The build folder matters only to rows that use $$OUT_PWD or
// $$shadowed().
Qmake::Settings SettingsFor(const QString& root, const QString& build = QString())
{
    Qmake::Settings settings;
    settings.profile.qtMajor = qtMajor;
    settings.insideRoots = QStringList { root };
    settings.outPwd = build;
    return settings;
}

// "NAME: value | value" for each of @p names, what a failed comparison shows: qmake's, with
// its build folder, or the evaluator's, without. RESOURCES as qmake's features leave them.
QStringList Listed(
    const QHash<QString, QStringList>& variables, const QStringList& names, const QString& build)
{
    QStringList lines;
    for (const QString& name : names) {
        // A variable that was never set gives an empty list, so it shows as the name with nothing
        // behind it, just like one that was set to nothing.
        QStringList values = variables.value(name);
        if (name == QLatin1String("RESOURCES"))
            values = build.isEmpty() ? QmakeOracle::EvaluatedResources(variables)
                                     : QmakeOracle::WrittenResources(values, build);
        // The bar keeps one value with a blank in it, such as "with space.cpp", apart from two
        // values.
        lines.append(name + QStringLiteral(": ") + values.join(QStringLiteral(" | ")));
    }
    return lines;
}

// The severity must match exactly, the message only in part, so a test can name the words that
// matter to it. With QString() as the part, a note with any message will do.
bool HasNote(const Qmake::Project& project, const QString& severity, const QString& part)
{
    return std::any_of(project.notes.cbegin(), project.notes.cend(), [&](const Qmake::Note& note) {
        return note.severity == severity && note.message.contains(part);
    });
}

} // namespace

// Every test here writes its own project into its own temporary folder, so they can run alone and
// in any order. A function whose name ends in _data supplies the rows for the test of the same
// name.
class QmakeTest : public QObject {
    Q_OBJECT

private slots:
    void agreesWithQmake_data();
    void agreesWithQmake();
    void keepsWhereEachFileWasWritten();
    void readsNothingOutsideItsRoots_data();
    void readsNothingOutsideItsRoots();
    void runsAndWritesNothing();
    void stopsWhereQmakeStops();
    void endsHostileProjects_data();
    void endsHostileProjects();
    void decidesPlatformScopesByProfile_data();
    void decidesPlatformScopesByProfile();
    void notesConditionsDecidedByDefaults();
    void resolvesSubprojects();
    void recognisesTests_data();
    void recognisesTests();
};

// Each row gives the project files, the variables whose values must be equal to those of qmake, in
// order, and some CONFIG values. Of the latter only the presence is compared, so other entries in
// CONFIG may differ. No row states an expected value: that comes from the real qmake when the test
// runs.
void QmakeTest::agreesWithQmake_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("compared");
    QTest::addColumn<QStringList>("configValues");

    const QStringList files { QStringLiteral("SOURCES"), QStringLiteral("HEADERS"),
        QStringLiteral("FORMS"), QStringLiteral("RESOURCES") };
    const QStringList target { QStringLiteral("TEMPLATE"), QStringLiteral("TARGET"),
        QStringLiteral("QT") };

    // SOURCES passes through all four operators: += gives main.cpp a.cpp b.cpp a.cpp, *= adds only
    // c.cpp because b.cpp is there already, and -= removes both a.cpp, which leaves main.cpp b.cpp
    // c.cpp. With the g flag ~= turns x.cpp y.cpp into x.ui y.ui.
    QTest::newRow("assignment operators, defaults")
        << Files { { QStringLiteral("app.pro"),
               "SOURCES = main.cpp\nSOURCES += a.cpp b.cpp a.cpp\nSOURCES *= b.cpp c.cpp\n"
               "SOURCES -= a.cpp\nHEADERS = a.h b.h\nHEADERS ~= s/\\.h$/.hpp/\n"
               "FORMS = x.cpp y.cpp\nFORMS ~= s/cpp/ui/g\nQT += widgets\nQT -= gui\n"
               "EMPTY =\nQUOTED = \"\"\n" } }
        << files + target + QStringList { QStringLiteral("EMPTY"), QStringLiteral("QUOTED") }
        << QStringList();
    // Covers a comment line in the middle of a continued value and a comment that itself ends in a
    // backslash. JOINED has $$WORDS in quotes and becomes one value, while SPLICED keeps the
    // values apart, with < put before the first and > after the last.
    QTest::newRow("quotes, escapes, continuations, comments")
        << Files { { QStringLiteral("app.pro"),
               "SOURCES = \"with space.cpp\" plain.cpp \\\n    # skipped.cpp \\\n    last.cpp\n"
               "HEADERS = a.h # b.h \\\nFORMS = 'single quoted.ui'\n"
               "WORDS = a\\\"b c\\\\d 'it\"s' x\"y z\"w $$LITERAL_HASH\n"
               "JOINED = \"$$WORDS\"\nSPLICED = <$$WORDS>\n" } }
        << files
            + QStringList { QStringLiteral("WORDS"), QStringLiteral("JOINED"),
                  QStringLiteral("SPLICED") }
        << QStringList();
    // The ORDER lines show that ":" and "|" are taken from left to right, with neither binding
    // tighter. On Linux, win32:unix|linux is (false and true) or true, so "left" is set. Then
    // linux|win32:win32 is (true or false) and false, so "wrong" is not added.
    QTest::newRow("scopes, else chains, one-line scopes") << Files { { QStringLiteral("app.pro"),
        "unix { SOURCES += unix.cpp }\nwin32 { SOURCES += win.cpp } else { SOURCES += "
        "notwin.cpp }\nwin32: HEADERS += w.h\nelse: macx: HEADERS += m.h\n"
        "else: HEADERS += other.h\nunix:linux: FORMS += both.ui\nwin32|linux: FORMS += "
        "either.ui\nwin32:unix|linux: ORDER = left\nlinux|win32:win32: ORDER += wrong\n"
        "!win32:!macx { RESOURCES += neither.qrc\n    android { RESOURCES += a.qrc } "
        "else:linux { RESOURCES += l.qrc\n    }\n}\nlinux-g++: MAKER = yes\n"
        "linux-*: MAKER += wild\ntrue: T = t\nfalse: T += f\n" } }
                                                          << files
            + QStringList { QStringLiteral("ORDER"), QStringLiteral("MAKER"), QStringLiteral("T") }
                                                          << QStringList();
    // With ABIS = a b the loop has to yield a.cpp and b.cpp, blank or not. A parser that took
    // "for" or "contains" for a plain scope name here would lose all three variables.
    QTest::newRow("blanks before a call's parenthesis") << Files { { QStringLiteral("app.pro"),
        "ABIS = a b\nfor (abi, ABIS) {\n    SOURCES += $${abi}.cpp\n}\n"
        "contains (ABIS, b) : HEADERS += b.h\n!isEmpty (ABIS): FORMS += f.ui\n" } }
                                                        << files << QStringList();
    // CONFIG(debug, debug|release) asks which of the two stands last in CONFIG, while a bare
    // "debug:" asks only whether it is there at all. The two forms can differ, so SOURCES tests
    // the one and HEADERS the other.
    QTest::newRow("release by default, debug and release scopes")
        << Files { { QStringLiteral("app.pro"),
               "CONFIG(debug, debug|release): SOURCES += debug.cpp\n"
               "CONFIG(release, debug|release): SOURCES += release.cpp\n"
               "debug: HEADERS += bare-debug.h\nrelease: HEADERS += bare-release.h\n"
               "CONFIG += c++17 console\n" } }
        << files
        << QStringList { QStringLiteral("debug"), QStringLiteral("release"),
               QStringLiteral("c++17"), QStringLiteral("console"), QStringLiteral("qt") };
    // The appended debug comes after a release set by default, so the two-argument form picks
    // debug.cpp even if both words are in CONFIG.
    QTest::newRow("debug asked for")
        << Files { { QStringLiteral("app.pro"),
               "CONFIG += debug\nCONFIG(debug, debug|release): SOURCES += debug.cpp\n"
               "else: SOURCES += release.cpp\n" } }
        << files << QStringList { QStringLiteral("debug"), QStringLiteral("release") };
    // $$PWD follows the file being read, so deep.ui lies in shared/deep, while $$_PRO_FILE_PWD_
    // stays with app.pro and puts app.qrc into app, though shared.pri writes it. A failed
    // include() is false: the negated one adds no-missing.h, and the one silenced by its third
    // argument adds nothing.
    QTest::newRow("nested includes, each with its own PWD")
        << Files { { QStringLiteral("app/app.pro"),
                       "include(../shared/shared.pri)\nSOURCES += main.cpp\n"
                       "!include(missing.pri): HEADERS += no-missing.h\n"
                       "include(missing.pri, \"\", true): HEADERS += silent.h\n" },
               { QStringLiteral("shared/shared.pri"),
                   "SOURCES += $$PWD/shared.cpp\nHEADERS += $$IN_PWD/shared.h\n"
                   "include(deep/deep.pri)\nRESOURCES += $$_PRO_FILE_PWD_/app.qrc\n"
                   "PRO = $$_PRO_FILE_ $$TARGET\n" },
               { QStringLiteral("shared/deep/deep.pri"),
                   "FORMS += $$PWD/deep.ui\nDEEP = $$basename(PWD) $$dirname(_PRO_FILE_)\n" } }
        << files + QStringList { QStringLiteral("PRO"), QStringLiteral("DEEP") } << QStringList();
    // Including lib.pri twice in a row is no circle, but lib.pri including app.pro is, as is
    // app.pro including itself. Evaluation has to come back from each of them to reach main.cpp.
    QTest::newRow("files that include each other, and themselves")
        << Files { { QStringLiteral("app/app.pro"),
                       "RESOURCES += app.qrc\ninclude(lib.pri)\ninclude(lib.pri)\n"
                       "include(app.pro)\nSOURCES += main.cpp\n" },
               { QStringLiteral("app/lib.pri"), "RESOURCES += lib.qrc\ninclude(app.pro)\n" } }
        << files << QStringList();
    // b.cpp is written before a.cpp, so the order of the result cannot just follow the order of
    // creation. z.txt checks that the pattern also filters below src, the missing folder none must
    // give an empty list, and s* asks whether a folder such as src matches.
    QTest::newRow("files(), plain and recursive")
        << Files { { QStringLiteral("app.pro"),
                       "SOURCES = $$files(*.cpp)\nHEADERS = $$files(src/*.h, true)\n"
                       "FORMS = $$files($$PWD/ui/*.ui)\nRESOURCES = $$files(none/*.qrc)\n"
                       "FOLDERS = $$files(s*)\n" },
               { QStringLiteral("b.cpp"), "" }, { QStringLiteral("a.cpp"), "" },
               { QStringLiteral("src/x.h"), "" }, { QStringLiteral("src/deep/y.h"), "" },
               { QStringLiteral("src/deep/z.txt"), "" }, { QStringLiteral("ui/main.ui"), "" } }
        << files + QStringList { QStringLiteral("FOLDERS") } << QStringList();
    // The range 1..3 adds h1.h and h2.h, then break() leaves the loop before h3.h. $$withSuffix(a,
    // b) returns a a_x b_x: the first argument, then one value for each of ARGS. LOCAL ends with
    // its function while SHARED is exported, and each_name is compared to see what a loop leaves
    // in its variable.
    QTest::newRow("for loops, user functions, locals and export")
        << Files { { QStringLiteral("app.pro"),
                       "NAMES = one two three\nfor(each_name, NAMES): SOURCES += "
                       "$${each_name}.cpp\n"
                       "for(each_name, NAMES): exists($${each_name}.txt): DISTFILES += "
                       "$${each_name}.txt\n"
                       "for(i, 1..3) { HEADERS += h$${i}.h\n    equals(i, 2): break()\n}\n"
                       "defineReplace(withSuffix) { result = $$1\n    for(s, ARGS): result += "
                       "$${s}_x\n"
                       "    return($$result)\n}\nFORMS = $$withSuffix(a, b)\n"
                       "defineTest(isTwo) { equals(1, 2): return(true)\n    return(false)\n}\n"
                       "isTwo(2): RESOURCES += two.qrc\nisTwo(3): RESOURCES += three.qrc\n"
                       "defineTest(setBoth) { LOCAL = inside\n    SHARED = exported\n    "
                       "export(SHARED)\n}\n"
                       "setBoth()\n" },
               { QStringLiteral("two.txt"), "" } }
        << files
            + QStringList { QStringLiteral("LOCAL"), QStringLiteral("SHARED"),
                  QStringLiteral("each_name"), QStringLiteral("DISTFILES") }
        << QStringList();
    // Many of these functions take the name of a variable, so it is L and not $$L. The comma for
    // join has to be in quotes, or it would separate arguments: J becomes
    // [b.cpp,a.cpp,b.cpp,sub/c.cpp] as one value. split cuts it again, with the brackets left on
    // the first and last part.
    QTest::newRow("replace functions on files and paths") << Files { { QStringLiteral("app.pro"),
        "L = b.cpp a.cpp b.cpp sub/c.cpp\nJ = $$join(L, \",\", \"[\", \"]\")\n"
        "S = $$split(J, \",\")\nB = $$basename(L)\nD = $$dirname(L)\n"
        "R = $$replace(L, \\.cpp$, .h)\nQ = $$quote(a b, c d)\nM = $$member(L, 1, 2) "
        "$$member(L, -1) $$first(L) $$last(L)\nU = $$unique(L) $$size(L) $$str_size(four)\n"
        "C = $$upper(x) $$lower(Y) $$section(L, /, 0, 0)\n"
        "P = $$absolute_path(x/../y.cpp) $$relative_path($$PWD/sub/y, $$PWD) "
        "$$clean_path(a//b/../c) $$shell_path(a/b) $$system_path(a/b)\n"
        "V = $$sprintf(%1-%2, x, y) $$escape_expand(\\\\t) $$re_escape(a.b) $$num_add(2, 3)\n"
        "SOURCES = $$L\nHEADERS = $$R\n" } }
                                                          << files
            + QStringList { QStringLiteral("J"), QStringLiteral("S"), QStringLiteral("B"),
                  QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("Q"),
                  QStringLiteral("M"), QStringLiteral("U"), QStringLiteral("C"),
                  QStringLiteral("P"), QStringLiteral("V") }
                                                          << QStringList();
    // T collects one word for each test that holds, so a difference names the function at fault.
    // contains() matches an expression against a whole value: be.* fits beta, but bet does not.
    // isEqual() compares the whole list joined by blanks, so "alpha" alone is not equal to L.
    QTest::newRow("test functions")
        << Files { { QStringLiteral("app.pro"),
                       "L = alpha beta\ncontains(L, be.*): T += regex\ncontains(L, beta): T += "
                       "plain\n!contains(L, bet): T += whole\nequals(L, \"alpha beta\"): T += eq\n"
                       "isEqual(L, alpha): T += wrong\nisEmpty(NOTHING): T += empty\n"
                       "exists(here.txt): T += exists\nexists(*.txt): T += wildcard\n"
                       "!exists(gone.txt): T += gone\ngreaterThan(QT_MAJOR_VERSION, 4): T += gt\n"
                       "lessThan(QT_MAJOR_VERSION, 5): T += lt\nversionAtLeast(QT_VERSION, 5.12): "
                       "T "
                       "+= va\ndefined(L, var): T += var\n!defined(f, replace): T += nof\n"
                       "defineReplace(f) { return(x) }\ndefined(f, replace): T += f\n"
                       "count(L, 2): T += two\nif(unix:!win32): T += if\n"
                       "contains(CONFIG, qt): T += qt\n"
                       "qtConfig(opengl(es1|es2)?): T += gl\nqtHaveModule(core): T += core\n" },
               { QStringLiteral("here.txt"), "" } }
        << QStringList { QStringLiteral("T") } << QStringList();
    // Names with a dot, such as lib.subdir, are ordinary variables to the evaluator and are
    // compared as written. Turning them into paths of project files is the work of Subprojects,
    // tested further down.
    QTest::newRow("SUBDIRS with subdir, file and depends")
        << Files { { QStringLiteral("top.pro"),
               "TEMPLATE = subdirs\nSUBDIRS = lib app tool.pro\nlib.subdir = src/lib\n"
               "app.file = src/app/main.pro\napp.depends = lib\nCONFIG += ordered\n" } }
        << QStringList { QStringLiteral("TEMPLATE"), QStringLiteral("SUBDIRS"),
               QStringLiteral("lib.subdir"), QStringLiteral("app.file"),
               QStringLiteral("app.depends") }
        << QStringList { QStringLiteral("ordered"), QStringLiteral("qt") };
    // Only static is written in the project. Whether staticlib and shared are in CONFIG as well
    // has to come out as it does in qmake.
    QTest::newRow("a static library")
        << Files { { QStringLiteral("lib.pro"),
               "TEMPLATE = lib\nCONFIG += static\nSOURCES += lib.cpp\n" } }
        << files + target
        << QStringList { QStringLiteral("static"), QStringLiteral("staticlib"),
               QStringLiteral("shared") };
    // As in the next row, the project does not write console itself, so its presence has to follow
    // from the kind of test in the same way as in qmake.
    QTest::newRow("a QML test") << Files {
        { QStringLiteral("tst_qml.pro"), "CONFIG += qmltestcase\nSOURCES += tst_qml.cpp\n" }
    } << files + target << QStringList { QStringLiteral("qmltestcase"), QStringLiteral("console") };
    QTest::newRow("a test") << Files { { QStringLiteral("tst_thing.pro"),
        "QT += testlib\nQT -= gui\nCONFIG += testcase\nTARGET = tst_other\nSOURCES += "
        "tst_thing.cpp\n" } }
                            << files
            + target << QStringList { QStringLiteral("testcase"), QStringLiteral("console") };
    // For the kind qml the loop sets qml.files to qml/main.qml and qml.prefix to /qml. $$list()
    // returns the name of a variable made up for the purpose, which need not be the same in both
    // programs, so only FROM_LIST, the values read back through that name, is compared.
    QTest::newRow("names made of values, eval and lists")
        << Files { { QStringLiteral("app.pro"),
                       "KINDS = qml img\nfor(kind, KINDS) {\n    $${kind}.files = "
                       "$$files($${kind}/*)\n"
                       "    $${kind}.prefix = /$$kind\n    RESOURCES += $$kind\n}\n"
                       "eval(extra.files = one.txt two.txt)\nRESOURCES += extra direct.qml\n"
                       "NAME = $$list(x y)\nFROM_LIST = $$eval($$NAME)\n" },
               { QStringLiteral("qml/main.qml"), "" }, { QStringLiteral("img/a.png"), "" } }
        << QStringList { QStringLiteral("RESOURCES"), QStringLiteral("qml.files"),
               QStringLiteral("qml.prefix"), QStringLiteral("img.files"),
               QStringLiteral("extra.files"), QStringLiteral("FROM_LIST") }
        << QStringList();
    // The .qmake.conf lies one folder above app.pro, so it has to be searched for upwards, and its
    // $$PWD is its own folder. OUT needs the build folder in the settings, and E needs the
    // environment that the test hands to both sides.
    QTest::newRow("environment, properties and .qmake.conf")
        << Files { { QStringLiteral(".qmake.conf"), "FROM_CONF = $$PWD/conf\n" },
               { QStringLiteral("app/app.pro"),
                   "E = $$(TESSARY_FIXTURE) $$getenv(TESSARY_FIXTURE) $$(NOT_SET_HERE)\n"
                   "P = $$[QT_INSTALL_PREFIX] $$[QT_INSTALL_BINS] $$[QT_INSTALL_QML/get] "
                   "$$[QT_HOST_DATA] $$[QMAKE_SPEC]\nOUT = $$OUT_PWD $$shadowed($$PWD/x)\n"
                   "C = $$FROM_CONF\n" } }
        << QStringList { QStringLiteral("E"), QStringLiteral("P"), QStringLiteral("OUT"),
               QStringLiteral("C") }
        << QStringList();
}

// Runs qmake first and the evaluator second on the same files, with the same build folder and
// environment, so that any difference left comes from the evaluation itself.
void QmakeTest::agreesWithQmake()
{
    QFETCH(Files, files);
    QFETCH(QStringList, compared);
    QFETCH(QStringList, configValues);
    const QString qmake = QmakeOracle::FindQmake(qtMajor);
    // Without a matching qmake there is nothing to compare with, so the row is skipped and not
    // failed.
    if (qmake.isEmpty())
        QSKIP("No qmake of this Qt major version here (Debian's qmake6, or qt5-qmake for Qt 5)");
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/source");
    const QString build = dir.path() + QStringLiteral("/build");
    Write(source, files);
    QString proFile;
    for (const auto& file : files) {
        // The first .pro file in the row's list is the project to evaluate, so the order matters
        // once a row has several. Other files, such as .qmake.conf, may come before it.
        if (proFile.isEmpty() && file.first.endsWith(QLatin1String(".pro")))
            proFile = source + QLatin1Char('/') + file.first;
    }
    const QHash<QString, QString> environment { { QStringLiteral("TESSARY_FIXTURE"),
        QStringLiteral("from the environment") } };

    const QmakeOracle::Listing real = QmakeOracle::RunQmake(qmake, proFile, build, environment);
    // A machine with qtbase alone has no Qt Quick modules to give the fixtures that ask for them.
    if (!real.ok && real.error.contains(QLatin1String("Unknown module(s)")))
        QSKIP(qPrintable(QStringLiteral("qmake lacks a module: %1").arg(real.error.trimmed())));
    QVERIFY2(real.ok, qPrintable(real.error));
    Qmake::Settings settings = SettingsFor(source, build);
    settings.environment = environment;
    const Qmake::Project project = Qmake::Evaluate(proFile, settings);
    // None of these projects calls error() or fails to parse, so a stop here means that the
    // evaluator gave up on something qmake accepts.
    QVERIFY(!project.stopped);

    // The empty build folder marks the evaluator's side for Listed, and the real one marks
    // qmake's. Swapping them would treat RESOURCES in the wrong way on both sides.
    QCOMPARE(
        Listed(project.variables, compared, QString()), Listed(real.variables, compared, build));
    const QStringList realConfig = real.variables.value(QStringLiteral("CONFIG"));
    const QStringList config = project.variables.value(QStringLiteral("CONFIG"));
    // Both sides must have the value or both must lack it, so a row can also name a value that is
    // expected to be absent.
    for (const QString& value : configValues)
        QVERIFY2(config.contains(value) == realConfig.contains(value), qPrintable(value));
}

// Each value of a variable has an origin with file, line and column. These checks cover a value
// written directly, one copied from another variable, one built from an expansion, and a name with
// a dot.
void QmakeTest::keepsWhereEachFileWasWritten()
{
    QTemporaryDir dir;
    Write(dir.path(),
        { { QStringLiteral("app.pro"),
              "SOURCES = main.cpp \\\n    other.cpp\ninclude(part.pri)\nSOURCES += $$PART\n"
              "RESOURCES += $$PWD/made.qrc\nqml.files = a.qml\n" },
            { QStringLiteral("part.pri"), "\n  PART = from-part.cpp\n" } });
    const QString pro = dir.path() + QStringLiteral("/app.pro");
    const QString pri = dir.path() + QStringLiteral("/part.pri");
    const Qmake::Project project = Qmake::Evaluate(pro, SettingsFor(dir.path()));

    QCOMPARE(project.variables.value(QStringLiteral("SOURCES")),
        (QStringList { QStringLiteral("main.cpp"), QStringLiteral("other.cpp"),
            QStringLiteral("from-part.cpp") }));
    const QVector<Qmake::Origin> sources = project.origins.value(QStringLiteral("SOURCES"));
    // Origins run parallel to the values, one for each. The check also keeps the at() calls below
    // within range, since a failed QCOMPARE leaves the test.
    QCOMPARE(sources.size(), 3);
    const auto place = [](const Qmake::Origin& origin) {
        return QStringLiteral("%1:%2:%3")
            .arg(QFileInfo(origin.file).fileName())
            .arg(origin.line)
            .arg(origin.column);
    };
    QCOMPARE(place(sources.at(0)), QStringLiteral("app.pro:1:11"));
    QCOMPARE(place(sources.at(1)), QStringLiteral("app.pro:2:5"));
    // Taken whole from PART, the value keeps the place where it was written.
    QCOMPARE(place(sources.at(2)), QStringLiteral("part.pri:2:10"));
    // Unlike the value copied from PART, one put together from $$PWD and text gets the place where
    // the expression starts: "RESOURCES += " is 13 characters, so column 14. value(0) gives an
    // empty origin if there is none, which fails the comparison without ending the program.
    QCOMPARE(place(project.origins.value(QStringLiteral("RESOURCES")).value(0)),
        QStringLiteral("app.pro:5:14"));
    QCOMPARE(place(project.origins.value(QStringLiteral("qml.files")).value(0)),
        QStringLiteral("app.pro:6:13"));
    // The project file comes first, then what it includes, in the order of reading.
    QCOMPARE(project.filesRead, (QStringList { pro, pri }));
}

// Every statement would give SOURCES a value if it could reach the folder beside the project. The
// second column is a part of the warning expected in its place.
void QmakeTest::readsNothingOutsideItsRoots_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<QString>("noted");

    QTest::newRow("include()") << QByteArray("include(../outside/secret.pri)\n")
                               << QStringLiteral("not included");
    // This path lies below the project as far as its text goes. Only after the link is resolved
    // does it turn out to be outside, so comparing the written path with the root is not enough.
    QTest::newRow("include() through a link")
        << QByteArray("include(link/secret.pri)\n") << QStringLiteral("not included");
    QTest::newRow("files()") << QByteArray("SOURCES = $$files(../outside/*)\n")
                             << QStringLiteral("none listed");
    // exists() reads no contents, but its answer alone would depend on files outside the root, so
    // it has to be false even though the file is there.
    QTest::newRow("exists()") << QByteArray("exists(../outside/secret.pri): SOURCES = seen\n")
                              << QStringLiteral("taken as false");
    QTest::newRow("cat()") << QByteArray("SOURCES = $$cat(../outside/secret.pri)\n")
                           << QStringLiteral("not read");
}

void QmakeTest::readsNothingOutsideItsRoots()
{
    QFETCH(QByteArray, statement);
    QFETCH(QString, noted);
    QTemporaryDir dir;
    Write(dir.path(),
        { { QStringLiteral("project/app.pro"), statement },
            { QStringLiteral("outside/secret.pri"), "SOURCES = secret.cpp\n" } });
    // The first argument is the existing folder and the second the link to create. It makes
    // project/link lead to outside.
    QVERIFY(QFile::link(
        dir.path() + QStringLiteral("/outside"), dir.path() + QStringLiteral("/project/link")));
    // The root is the project folder and not the temporary one, which holds outside as well and
    // would allow all of these reads.
    const Qmake::Project project = Qmake::Evaluate(dir.path() + QStringLiteral("/project/app.pro"),
        SettingsFor(dir.path() + QStringLiteral("/project")));

    QCOMPARE(project.variables.value(QStringLiteral("SOURCES")), QStringList());
    // The one file read is app.pro, so secret.pri was not just left without effect but never
    // counted as read.
    QCOMPARE(project.filesRead.size(), 1);
    QVERIFY2(HasNote(project, QStringLiteral("warning"), noted), qPrintable(noted));
}

// Calls that would start a program or change the disk are passed over with a warning, and
// evaluation goes on behind them.
void QmakeTest::runsAndWritesNothing()
{
    QTemporaryDir dir;
    Write(dir.path(),
        { { QStringLiteral("app.pro"),
            "OUT = $$system(touch ran-replace)\nsystem(touch ran-test): SOURCES += ran.cpp\n"
            "write_file($$PWD/written.txt, OUT)\ntouch($$PWD/touched.txt, app.pro)\n"
            "mkpath($$PWD/made)\nSOURCES += after.cpp\n" } });
    const Qmake::Project project
        = Qmake::Evaluate(dir.path() + QStringLiteral("/app.pro"), SettingsFor(dir.path()));

    // As a condition system() counts as false, so ran.cpp is not added, while after.cpp shows that
    // the last line was reached. As a function it returns nothing, so OUT stays empty.
    QCOMPARE(project.variables.value(QStringLiteral("SOURCES")),
        QStringList { QStringLiteral("after.cpp") });
    QCOMPARE(project.variables.value(QStringLiteral("OUT")), QStringList());
    // written.txt, touched.txt and made would all appear in this folder if their calls had been
    // carried out.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("app.pro") });
    QVERIFY(HasNote(project, QStringLiteral("warning"), QStringLiteral("$$system() is not run")));
    QVERIFY(HasNote(project, QStringLiteral("warning"), QStringLiteral("system() is not run")));
}

// Sets apart three cases: a project that calls error(), a project file that does not parse, and a
// sound project that includes a file that does not parse.
void QmakeTest::stopsWhereQmakeStops()
{
    QTemporaryDir dir;
    Write(dir.path(),
        { { QStringLiteral("app.pro"),
              "SOURCES = before.cpp\n!exists(nothing): error(Needs $$TARGET)\nSOURCES += "
              "after.cpp\n" },
            { QStringLiteral("broken.pro"), "SOURCES = a.cpp\nunix {\nSOURCES += b.cpp\n" },
            { QStringLiteral("includes.pro"), "include(broken.pri)\nSOURCES += after.cpp\n" },
            { QStringLiteral("broken.pri"), "SOURCES = \"open\n" } });
    const Qmake::Project stopped
        = Qmake::Evaluate(dir.path() + QStringLiteral("/app.pro"), SettingsFor(dir.path()));
    QVERIFY(stopped.stopped);
    // What was assigned before error() is kept, so a stopped project can still have some of its
    // values.
    QCOMPARE(stopped.variables.value(QStringLiteral("SOURCES")),
        QStringList { QStringLiteral("before.cpp") });
    // !exists(nothing) holds, so error() is called. TARGET is never set in the file and defaults
    // to its name without the suffix, which makes the message "Needs app".
    QVERIFY(HasNote(stopped, QStringLiteral("error"), QStringLiteral("Needs app")));

    // A file that does not parse is not read at all, as qmake refuses it; an included one fails
    // its include() alone.
    const Qmake::Project broken
        = Qmake::Evaluate(dir.path() + QStringLiteral("/broken.pro"), SettingsFor(dir.path()));
    QVERIFY(broken.stopped);
    QCOMPARE(broken.variables.value(QStringLiteral("SOURCES")), QStringList());
    QVERIFY(HasNote(broken, QStringLiteral("error"), QStringLiteral("Missing closing brace")));
    const Qmake::Project includes
        = Qmake::Evaluate(dir.path() + QStringLiteral("/includes.pro"), SettingsFor(dir.path()));
    // A note of severity "error" does not by itself mean that the project stopped. Callers have to
    // look at the stopped flag, which is false here despite the note checked below.
    QVERIFY(!includes.stopped);
    QCOMPARE(includes.variables.value(QStringLiteral("SOURCES")),
        QStringList { QStringLiteral("after.cpp") });
    QVERIFY(HasNote(includes, QStringLiteral("error"), QStringLiteral("Missing closing \" quote")));
}

// Each of these projects would run for ever or use up memory or stack if the evaluator set no
// limits. They differ in what grows, so one limit on the number of rounds would not cover them
// all.
void QmakeTest::endsHostileProjects_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("an endless loop") << QByteArray("for(ever) { X += 1 }\n");
    // The loop is finite but has two billion rounds, so building the whole range as a list
    // beforehand would already be too much.
    QTest::newRow("a loop over a huge range") << QByteArray("for(i, 0..2000000000): X = $$i\n");
    QTest::newRow("endless recursion") << QByteArray("defineTest(f) { f() }\nf()\n");
    // X has 2^n characters after n rounds, about a million after 20 and a billion after 30. The
    // size of a value has to be limited long before a count of rounds would look unusual.
    QTest::newRow("a value that doubles") << QByteArray("X = x\nfor(ever): X = $$X$$X\n");
    // Here each value stays one character long and the number of values doubles instead, so a
    // limit on the length of a single value would not catch it.
    QTest::newRow("a list that doubles") << QByteArray("X = x\nfor(ever): X += $$X\n");
    // Each of the 5000 "$" becomes "$$quote(", and the replaced text is not searched again, so
    // there are exactly 5000 openings for the 5000 closing brackets. The text is well formed and
    // only its depth is the problem, which strains a parser that calls itself for each level.
    QTest::newRow("deep nesting") << QByteArray(
        QByteArray("A = ").append(QByteArray(5000, '$').replace("$", "$$quote("))
        + QByteArray(5000, ')') + "\n");
}

// That Evaluate returns at all is part of the test. It also has to say that it stopped and leave a
// note of severity "error", whatever its wording.
void QmakeTest::endsHostileProjects()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    Write(dir.path(), { { QStringLiteral("app.pro"), text } });
    const Qmake::Project project
        = Qmake::Evaluate(dir.path() + QStringLiteral("/app.pro"), SettingsFor(dir.path()));
    QVERIFY(project.stopped);
    QVERIFY(HasNote(project, QStringLiteral("error"), QString()));
}

// The names in held must stand in the order of the scopes list in the test below, because the
// values are gathered in that order.
void QmakeTest::decidesPlatformScopesByProfile_data()
{
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<QStringList>("held");

    QTest::newRow("linux") << Platform::Linux
                           << QStringList { QStringLiteral("unix"), QStringLiteral("linux") };
    // Android counts as Linux too, so a project that means desktop Linux alone has to exclude
    // android itself, as "linux:!android" does.
    QTest::newRow("android") << Platform::Android
                             << QStringList { QStringLiteral("unix"), QStringLiteral("linux"),
                                    QStringLiteral("android") };
    QTest::newRow("macos") << Platform::MacOS
                           << QStringList { QStringLiteral("unix"), QStringLiteral("macx"),
                                  QStringLiteral("macos"), QStringLiteral("mac"),
                                  QStringLiteral("darwin") };
    // iOS shares mac and darwin with macOS but not macx and macos, which hold on the desktop
    // alone.
    QTest::newRow("ios") << Platform::IOS
                         << QStringList { QStringLiteral("unix"), QStringLiteral("mac"),
                                QStringLiteral("darwin"), QStringLiteral("ios") };
    QTest::newRow("windows") << Platform::Windows << QStringList { QStringLiteral("win32") };
}

void QmakeTest::decidesPlatformScopesByProfile()
{
    QFETCH(Platform, platform);
    QFETCH(QStringList, held);
    const QStringList scopes { QStringLiteral("unix"), QStringLiteral("linux"),
        QStringLiteral("win32"), QStringLiteral("macx"), QStringLiteral("macos"),
        QStringLiteral("mac"), QStringLiteral("darwin"), QStringLiteral("android"),
        QStringLiteral("ios") };
    // Makes one line for each scope, such as "linux: HELD += linux", so that HELD ends up as the
    // list of all scopes that hold. A scope that holds wrongly shows up just as a missing one
    // does.
    QByteArray text;
    for (const QString& scope : scopes)
        text += scope.toUtf8() + ": HELD += " + scope.toUtf8() + "\n";
    QTemporaryDir dir;
    Write(dir.path(), { { QStringLiteral("app.pro"), text } });
    Qmake::Settings settings = SettingsFor(dir.path());
    // The platform comes from the profile and not from the machine that runs the test, so all five
    // rows can be checked anywhere.
    settings.profile.platform = platform;
    const Qmake::Project project
        = Qmake::Evaluate(dir.path() + QStringLiteral("/app.pro"), settings);
    QCOMPARE(project.variables.value(QStringLiteral("HELD")), held);
}

// Some conditions depend on how a Qt was built or which modules it has. The evaluator settles them
// by defaults and leaves a note of severity "info" that says which way each one went.
void QmakeTest::notesConditionsDecidedByDefaults()
{
    QTemporaryDir dir;
    Write(dir.path(),
        { { QStringLiteral("app.pro"),
            "qtHaveModule(quick): SOURCES += quick.cpp\nqtHaveModule(webengine): SOURCES += "
            "web.cpp\n"
            "qtConfig(opengl): SOURCES += gl.cpp\nqtConfig(static): SOURCES += static.cpp\n"
            "greaterThan(QT_MAJOR_VERSION, 5): SOURCES += six.cpp\n" } });
    const QString pro = dir.path() + QStringLiteral("/app.pro");
    Qmake::Settings settings = SettingsFor(dir.path());
    // Set to a fixed 6 and later 5, not to the version this test is built with, so the expected
    // sources are the same under either Qt.
    settings.profile.qtMajor = 6;
    const Qmake::Project six = Qmake::Evaluate(pro, settings);
    // web.cpp and static.cpp are missing, so webengine and static are taken as false, while quick
    // and opengl are taken as true.
    QCOMPARE(six.variables.value(QStringLiteral("SOURCES")),
        (QStringList {
            QStringLiteral("quick.cpp"), QStringLiteral("gl.cpp"), QStringLiteral("six.cpp") }));
    QVERIFY(HasNote(
        six, QStringLiteral("info"), QStringLiteral("qtHaveModule(webengine) taken as false")));
    QVERIFY(HasNote(six, QStringLiteral("info"), QStringLiteral("qtConfig(opengl) taken as true")));
    // The same file is evaluated again with only the version changed. greaterThan(5, 5) is false,
    // so six.cpp must now be missing.
    settings.profile.qtMajor = 5;
    const Qmake::Project five = Qmake::Evaluate(pro, settings);
    QCOMPARE(five.variables.value(QStringLiteral("QT_MAJOR_VERSION")),
        QStringList { QStringLiteral("5") });
    QVERIFY(!five.variables.value(QStringLiteral("SOURCES")).contains(QStringLiteral("six.cpp")));
}

// Covers the ways in which an entry of SUBDIRS leads to a project file. Only top.pro is written to
// disk, so the paths have to follow from the names and variables alone, without the subprojects
// being there.
void QmakeTest::resolvesSubprojects()
{
    QTemporaryDir dir;
    Write(dir.path(),
        { { QStringLiteral("top.pro"),
            "TEMPLATE = subdirs\nSUBDIRS = plain lib app tool.pro nested/deeper\n"
            "lib.subdir = src/lib\napp.file = src/app/main.pro\napp.depends = lib plain\n" } });
    const Qmake::Project project
        = Qmake::Evaluate(dir.path() + QStringLiteral("/top.pro"), SettingsFor(dir.path()));
    QStringList described;
    for (const Qmake::Subproject& subproject : Qmake::Subprojects(project))
        described.append(
            QStringLiteral("%1 -> %2 (%3)")
                .arg(subproject.name, QDir(dir.path()).relativeFilePath(subproject.proFile),
                    subproject.depends.join(QLatin1Char(' '))));
    // A folder stands for the .pro file named like its last part, so nested/deeper gives
    // nested/deeper/deeper.pro. lib.subdir changes the folder and with it the file name, app.file
    // gives the file itself, and an entry that ends in .pro is taken as it is. The names in
    // depends keep their written order.
    QCOMPARE(described,
        (QStringList { QStringLiteral("plain -> plain/plain.pro ()"),
            QStringLiteral("lib -> src/lib/lib.pro ()"),
            QStringLiteral("app -> src/app/main.pro (lib plain)"),
            QStringLiteral("tool.pro -> tool.pro ()"),
            QStringLiteral("nested/deeper -> nested/deeper/deeper.pro ()") }));
}

// Either CONFIG with testcase or QT with testlib makes a project a test, as long as it builds a
// program.
void QmakeTest::recognisesTests_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("test");

    QTest::newRow("CONFIG testcase") << QByteArray("CONFIG += testcase\n") << true;
    QTest::newRow("QT testlib") << QByteArray("QT += testlib\n") << true;
    // The settings leave the platform at its default, where win32 does not hold, so testcase never
    // gets into CONFIG. Searching the text of the file for the word would give the wrong answer
    // here.
    QTest::newRow("testcase under a scope that fails")
        << QByteArray("win32: CONFIG += testcase\n") << false;
    // A library of helpers for tests links testlib as well but is nothing to run, so its TEMPLATE
    // outweighs its QT.
    QTest::newRow("a library that uses testlib")
        << QByteArray("TEMPLATE = lib\nQT += testlib\n") << false;
    QTest::newRow("an application") << QByteArray("QT += widgets\n") << false;
}

void QmakeTest::recognisesTests()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, test);
    QTemporaryDir dir;
    Write(dir.path(), { { QStringLiteral("app.pro"), text } });
    // IsTest works on the evaluated project and not on the file, which is why scopes and the
    // template are already settled when it decides.
    QCOMPARE(Qmake::IsTest(
                 Qmake::Evaluate(dir.path() + QStringLiteral("/app.pro"), SettingsFor(dir.path()))),
        test);
}

// The evaluator needs no windows, so a core application is enough and the tests run on machines
// without a display.
QTEST_GUILESS_MAIN(QmakeTest)

#include "tst_qmake.moc"
