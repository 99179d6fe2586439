/*
 * These tests feed small C++, Python and Qt Designer texts to a scanner and compare the resource
 * names it reports, with their exact positions, against written expectations. ScanSource() and
 * ScanForm() return the references found and fill a SourceUses with the rest: globs, search paths,
 * served folders, import paths and registered prefixes. A ScanContext carries what the text alone
 * does not tell, such as the Qt major version, the platform, build definitions, project headers
 * and macros of other files. Expected lists are compared in order, so the sequence in which the
 * scanner reports its findings is tested too.
 */
#include "inputs/cppconstants.h"
#include "inputs/sourcescan.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool;

namespace {

// Flattens references into strings that QCOMPARE can show when they differ, such as
// "qrc:/w.png@4:4 off on linux". Lines and columns count from 1, and the column is that of the
// first character inside the quotes: in f(":/six.png") the colon is the fourth character, hence 4.
QStringList Describe(const QVector<CodeReference>& references)
{
    // Because off is added after a space whenever conditional is set, a reference expected without
    // a suffix must have conditional unset. Undecided branches therefore print exactly like plain
    // code.
    QStringList described;
    for (const CodeReference& reference : references)
        described.append(QStringLiteral("%1@%2:%3%4")
                             .arg(reference.url)
                             .arg(reference.line)
                             .arg(reference.column)
                             .arg(reference.loaded ? QStringLiteral(" loaded") : QString())
            + (reference.conditional ? QLatin1Char(' ') + reference.off : QString()));
    return described;
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot whose name ends in _data fills the
// table for the slot of the same name without that ending, which then runs once per row. Renaming
// one of a pair without the other cuts the test off from its rows. The class holds no state: each
// test makes its own SourceUses and ScanContext.
class SourceScanTest : public QObject {
    Q_OBJECT

private slots:
    void sourcesNameResourcesInLiterals_data();
    void sourcesNameResourcesInLiterals();
    void registeredBundlesHoldWhatLiesUnderThem();
    void formsNameIconsAndPixmaps();
    void formStyleSheetsNameResources();
    void branchesAreDecidedForTheProjectsQt_data();
    void branchesAreDecidedForTheProjectsQt();
    void branchesAreDecidedForThePlatformAndMacros_data();
    void branchesAreDecidedForThePlatformAndMacros();
    void includedHeadersDefineMacros();
    void patternsAndFoldersBecomeWildcards_data();
    void patternsAndFoldersBecomeWildcards();
    void macrosNameWhatTheyAreGiven();
    void serversLookRequestPathsUpInFolders_data();
    void serversLookRequestPathsUpInFolders();
    void namesStandForWhatTheyAreGiven();
    void searchPathsGiveTheirPrefixesFolders();
    void namesThroughSearchPathsAreLookedForInOrder();
    void formsNameRootlessAndSearchedImages();
};

// The rows give a text, the project's Qt major version and the references that should remain. A
// branch that the Qt version rules out is dropped from the list altogether, while one that the
// platform rules out stays in it with a reason.
void SourceScanTest::branchesAreDecidedForTheProjectsQt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("qtMajor");
    QTest::addColumn<QStringList>("references");
    const QString versioned = QStringLiteral(
        "#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)\nf(\":/six.png\");\n"
        "#elif QT_VERSION >= 0x050f00\nf(\":/five.png\");\n#else\nf(\":/old.png\");\n#endif\n");
    // Whatever the minor version, 6.x is at least 6.0.0, so the first condition is certain and the
    // #elif and #else can never be reached.
    QTest::newRow("Qt 6 takes the first branch")
        << versioned << 6 << QStringList { QStringLiteral("qrc:/six.png@2:4") };
    // Qt 5 alone does not say whether 5.15 is reached.
    // What cannot be decided is checked as any code is.
    QTest::newRow("Qt 5 leaves the others undecided")
        << versioned << 5
        << QStringList { QStringLiteral("qrc:/five.png@4:4"), QStringLiteral("qrc:/old.png@6:4") };
    // The expectation is worked out from the QT_VERSION that the test itself is built with. Here
    // the full version is known rather than just the major one, so one branch alone is expected
    // even where Qt 5 would otherwise leave two open.
    QTest::newRow("the tool's own Qt when the project does not say")
        << versioned << 0
        << QStringList { QT_VERSION >= 0x060000 ? QStringLiteral("qrc:/six.png@2:4")
                                                : QStringLiteral("qrc:/five.png@4:4") };
    // A_H is not defined when its #ifndef is met, and the #define just below must not switch off
    // the rest of the guarded text. The name under #if 0 is missing from the list instead of being
    // marked as off. No platform is set in this test's context, so the row also relies on linux
    // being the default.
    QTest::newRow("another platform's branch is off, an include guard holds, and 0 never does")
        << QStringLiteral("#ifndef A_H\n#define A_H\n#ifdef Q_OS_WIN\nf(\":/w.png\");\n#endif\n"
                          "#if 0\nf(\":/no.png\");\n#endif\nf(\":/yes.png\");\n#endif\n")
        << 6
        << QStringList { QStringLiteral("qrc:/w.png@4:4 off on linux"),
               QStringLiteral("qrc:/yes.png@9:4") };
    QTest::newRow("conditions joined, negated and continued")
        << QStringLiteral("#if !(QT_VERSION_MAJOR < 6) && \\\n defined(X)\nf(\":/a.png\");\n"
                          "#elif QT_VERSION_MAJOR == 6 || defined(Y)\nf(\":/b.png\");\n"
                          "#else\nf(\":/c.png\");\n#endif\n")
        << 6 << QStringList { QStringLiteral("qrc:/a.png@3:4"), QStringLiteral("qrc:/b.png@5:4") };
    // Both reasons apply to q4.png, and the Qt version wins: it vanishes, where w.png in the same
    // outer branch is still reported as off on linux.
    QTest::newRow("a Qt branch inside another platform's is left out")
        << QStringLiteral("#ifdef Q_OS_WIN\n#if QT_VERSION < 0x050000\nf(\":/q4.png\");\n#endif\n"
                          "f(\":/w.png\");\n#endif\n")
        << 6 << QStringList { QStringLiteral("qrc:/w.png@5:4 off on linux") };
}

// Scans one row's text with nothing but the Qt major version set in the context.
void SourceScanTest::branchesAreDecidedForTheProjectsQt()
{
    QFETCH(QString, text);
    QFETCH(int, qtMajor);
    QFETCH(QStringList, references);
    SourceUses uses;
    ScanContext context;
    // 0 stands for a project that does not say which Qt it uses.
    context.qtMajor = qtMajor;
    // The third argument tells whether the text is Python. The path has no suffix here, so the
    // language must come from that flag.
    QCOMPARE(
        Describe(ScanSource(QStringLiteral("/src/a"), text, false, uses, context)), references);
}

// The rows add a platform and a list of build definitions to the text. A condition can come out as
// true, false or undecided, and only a false one gives its names an "off" reason.
void SourceScanTest::branchesAreDecidedForThePlatformAndMacros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("platform");
    // What the build defines: "NAME", "NAME=value", "NAME=?" for a value that only configuring
    // tells, "?NAME" for one that it may or may not define.
    QTest::addColumn<QStringList>("defined");
    QTest::addColumn<QStringList>("references");
    const QString platforms = QStringLiteral(
        "#ifdef Q_OS_WIN\nf(\":/w.png\");\n#elif defined(Q_OS_MACOS)\nf(\":/m.png\");\n"
        "#else\nf(\":/l.png\");\n#endif\n#if defined(_WIN32) || defined(__APPLE__)\n"
        "f(\":/o.png\");\n#endif\n");
    // The #else holds because both conditions before it are known to be false, not merely unknown.
    QTest::newRow("on linux") << platforms << QStringLiteral("linux") << QStringList()
                              << QStringList { QStringLiteral("qrc:/w.png@2:4 off on linux"),
                                     QStringLiteral("qrc:/m.png@4:4 off on linux"),
                                     QStringLiteral("qrc:/l.png@6:4"),
                                     QStringLiteral("qrc:/o.png@9:4 off on linux") };
    // Once the first branch is known to hold, the later ones are off, the #else included. _WIN32
    // makes o.png count even though __APPLE__ is not defined.
    QTest::newRow("on windows") << platforms << QStringLiteral("windows") << QStringList()
                                << QStringList { QStringLiteral("qrc:/w.png@2:4"),
                                       QStringLiteral("qrc:/m.png@4:4 off on windows"),
                                       QStringLiteral("qrc:/l.png@6:4 off on windows"),
                                       QStringLiteral("qrc:/o.png@9:4") };
    // Android defines the Linux and Unix macros besides its own, so the first condition fails on
    // its second half alone. _MSC_VER is known to be undefined away from Windows and counts as 0,
    // and 0 >= 1900 is false.
    QTest::newRow("on android, which is a linux")
        << QStringLiteral("#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)\nf(\":/d.png\");\n"
                          "#endif\n#if defined(ANDROID) && defined(Q_OS_UNIX)\nf(\":/a.png\");\n"
                          "#endif\n#if _MSC_VER >= 1900\nf(\":/v.png\");\n#endif\n")
        << QStringLiteral("android") << QStringList()
        << QStringList { QStringLiteral("qrc:/d.png@2:4 off on android"),
               QStringLiteral("qrc:/a.png@5:4"), QStringLiteral("qrc:/v.png@8:4 off on android") };
    // Windows code may be built with MSVC or with another compiler such as MinGW, so _MSC_VER is
    // undecided there and the name is kept without a suffix.
    QTest::newRow("what the compiler on windows decides is not known")
        << QStringLiteral("#ifdef _MSC_VER\nf(\":/v.png\");\n#endif\n") << QStringLiteral("windows")
        << QStringList() << QStringList { QStringLiteral("qrc:/v.png@2:4") };
    // Definitions take effect in the order of the text: SHOW_SPLASH is defined for the first two
    // conditions and undefined for the third. The reason then names the macro and its state
    // instead of the platform.
    QTest::newRow("a macro that the file defines and undefines")
        << QStringLiteral("#define SHOW_SPLASH\n#ifdef SHOW_SPLASH\nf(\":/s.png\");\n#endif\n"
                          "#ifndef SHOW_SPLASH\nf(\":/p.png\");\n#endif\n#undef SHOW_SPLASH\n"
                          "#if defined SHOW_SPLASH\nf(\":/u.png\");\n#endif\n")
        << QStringLiteral("linux") << QStringList()
        << QStringList { QStringLiteral("qrc:/s.png@3:4"),
               QStringLiteral("qrc:/p.png@6:4 off: SHOW_SPLASH is defined"),
               QStringLiteral("qrc:/u.png@10:4 off: SHOW_SPLASH is not defined") };
    // A name may come from a header that is not read: it is not taken for 0.
    QTest::newRow("a name that nothing seen defines is undecided")
        << QStringLiteral("#if HAVE_X\nf(\":/x.png\");\n#endif\n#ifndef HAVE_Y\nf(\":/y.png\");\n"
                          "#else\nf(\":/z.png\");\n#endif\n")
        << QStringLiteral("linux") << QStringList()
        << QStringList { QStringLiteral("qrc:/x.png@2:4"), QStringLiteral("qrc:/y.png@5:4"),
               QStringLiteral("qrc:/z.png@7:4") };
    // TWICE expands to (LEVEL * 2), which is 4, so the first branch holds. 2 >= 3 picks the 0 of
    // the conditional operator, and the reason names LEVEL with its value. The last condition
    // needs hexadecimal, octal (010 is 8), digit separators and suffixes; the quote in 1'000 must
    // not open a character literal.
    QTest::newRow("values, arithmetic and the conditional operator")
        << QStringLiteral(
               "#define LEVEL 2\n#define TWICE (LEVEL * 2)\n#if LEVEL > 1 && TWICE == 4\n"
               "f(\":/two.png\");\n#endif\n#if LEVEL >= 3 ? 1 : 0\nf(\":/three.png\");\n"
               "#endif\n#if 0x10 == 16 && 010 == 8 && 1'000 == 1000 && 6ULL == 6\n"
               "f(\":/n.png\");\n#endif\n")
        << QStringLiteral("linux") << QStringList()
        << QStringList { QStringLiteral("qrc:/two.png@4:4"),
               QStringLiteral("qrc:/three.png@7:4 off: LEVEL is 2"),
               QStringLiteral("qrc:/n.png@10:4") };
    // A is defined only if MAYBE is, so #ifdef A is as uncertain as MAYBE. B sits in a branch that
    // is certain on linux, so its value is trusted: !B is !1, which is false.
    QTest::newRow("what an undecided branch defines is undecided")
        << QStringLiteral(
               "#ifdef MAYBE\n#define A\n#endif\n#ifdef A\nf(\":/a.png\");\n#endif\n"
               "#ifndef Q_OS_WIN\n#define B 1\n#endif\n#if !B\nf(\":/b.png\");\n#endif\n")
        << QStringLiteral("linux") << QStringList()
        << QStringList { QStringLiteral("qrc:/a.png@5:4"),
               QStringLiteral("qrc:/b.png@11:4 off: B is 1") };
    // Q_OS_LINUX holds, but its branch is reached only if MAYBE is not defined, so it cannot be
    // called certain. The #else is certain to be off all the same, since one of the two branches
    // before it must be taken.
    QTest::newRow("after an undecided branch, one that holds is undecided too")
        << QStringLiteral("#ifdef MAYBE\nf(\":/u.png\");\n#elif defined(Q_OS_LINUX)\n"
                          "f(\":/l.png\");\n#else\nf(\":/e.png\");\n#endif\n")
        << QStringLiteral("linux") << QStringList()
        << QStringList { QStringLiteral("qrc:/u.png@2:4"), QStringLiteral("qrc:/l.png@4:4"),
               QStringLiteral("qrc:/e.png@6:4 off on linux") };
    // LATER=? is known to be defined but not to what, so #if LATER > 1 is undecided while #ifdef
    // LATER holds. ?MAYBE leaves even the #ifndef undecided. MINOR=3 fails MINOR < 3 at its
    // boundary and FEATURE_X fails its #ifndef, so both of those are off with a reason.
    QTest::newRow("what the build defines")
        << QStringLiteral("#ifndef FEATURE_X\nf(\":/nox.png\");\n#endif\n#if MINOR < 3\n"
                          "f(\":/old.png\");\n#endif\n#if LATER > 1\nf(\":/later.png\");\n"
                          "#endif\n#ifdef LATER\nf(\":/set.png\");\n#endif\n#ifndef MAYBE\n"
                          "f(\":/maybe.png\");\n#endif\n")
        << QStringLiteral("linux")
        << QStringList { QStringLiteral("FEATURE_X"), QStringLiteral("MINOR=3"),
               QStringLiteral("LATER=?"), QStringLiteral("?MAYBE") }
        << QStringList { QStringLiteral("qrc:/nox.png@2:4 off: FEATURE_X is defined"),
               QStringLiteral("qrc:/old.png@5:4 off: MINOR is 3"),
               QStringLiteral("qrc:/later.png@8:4"), QStringLiteral("qrc:/set.png@11:4"),
               QStringLiteral("qrc:/maybe.png@14:4") };
    // Macros of four others, twenty deep, and parentheses thousands deep, are given up on.
    QString deep = QStringLiteral("#define A0 1\n");
    // Each level names the one below it four times, so expanding A20 in full would give 4^20,
    // about 1.1 million million, copies of A0. The reader needs a limit on its work to come back
    // at all.
    for (int i = 1; i <= 20; ++i)
        deep += QStringLiteral("#define A%1 (A%2 + A%2 + A%2 + A%2)\n").arg(i).arg(i - 1);
    // Read to the end, 5000 parentheses around 0 would be false like #if 0 and drop b.png. That it
    // is still expected shows that the reader gave up, where a parser recursing once per
    // parenthesis could exhaust the stack.
    deep += QStringLiteral("#if A20 > 0\nf(\":/a.png\");\n#endif\n#if ")
        + QString(5000, QLatin1Char('(')) + QLatin1Char('0') + QString(5000, QLatin1Char(')'))
        + QStringLiteral("\nf(\":/b.png\");\n#endif\n");
    QTest::newRow("a condition too costly to read is undecided")
        << deep << QStringLiteral("linux") << QStringList()
        << QStringList { QStringLiteral("qrc:/a.png@23:4"), QStringLiteral("qrc:/b.png@26:4") };
    // The reason given is the undefined macro and not "off on linux", since it was the #undef in
    // the text that decided the branch.
    QTest::newRow("the file's own definition wins over the platform's")
        << QStringLiteral("#undef Q_OS_LINUX\n#ifdef Q_OS_LINUX\nf(\":/l.png\");\n#endif\n")
        << QStringLiteral("linux") << QStringList()
        << QStringList { QStringLiteral("qrc:/l.png@3:4 off: Q_OS_LINUX is not defined") };
}

// Turns a row's platform name and its short notation for build definitions into a ScanContext,
// then scans the text as C++.
void SourceScanTest::branchesAreDecidedForThePlatformAndMacros()
{
    QFETCH(QString, text);
    QFETCH(QString, platform);
    QFETCH(QStringList, defined);
    QFETCH(QStringList, references);
    ScanContext context;
    // Fixed, because none of these rows tests the Qt version.
    context.qtMajor = 6;
    // The choice below falls back to Linux for a name it does not know, so without this check a
    // misspelt platform in a row would quietly test Linux.
    QVERIFY(platform == QLatin1String("linux") || platform == QLatin1String("windows")
        || platform == QLatin1String("android"));
    context.platform = platform == QLatin1String("windows") ? Platform::Windows
        : platform == QLatin1String("android")              ? Platform::Android
                                                            : Platform::Linux;
    // The item is copied rather than taken by reference because the leading "?" is cut from it,
    // while the list that the row fetched is const here.
    for (QString item : std::as_const(defined)) {
        BuildDefinition definition;
        // The mark is read first and then removed, so that ParseDefinition() sees a plain name:
        // "?MAYBE" becomes sure = false and "MAYBE". The flag is set before the call and has to
        // survive it.
        definition.sure = !item.startsWith(QLatin1Char('?'));
        if (!definition.sure)
            item.remove(0, 1);
        QVERIFY(ParseDefinition(item, definition));
        // "LATER=?" parses as a name with the value "?". That spelling belongs to these rows, so
        // it is turned into valueKnown = false here, which keeps the scanner from comparing with a
        // literal question mark.
        if (definition.value == QLatin1String("?"))
            definition.valueKnown = false;
        context.defined.append(definition);
    }
    SourceUses uses;
    QCOMPARE(
        Describe(ScanSource(QStringLiteral("/src/a.cpp"), text, false, uses, context)), references);
}

// A header that the source includes by a quoted name defines macros for it: found beside the
// source, beside the header that includes it, or in an include folder, and read once.
void SourceScanTest::includedHeadersDefineMacros()
{
    // The headers are looked up on disk, so this test needs a real folder tree. QTemporaryDir
    // removes it again when the test ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Opening a file for writing does not create its folder, so the folder is made first. The
    // QFile closes and flushes on leaving the lambda, which has to happen before the scanner reads
    // the header.
    const auto write = [&](const QString& path, const QByteArray& bytes) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(path)).path()));
        QFile file(dir.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The #define inside the comment must not count. The nested include is relative to config.h,
    // so it is found only by looking beside the header that names it and not beside main.cpp.
    write(QStringLiteral("app/src/config.h"),
        "#ifndef CONFIG_H\n#define CONFIG_H\n/* #define COMMENTED */\n#define USE_SPLASH\n"
        "#include \"inner/more.h\"\n#endif\n");
    write(QStringLiteral("app/src/inner/more.h"), "#pragma once\n#define MORE 3\n");
    // This header does not lie beside main.cpp, so it is found through the include folder given to
    // ProjectHeaders.
    write(QStringLiteral("app/include/paths.h"), "#define FROM_PATH\n");
    // This one exists, and the source's relative path leads to it, but it lies outside the project
    // root.
    write(QStringLiteral("outside/out.h"), "#define OUTSIDE\n");
    // The temporary folder may be reached through a symbolic link, so the canonical path is taken
    // to have one spelling for the root and what is found under it. canonicalFilePath() is empty
    // for a path that does not exist, so this has to come after the files are written.
    const QString root = QFileInfo(dir.filePath(QStringLiteral("app"))).canonicalFilePath();
    // main.cpp itself is never written. Its path serves to resolve the quoted includes, and its
    // text is handed over directly.
    const QString source = root + QStringLiteral("/src/main.cpp");
    const QString text = QStringLiteral(
        "#include \"config.h\"\n#include \"paths.h\"\n#include \"../../outside/out.h\"\n"
        "#ifndef USE_SPLASH\nf(\":/plain.png\");\n#endif\n#if MORE == 3 && defined(FROM_PATH)\n"
        "f(\":/more.png\");\n#endif\n#ifdef COMMENTED\nf(\":/c.png\");\n#endif\n"
        "#ifndef OUTSIDE\nf(\":/o.png\");\n#endif\n");
    // USE_SPLASH is seen in config.h, so plain.png is off, and MORE and FROM_PATH are found, so
    // more.png counts. COMMENTED and OUTSIDE are undecided rather than undefined, which is why
    // c.png has no "off" reason. The header outside the root was not read, or o.png would be off.
    const QStringList expected { QStringLiteral("qrc:/plain.png@5:4 off: USE_SPLASH is defined"),
        QStringLiteral("qrc:/more.png@8:4"), QStringLiteral("qrc:/c.png@11:4"),
        QStringLiteral("qrc:/o.png@14:4") };
    ScanContext context;
    // The first list holds the project's roots and the second its include folders. The object is
    // shared through the context, so what it has read outlasts a single scan.
    context.headers = std::make_shared<ProjectHeaders>(
        QStringList { root }, QStringList { root + QStringLiteral("/include") });
    SourceUses uses;
    QCOMPARE(Describe(ScanSource(source, text, false, uses, context)), expected);
    // Read once for the run: a second source sees what the first read.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("app/src/config.h"))));
    QCOMPARE(Describe(ScanSource(source, text, false, uses, context)), expected);
    // Without a place to read them, no header is read.
    QCOMPARE(Describe(ScanSource(source, text, false, uses, ScanContext())),
        (QStringList { QStringLiteral("qrc:/plain.png@5:4"), QStringLiteral("qrc:/more.png@8:4"),
            QStringLiteral("qrc:/c.png@11:4"), QStringLiteral("qrc:/o.png@14:4") }));
}

// A macro that one file defines makes a resource name of what another hands it.
void SourceScanTest::macrosNameWhatTheyAreGiven()
{
    // context.macros stands for macros gathered from another file. No headers are set in this
    // context, so the #include in the scanned text contributes nothing.
    ScanContext context;
    context.macros = NamingMacrosOf(
        QStringLiteral("#define EXAMPLE_MAIN(NAME) int main() \\\n{ \\\n"
                       "    view.setSource(QUrl(\"qrc:///\" #NAME \".qml\")); \\\n}\n"
                       "#define ICON(N) QIcon(\":/icons/\" #N)\n#define TEXT(N) #N\n"));
    // EXAMPLE_MAIN and ICON build a resource name from their argument. TEXT merely turns its
    // argument into a string, so it is not kept.
    QCOMPARE(context.macros.size(), 2);
    SourceUses uses;
    QCOMPARE(Describe(ScanSource(QStringLiteral("/src/main.cpp"),
                 QStringLiteral("#include \"shared.h\"\nEXAMPLE_MAIN(views/views)\n"
                                "auto i = ICON(open.png); auto t = TEXT(x);\n"),
                 false, uses, context)),
        (QStringList { QStringLiteral("qrc:/views/views.qml@2:14 loaded"),
            QStringLiteral("qrc:/icons/open.png@3:15") }));
}

// A name that a definition gives a literal is that literal wherever it is handed on: the
// definition names the resource, and each use says what it is for.
void SourceScanTest::namesStandForWhatTheyAreGiven()
{
    SourceUses uses;
    // The five names are handed on in different ways below their definitions: opened, used as an
    // import path, loaded, shown as an icon and merely compared.
    const QVector<CodeReference> references = ScanSource(QStringLiteral("/src/main.cpp"),
        QStringLiteral("#define LIST_PATH QStringLiteral(\":/data/list.json\")\n"
                       "#define MAIN_QML \"qrc:/Main.qml\"\n"
                       "constexpr auto root = \"qrc:/imports\";\n"
                       "static const QString kIcon = QStringLiteral(\":/i.png\");\n"
                       "const char* const x = \":/x.qml\";\n"
                       "int main() {\n"
                       "    QFile f(LIST_PATH);\n"
                       "    engine.addImportPath(root);\n"
                       "    engine.load(MAIN_QML);\n"
                       "    QIcon icon(kIcon);\n"
                       "    if (url == x) {}\n"
                       "}\n"),
        false, uses, ScanContext());
    QCOMPARE(Describe(references),
        (QStringList { QStringLiteral("qrc:/data/list.json@1:35"),
            QStringLiteral("qrc:/Main.qml@2:19 loaded"), QStringLiteral("qrc:/i.png@4:46"),
            QStringLiteral("qrc:/x.qml@5:24") }));
    QCOMPARE(uses.importPaths, QStringList { QStringLiteral("qrc:/imports") });
    // A name given something else in a later statement no longer stands for the literal.
    SourceUses again;
    QCOMPARE(Describe(ScanSource(QStringLiteral("/src/a.cpp"),
                 QStringLiteral("const QString page = \"qrc:/A.qml\";\n"
                                "void f() { const QString page = pick(); engine.load(page); }\n"),
                 false, again, ScanContext())),
        QStringList { QStringLiteral("qrc:/A.qml@1:23") });
    // A header's #define stands for its literal in the sources that use it, unless two headers
    // define the name otherwise.
    ScanContext context;
    // Definitions add up in context.defines over several calls, one for each header's text.
    AddDefinedLiterals(
        QStringLiteral("#define QML_DIR \"qrc:/qml/\"\n#define IMPORTS \"qrc:/imports\"\n"
                       "#define TWICE \":/a/\"\n"),
        context.defines);
    // TWICE now has two different values, so it stands for neither. That is why the QIcon() below
    // yields no reference at all.
    AddDefinedLiterals(QStringLiteral("#define TWICE \":/b/\"\n"), context.defines);
    SourceUses shared;
    // The literal lives in a header, so the reference is placed where this source uses the name:
    // column 13 is the Q of QML_DIR. The adjacent "main.qml" is joined on as the compiler joins
    // neighbouring literals.
    QCOMPARE(
        Describe(ScanSource(QStringLiteral("/src/main.cpp"),
            QStringLiteral("engine.load(QML_DIR \"main.qml\");\nengine.addImportPath(IMPORTS);\n"
                           "QIcon(TWICE \"x.png\");\n"),
            false, shared, context)),
        QStringList { QStringLiteral("qrc:/qml/main.qml@1:13 loaded") });
    QCOMPARE(shared.importPaths, QStringList { QStringLiteral("qrc:/imports") });
}

// QDir keeps one table of search paths: each call adds to its prefix, in the order written, and
// a folder that is not a resource, or not known, says that the prefix may find files elsewhere.
void SourceScanTest::searchPathsGiveTheirPrefixesFolders()
{
    SourceUses uses;
    // The calls differ in how the folder is given: a list in braces, a constant, a named list, a
    // list filled with <<, a path worked out at run time and a folder on disk.
    // palette.setSearchPaths() shares the name but is not QDir's.
    const QVector<CodeReference> references = ScanSource(QStringLiteral("/src/main.cpp"),
        QStringLiteral("QDir::setSearchPaths(\"skin\", { QStringLiteral(\":/themes/Default\") });\n"
                       "const QString fallback = QStringLiteral(\"qrc:/themes/Fallback/\");\n"
                       "QDir::addSearchPath(QStringLiteral(\"skin\"), fallback);\n"
                       "QStringList lists{\":/lists/a\", \":/lists/b\"};\n"
                       "QDir::setSearchPaths(\"sets\", lists);\n"
                       "QDir::setSearchPaths(\"user\", { QDir::homePath() + \"/themes\" });\n"
                       "QDir::addSearchPath(\"disk\", \"/usr/share/app\");\n"
                       "palette.setSearchPaths(\"pal\", \":/palettes\");\n"
                       "QDir::setSearchPaths(\"x\", {\":/single\"});\n"
                       "QIcon(\"skin:icons/mute.svg\");\n"
                       "w.setStyleSheet(\"QLabel { image: url(sets:frame.png) }\");\n"
                       "QStringList built;\nbuilt << QLatin1String(\":/built\");\n"
                       "QDir::setSearchPaths(\"built\", built);\n"
                       "QStringList mixed;\nmixed << dir.path();\nmixed << \":/mixed\";\n"
                       "QDir::setSearchPaths(\"mixed\", mixed);\n"),
        false, uses, ScanContext());
    // What does not set QDir's table names its folder as any call does; so does a folder of a
    // list that something unknown joins.
    QCOMPARE(Describe(references),
        QStringList({ QStringLiteral("qrc:/palettes@8:32"), QStringLiteral("qrc:/mixed@17:11") }));
    // Folders are stored as qrc URLs ending in a slash, whichever way the code wrote them, and
    // skin keeps its two calls in order. "x" is absent although it is set: a single letter before
    // a colon reads as a Windows drive, and QDir does not accept such a prefix.
    SearchPaths expected;
    expected.insert(QStringLiteral("skin"),
        { QStringLiteral("qrc:/themes/Default/"), QStringLiteral("qrc:/themes/Fallback/") });
    expected.insert(QStringLiteral("sets"),
        { QStringLiteral("qrc:/lists/a/"), QStringLiteral("qrc:/lists/b/") });
    // QString() in place of a folder marks a prefix that may find files outside the bundles. Here
    // the folder is joined onto a home path known only at run time; for disk it is a plain file
    // system path.
    expected.insert(QStringLiteral("user"), { QString() });
    expected.insert(QStringLiteral("disk"), { QString() });
    expected.insert(QStringLiteral("built"), { QStringLiteral("qrc:/built/") });
    // One unknown entry is enough to open the whole prefix, so the list shrinks to the marker and
    // ":/mixed" is reported as an ordinary reference instead.
    expected.insert(QStringLiteral("mixed"), { QString() });
    QCOMPARE(uses.searchPaths, expected);
    // Names that go through a prefix are kept as written and with their own positions, because the
    // folders behind the prefix may be set in another file. Turning them into URLs is left to
    // ResolveSearched().
    QStringList searched;
    for (const CodeReference& reference : std::as_const(uses.searched))
        searched.append(QStringLiteral("%1@%2:%3")
                            .arg(reference.text)
                            .arg(reference.line)
                            .arg(reference.column));
    QCOMPARE(searched,
        (QStringList {
            QStringLiteral("skin:icons/mute.svg@10:8"), QStringLiteral("sets:frame.png@11:38") }));
    // PyQt writes QDir.setSearchPaths(), and lists in brackets.
    SourceUses python;
    // Python lets single quotes hold a string, and its lists stand in brackets where C++ uses
    // braces.
    ScanSource(QStringLiteral("/src/main.py"),
        QStringLiteral("QDir.setSearchPaths('icons', [':/icons', ':/more'])\n"
                       "QIcon('icons:open.png')\n"),
        true, python, ScanContext());
    QCOMPARE(python.searchPaths.value(QStringLiteral("icons")),
        (QStringList { QStringLiteral("qrc:/icons/"), QStringLiteral("qrc:/more/") }));
    QCOMPARE(python.searched.size(), 1);
}

// Covers the second half of search path handling: joining the names that a scan set aside with the
// folders gathered for their prefixes. ResolveSearched() keeps all candidates, while
// SheetResource() settles on one.
void SourceScanTest::namesThroughSearchPathsAreLookedForInOrder()
{
    SearchPaths paths;
    // The last argument says whether the prefix may also find files outside the given folders. It
    // is false for skin and true for user.
    AddSearchPaths(paths, QStringLiteral("skin"),
        { QStringLiteral(":/themes/Default"), QStringLiteral(":/themes/Fallback/") }, false);
    AddSearchPaths(paths, QStringLiteral("user"), { QStringLiteral(":/user") }, true);
    // Builds a reference as a scan would leave it, with the text filled and the url still empty.
    // The values follow the order of CodeReference's fields, so a change to that order has to be
    // repeated here.
    const auto named = [](const QString& text) {
        return CodeReference { QString(), text, QStringLiteral("code"), QStringLiteral("/src/a"), 3,
            7, false, false, {}, {} };
    };
    // Only skin can be resolved. user may find its file elsewhere, foo has no folders, and C: is a
    // drive rather than a prefix, so these three are left out instead of being reported as
    // missing.
    const QVector<CodeReference> resolved = ResolveSearched(paths,
        { named(QStringLiteral("skin:icons/../mute.svg")), named(QStringLiteral("user:a.png")),
            named(QStringLiteral("foo:bar.png")), named(QStringLiteral("C:/disk.png")) });
    QCOMPARE(resolved.size(), 1);
    // "icons/../mute.svg" is cleaned to "mute.svg" after joining. The first folder gives the url
    // and the later ones become alternatives, in the order in which QDir would search them.
    QCOMPARE(resolved.at(0).url, QStringLiteral("qrc:/themes/Default/mute.svg"));
    QCOMPARE(resolved.at(0).alternatives,
        QStringList { QStringLiteral("qrc:/themes/Fallback/mute.svg") });
    // The position of the name in the code has to survive the resolving, or a report could not
    // point back to it.
    QCOMPARE(resolved.at(0).line, 3);
    // A style sheet's url() is the first that the bundles hold, or the first when none does.
    const auto holds
        = [](const QString& url) { return url == QLatin1String("qrc:/themes/Fallback/stop.svg"); };
    // Default comes first but does not hold stop.svg, so the search goes on to Fallback.
    QCOMPARE(SheetResource(paths, QStringLiteral("skin:stop.svg"), holds),
        QStringLiteral("qrc:/themes/Fallback/stop.svg"));
    // Neither folder holds gone.svg, so the first is named, which gives a report something
    // definite to call missing.
    QCOMPARE(SheetResource(paths, QStringLiteral("skin:gone.svg"), holds),
        QStringLiteral("qrc:/themes/Default/gone.svg"));
    // A colon with nothing before it is a resource path without its slash and not a search prefix.
    QCOMPARE(
        SheetResource(paths, QStringLiteral(":logo.png"), holds), QStringLiteral("qrc:/logo.png"));
    // user may lead outside the bundles, so no resource can be named for it. A relative path, as
    // in the next check, is a file on disk and names none either.
    QCOMPARE(SheetResource(paths, QStringLiteral("user:a.png"), holds), QString());
    QCOMPARE(SheetResource(paths, QStringLiteral("images/a.png"), holds), QString());
}

// Forms follow the same rules as code: a rootless ":logo.png" gets its slash, and a name with a
// prefix goes to uses.searched, whether it stands in an icon or in a style sheet's url().
void SourceScanTest::formsNameRootlessAndSearchedImages()
{
    const QByteArray form = "<ui version=\"4.0\">\n"
                            " <iconset><normaloff>:logo.png</normaloff></iconset>\n"
                            " <pixmap>:banner.png</pixmap>\n"
                            " <iconset><normalon>skin:icons/on.svg</normalon></iconset>\n"
                            " <property name=\"styleSheet\"><string>a { image: url(skin:b.png) }"
                            "</string></property>\n"
                            "</ui>\n";
    SourceUses uses;
    QCOMPARE(Describe(ScanForm(QStringLiteral("/src/main.ui"), form, uses)),
        (QStringList {
            QStringLiteral("qrc:/logo.png@2:22"), QStringLiteral("qrc:/banner.png@3:10") }));
    QStringList searched;
    for (const CodeReference& reference : std::as_const(uses.searched))
        searched.append(QStringLiteral("%1@%2:%3")
                            .arg(reference.text)
                            .arg(reference.line)
                            .arg(reference.column));
    QCOMPARE(searched,
        (QStringList {
            QStringLiteral("skin:icons/on.svg@4:21"), QStringLiteral("skin:b.png@5:53") }));
}

// The rows expect globs, in which a part known only at run time becomes "*". They matter to a scan
// for unused resources, since a name built at run time never appears whole in the code.
void SourceScanTest::patternsAndFoldersBecomeWildcards_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("python");
    QTest::addColumn<QStringList>("globs");
    // "%s", "%1" and "%2" each become a star between the parts that stay fixed. ":/%s.x" gives no
    // glob, as nothing but the root stands before its placeholder.
    QTest::newRow("asprintf and arg keep their fixed parts")
        << QStringLiteral("QString::asprintf(\":/py/%s.py\", n); QString(\":/i/%1-%2.png\").arg(a, "
                          "b); f(\":/%s.x\");")
        << false
        << QStringList { QStringLiteral("qrc:/py/*.py"), QStringLiteral("qrc:/i/*-*.png") };
    // Both the plain "%s" and the keyed "%(k)s" are a single placeholder, so the key's name must
    // not end up in the glob.
    QTest::newRow("Python's % formatting")
        << QStringLiteral("f(':/py/%s.py' % name)\ng(':/n/%(k)s.txt' % d)\n") << true
        << QStringList { QStringLiteral("qrc:/py/*.py"), QStringLiteral("qrc:/n/*.txt") };
    // The two folders come out alike although one is written with its last slash and the other
    // without.
    QTest::newRow("a folder given to QDir or QDirIterator")
        << QStringLiteral("QDirIterator it(\":/migrations/\"); QDir d(QStringLiteral(\":/data\"));")
        << false
        << QStringList { QStringLiteral("qrc:/migrations/*"), QStringLiteral("qrc:/data/*") };
    // Only base is joined to something. other is a folder too, but nothing is built on it, so it
    // gives no glob.
    QTest::newRow("a folder kept in a variable and later joined")
        << QStringLiteral("const QString base = QStringLiteral(\":/sql/\");\n"
                          "static const char* other = \":/other/\";\nQFile f(base + name);\n")
        << false << QStringList { QStringLiteral("qrc:/sql/*") };
    // QTranslator tries a name with and without ".qm" and then cuts it back at the delimiter:
    // app_de.qm, app_de, app.qm, app. With a QLocale the language is not known, so a star takes
    // its place, followed by the bare name.
    QTest::newRow("a translator loads the names that Qt tries in its folder")
        << QStringLiteral("QTranslator t;\nt.load(QLocale(), \"app\", \"_\", \":/i18n\");\n"
                          "t.load(\"app_de\", QStringLiteral(\"qrc:/tr/\"));\n")
        << false
        << QStringList { QStringLiteral("qrc:/i18n/app_*.qm"), QStringLiteral("qrc:/i18n/app.qm"),
               QStringLiteral("qrc:/i18n/app"), QStringLiteral("qrc:/tr/app_de.qm"),
               QStringLiteral("qrc:/tr/app_de"), QStringLiteral("qrc:/tr/app.qm"),
               QStringLiteral("qrc:/tr/app") };
    // The dots of the module's URI become folders. The import path in front of it is unknown,
    // hence "qrc:*", and the second glob allows for the document lying in a folder below the
    // module's.
    QTest::newRow("a module handed to loadFromModule() through a #define")
        << QStringLiteral("#define URI \"Example.Shapes\"\nengine.loadFromModule(URI, \"Main\");\n")
        << false
        << QStringList { QStringLiteral("qrc:*/Example/Shapes/Main.qml"),
               QStringLiteral("qrc:*/Example/Shapes/*/Main.qml") };
    // Compared with the literal folder above, the result is looser: every .qm in the folder,
    // without the "app" in front.
    QTest::newRow("a translator's folder kept in a constant")
        << QStringLiteral("static const QString kI18n = \":/lang\";\nQTranslator t;\n"
                          "t.load(QLocale(), \"app\", \"_\", kI18n);\n")
        << false << QStringList { QStringLiteral("qrc:/lang/*.qm") };
    // load() is a common method name, so the text has to mention a QTranslator before a folder
    // given to it is read as one of translations.
    QTest::newRow("without a translator, a load names no translations")
        << QStringLiteral("engine.load(\":/qml\");\n") << false << QStringList();
    // The closing slash tells a folder from a file here: ":/img/black/" gets a star, while
    // ":/img/logo" is left alone.
    QTest::newRow("a folder that a function returns, for its callers to join onto")
        << QStringLiteral("QString Icons() { return QStringLiteral(\":/img/black/\"); }\n"
                          "QString Logo() { return QStringLiteral(\":/img/logo\"); }\n")
        << false << QStringList { QStringLiteral("qrc:/img/black/*") };
    // The glob comes from the url() alone, and the style sheet around it plays no part in the
    // name.
    QTest::newRow("a style sheet's url() completed by arg()")
        << QStringLiteral(
               "w.setStyleSheet(QString(\"QLabel { image: url(:/img/%1.png) }\").arg(n));")
        << false << QStringList { QStringLiteral("qrc:/img/*.png") };
    // The literal ends inside the url(), so what follows is unknown. The star covers the rest, and
    // "/check.png" from the next piece is not used.
    QTest::newRow("a style sheet's url() that code joins a name onto")
        << QStringLiteral(
               "w.setStyleSheet(\"QCheckBox { image: url(:/icons/\" + theme + \"/check.png); }\");")
        << false << QStringList { QStringLiteral("qrc:/icons/*") };
    // Fixed pieces on either side of the unknown one are put together first, so ":" and "/icons/"
    // make one folder. In the second name % joins strings as QStringBuilder does and is no
    // placeholder.
    QTest::newRow("pieces joined around a part made at run time")
        << QStringLiteral("QString IconPath(const QString& id)\n{\n"
                          "    return \":\" + QStringLiteral(\"/icons/\") + id + \".svg\";\n}\n"
                          "QIcon(u\":/flags/\"_s % code % u\".png\"_s);\n")
        << false
        << QStringList { QStringLiteral("qrc:/icons/*.svg"), QStringLiteral("qrc:/flags/*.png") };
    // With a #define in front and a suffix behind, the suffix is kept, which makes the glob
    // narrower than a whole folder.
    QTest::newRow("a constant's folder joined onto")
        << QStringLiteral("#define ICONS \":/icons/\"\nQIcon(ICONS + name + \".png\");\n") << false
        << QStringList { QStringLiteral("qrc:/icons/*.png") };
    QTest::newRow("in Python, a folder joined with os.path.join")
        << QStringLiteral("base = ':/sql/'\nopen(os.path.join(base, name))\n") << true
        << QStringList { QStringLiteral("qrc:/sql/*") };
}

// Ignores the returned references and checks the globs alone, in the order in which they were
// found.
void SourceScanTest::patternsAndFoldersBecomeWildcards()
{
    QFETCH(QString, text);
    QFETCH(bool, python);
    QFETCH(QStringList, globs);
    SourceUses uses;
    ScanSource(QStringLiteral("/src/a"), text, python, uses);
    QCOMPARE(uses.usedGlobs, globs);
}

// A served folder is one whose files can be asked for by a request's path, so code need not name
// them. The rows tell such folders apart from ordinary ones by the signs of HTTP around them.
void SourceScanTest::serversLookRequestPathsUpInFolders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("served");
    QTest::addColumn<QStringList>("globs");
    // A request's path brings its own slash, so the glob is "qrc:/www*" without one. The served
    // folder is stored with a closing slash all the same.
    QTest::newRow("a folder joined to a request's path")
        << QStringLiteral("QFile file(\":/www\" + request.path());\n")
        << QStringList { QStringLiteral("qrc:/www/") }
        << QStringList { QStringLiteral("qrc:/www*") };
    // mid(1) drops the path's first character, its slash, and the folder supplies that slash
    // instead, so it appears in the glob.
    QTest::newRow("a folder with its slash joined to a URL's path")
        << QStringLiteral("QFile f(QStringLiteral(\"qrc:/web/\") + url.path().mid(1));\n")
        << QStringList { QStringLiteral("qrc:/web/") }
        << QStringList { QStringLiteral("qrc:/web/*") };
    QTest::newRow("a folder kept in a name that a path is joined onto")
        << QStringLiteral("const QString root = QStringLiteral(\":/www\");\n"
                          "QFile file(root + path);\n")
        << QStringList { QStringLiteral("qrc:/www/") }
        << QStringList { QStringLiteral("qrc:/www*") };
    // No request path is joined to WWW_FOLDER directly. It counts because the text handles HTTP
    // requests, and "/public" is then taken as a folder below it: ":/www" and "/public" make
    // qrc:/www/public/.
    QTest::newRow("a server's root folder handed on by name, with the folders below it")
        << QStringLiteral("const QString WWW_FOLDER = u\":/www\"_qs;\n"
                          "const QString PUBLIC_FOLDER = u\"/public\"_qs;\n"
                          "void App::configure() { m_root = Path(WWW_FOLDER); }\n"
                          "void App::send() { if (request().method == Http::METHOD_GET)\n"
                          "    sendFile(m_root / Path(PUBLIC_FOLDER) / Path(request().path)); }\n")
        << QStringList { QStringLiteral("qrc:/www/"), QStringLiteral("qrc:/www/public/") }
        << QStringList { QStringLiteral("qrc:/www*"), QStringLiteral("qrc:/www/public*") };
    // Taking the route "/css/site.css" off the end of ":/www/css/site.css" leaves ":/www", the
    // folder behind the table. No glob is needed, as each file is written out in full.
    QTest::newRow("a table of routes pairs each path with its file")
        << QStringLiteral("QHttpServer server;\n"
                          "static const QHash<QString, QString> routes {\n"
                          "    { \"/\", \":/www/index.html\" },\n"
                          "    { \"/css/site.css\", \":/www/css/site.css\" },\n};\n")
        << QStringList { QStringLiteral("qrc:/www/") } << QStringList();
    // The route has no suffix and the page has one, so the two match by "about", and the page's
    // folder is the one that serves.
    QTest::newRow("a route of QHttpServer that answers with a page")
        << QStringLiteral("server.route(\"/about\", [] {\n"
                          "    return QHttpServerResponse::fromFile(\":/site/about.html\"); });\n")
        << QStringList { QStringLiteral("qrc:/site/") } << QStringList();
    // "/" and a page also stand side by side here, as in the table of routes, but nothing speaks
    // of a server, so the pair means nothing.
    QTest::newRow("a path beside a page where no HTTP is served") << QStringLiteral(
        "const QString sep = \"/\";\nview.load(QUrl(\"qrc:/help/index.html\"));\n")
                                                                  << QStringList() << QStringList();
    // Joining a plain name gives a glob only. It takes something like a request's or URL's path to
    // make the folder a served one.
    QTest::newRow("a name joined onto a folder of images")
        << QStringLiteral("QIcon icon(\":/img/\" + name);\n") << QStringList()
        << QStringList { QStringLiteral("qrc:/img/*") };
    // Both pieces are known, so they name a single file and leave neither a folder nor a pattern
    // to report.
    QTest::newRow("a folder joined to a literal")
        << QStringLiteral("QFile f(QStringLiteral(\":/www\") + QStringLiteral(\"/index.html\"));\n")
        << QStringList() << QStringList();
    // The unknown part follows a file name, so the star goes straight after it and the folder is
    // not taken as served.
    QTest::newRow("a file joined to a suffix")
        << QStringLiteral("QFile f(\":/www/index.html\" + suffix);\n") << QStringList()
        << QStringList { QStringLiteral("qrc:/www/index.html*") };
    // The counterpart of the server's root folder handed on by name: without HTTP in the text, the
    // folder given to QDir is just a glob of its contents.
    QTest::newRow("a folder handed on by name where no HTTP is served")
        << QStringLiteral("const QString root = QStringLiteral(\":/www\");\nShow(QDir(root));\n")
        << QStringList() << QStringList { QStringLiteral("qrc:/www/*") };
}

void SourceScanTest::serversLookRequestPathsUpInFolders()
{
    QFETCH(QString, text);
    QFETCH(QStringList, served);
    QFETCH(QStringList, globs);
    SourceUses uses;
    ScanSource(QStringLiteral("/src/server.cpp"), text, false, uses);
    QCOMPARE(uses.servedFolders, served);
    QCOMPARE(uses.usedGlobs, globs);
}

// The rows cover which literals count as references at all, how their names are cleaned, and where
// they are placed. An empty expectation means that the text must yield nothing.
void SourceScanTest::sourcesNameResourcesInLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("python");
    QTest::addColumn<QStringList>("references");
    // "loaded" is found through the wrappers: the literal is inside QStringLiteral() inside QUrl()
    // inside load(). The icon is just opened, so it has no such mark.
    QTest::newRow("C++ literals, one loaded")
        << QStringLiteral("QIcon icon(\":/icons/open.png\");\n"
                          "  engine.load(QUrl(QStringLiteral(\"qrc:/main.qml\")));\n")
        << false
        << QStringList { QStringLiteral("qrc:/icons/open.png@1:13"),
               QStringLiteral("qrc:/main.qml@2:36 loaded") };
    // The '"' must not open a string. If it did, the quotes after it would pair up wrongly and
    // c.png would be lost.
    QTest::newRow("C++ comments and char literals hide nothing else")
        << QStringLiteral("// \":/a.png\"\n/* \":/b.png\" */ char q = '\"'; f(\":/c.png\");")
        << false << QStringList { QStringLiteral("qrc:/c.png@2:34") };
    // The quote in 1'000 must not start a character literal, and the raw string ends at )x"
    // because its delimiter is x.
    QTest::newRow("C++ raw string and digit separator")
        << QStringLiteral("int n = 1'000; auto s = R\"x(:/raw.png)x\";") << false
        << QStringList { QStringLiteral("qrc:/raw.png@1:29") };
    // These three do not name one file each, so they are not references.
    QTest::newRow("a folder or a pattern is no resource")
        << QStringLiteral("f(\":/icons/\" + name); g(\":/img/%1.png\"); h(\":/a/*.png\");") << false
        << QStringList();
    // A colon alone does not make a resource: ":memory:" is SQLite's name for a database in
    // memory, and "://" has nothing after its slashes.
    QTest::newRow("a rootless resource path, and a text that is none")
        << QStringLiteral("QPixmap(\":images/star.png\"); db(\":memory:\"); f(\"://\");") << false
        << QStringList { QStringLiteral("qrc:/images/star.png@1:10") };
    QTest::newRow("a qrc URL without a slash, as QQmlFile reads it")
        << QStringLiteral("QQmlComponent c(&engine, QUrl(\"qrc:example.qml\")); f(\"qrc:x\");")
        << false << QStringList { QStringLiteral("qrc:/example.qml@1:32 loaded") };
    QTest::newRow("a doubled slash after the colon, as Qt cleans it")
        << QStringLiteral("QIcon(\"://img/x.png\"); QIcon(\":///y.png\");") << false
        << QStringList { QStringLiteral("qrc:/img/x.png@1:8"), QStringLiteral("qrc:/y.png@1:31") };
    QTest::newRow("a QML document given to a view is loaded")
        << QStringLiteral("QQuickView view(QUrl(\"qrc:/View.qml\"));") << false
        << QStringList { QStringLiteral("qrc:/View.qml@1:23 loaded") };
    // The triple-quoted text begins with a line break, so ":/c.png" is not at its start and the
    // string as a whole is not a name. The call in the comment must not count either.
    QTest::newRow("Python quotes, comments and a load")
        << QStringLiteral("# engine.load(':/no.qml')\nicon = QIcon(':/a.png')\n"
                          "engine.load(QUrl(\"qrc:/main.qml\"))\ndoc = '''\n:/c.png'''\n")
        << true
        << QStringList { QStringLiteral("qrc:/a.png@2:15"),
               QStringLiteral("qrc:/main.qml@3:19 loaded") };
    // Each url() is placed where the source writes it, escaped quotes counted as written.
    QTest::newRow("a style sheet in a C++ literal")
        << QStringLiteral("w.setStyleSheet(\"QLabel { image: url(:/a.png); border-image: "
                          "url(\\\"qrc:/b.png\\\") }\");")
        << false
        << QStringList { QStringLiteral("qrc:/a.png@1:38"), QStringLiteral("qrc:/b.png@1:68") };
    QTest::newRow("a style sheet in a raw string, with a comment and a disk path")
        << QStringLiteral("f(R\"(QFrame {\n  image: url(:/c.png);\n  /* url(:/d.png) */\n"
                          "  background: url(e.png);\n})\");")
        << false << QStringList { QStringLiteral("qrc:/c.png@2:14") };
    QTest::newRow("a style sheet in Python's triple quotes")
        << QStringLiteral("w.setStyleSheet('''\nQLabel { image: url(':/p.png') }\n''')") << true
        << QStringList { QStringLiteral("qrc:/p.png@2:22") };
    QTest::newRow(
        "a blank breaks an unquoted url(), and a doubled slash after the colon is cleaned")
        << QStringLiteral("f(\"a { image: url(:/b (1).png) } c { image: url( ://d/e.png ) }\");")
        << false << QStringList { QStringLiteral("qrc:/d/e.png@1:50") };
    // The literals given to startsWith(), endsWith(), == and QCOMPARE() are tested against and not
    // opened, so a missing file there would be no fault. The last icon shows that scanning goes on
    // afterwards.
    QTest::newRow("a name only compared opens nothing")
        << QStringLiteral(
               "if (dir.startsWith(\":/QtQuick\")) {}\nif (url == \"qrc:/ui/Main.qml\") {}\n"
               "QCOMPARE(path, QString(\":/x.png\"));\nb = s.endsWith(u\":/y.png\"_s);\n"
               "QIcon i(\":/kept.png\");")
        << false << QStringList { QStringLiteral("qrc:/kept.png@5:10") };
    // Known pieces are joined before cleaning: ":/a/" and "/../colors.js" make
    // ":/a//../colors.js", which is ":/colors.js". The position is that of the first piece.
    QTest::newRow("a rootless name wrapped, and pieces that are all known")
        << QStringLiteral(
               "QIcon(QStringLiteral(\":logo.png\"));\n"
               "QFile f(QString(\":/a/\") + \"b.png\"); QFile g(\":/a/\" + \"/../colors.js\");\n"
               "engine.load(\"qrc:/qml/\" \"main.qml\"); t.compare(icon + \"\\n\");\n")
        << false
        << QStringList { QStringLiteral("qrc:/logo.png@1:23"), QStringLiteral("qrc:/a/b.png@2:18"),
               QStringLiteral("qrc:/colors.js@2:46"),
               QStringLiteral("qrc:/qml/main.qml@3:14 loaded") };
    // A literal that follows an unknown part is the end of some other name, even though ":x.png"
    // looks like a rootless resource by itself.
    QTest::newRow("the tail of a name built on something else names nothing")
        << QStringLiteral("const QString s = file.toString() + u\":Zone.Identifier\";\n"
                          "QFile f(path % QStringLiteral(\":x.png\"));\nQIcon i(\":/kept.png\");\n")
        << false << QStringList { QStringLiteral("qrc:/kept.png@3:10") };
    // A string key marks the value as data, so it is listed with a doubt. icons[2] is indexed by a
    // number, which is an ordinary list, and its name counts in full.
    QTest::newRow("a name kept as data under a key may never be opened")
        << QStringLiteral("obj[\"request\"] = \"qrc:/foo/file.txt\";\n"
                          "map[QStringLiteral(\"k\")] = QStringLiteral(\":/a.png\");\n"
                          "icons[2] = \":/b.png\";\n")
        << false
        << QStringList { QStringLiteral(
                             "qrc:/foo/file.txt@1:19 kept under a key, perhaps never opened"),
               QStringLiteral("qrc:/a.png@2:44 kept under a key, perhaps never opened"),
               QStringLiteral("qrc:/b.png@3:13") };
    QTest::newRow("a style sheet in a commented-out call")
        << QStringLiteral("// w.setStyleSheet(\"QLabel { image: url(:/old.png) }\");") << false
        << QStringList();
}

// Calls ScanSource() without a SourceUses or a context, as a caller interested in the references
// alone would.
void SourceScanTest::sourcesNameResourcesInLiterals()
{
    QFETCH(QString, text);
    QFETCH(bool, python);
    QFETCH(QStringList, references);
    QCOMPARE(Describe(ScanSource(QStringLiteral("/src/a"), text, python)), references);
}

// A bundle that the application registers at run time under a folder of its own holds what the
// code names under it; the folder itself is no reference.
void SourceScanTest::registeredBundlesHoldWhatLiesUnderThem()
{
    SourceUses uses;
    const QVector<CodeReference> references = ScanSource(QStringLiteral("/src/a"),
        QStringLiteral("QResource::registerResource(path, QStringLiteral(\"/usertheme\"));\n"
                       "QResource::registerResource(other);\nQIcon(\":/usertheme/a.png\");\n"
                       "QResource::registerResource(p, u\"/skins\"_s);"),
        false, uses, ScanContext());
    // The second call names no root, so it adds no prefix. The other two are stored as qrc URLs
    // with a closing slash, which keeps "/skins" from matching a name such as "/skins2".
    QCOMPARE(uses.registeredPrefixes,
        QStringList({ QStringLiteral("qrc:/usertheme/"), QStringLiteral("qrc:/skins/") }));
    QCOMPARE(Describe(references), QStringList { QStringLiteral("qrc:/usertheme/a.png@3:8") });
}

void SourceScanTest::formsNameIconsAndPixmaps()
{
    // The form places names where they count and where they do not: icon states, the iconset's own
    // text after them and a pixmap are read, while a text property that merely looks like a path
    // is not.
    const QByteArray form
        = "<ui version=\"4.0\">\n"
          " <property name=\"windowIcon\">\n"
          "  <iconset resource=\"a.qrc\">\n"
          "   <normaloff>:/icons/open.png</normaloff>:/icons/old.png</iconset>\n"
          " </property>\n"
          " <property name=\"text\"><string>:/not/an/icon.png</string></property>\n"
          " <pixmap>\n   qrc:/images/banner.png\n </pixmap>\n"
          " <pixmap>images/on-disk.png</pixmap>\n"
          "</ui>\n";
    QCOMPARE(Describe(ScanForm(QStringLiteral("/src/main.ui"), form)),
        (QStringList { QStringLiteral("qrc:/icons/open.png@4:15"),
            QStringLiteral("qrc:/icons/old.png@4:43"),
            QStringLiteral("qrc:/images/banner.png@8:4") }));
    // A form cut short still gives what came before the fault.
    QCOMPARE(
        ScanForm(QStringLiteral("/src/main.ui"), form.left(form.indexOf("</iconset>"))).size(), 1);
}

void SourceScanTest::formStyleSheetsNameResources()
{
    // The same url() notation stands in a styleSheet property and in a text property, so the
    // property's name has to decide. The sheet runs over several lines, and its positions are
    // still those of the form as a whole.
    const QByteArray form = "<ui version=\"4.0\">\n"
                            " <widget class=\"QPushButton\" name=\"help\">\n"
                            "  <property name=\"styleSheet\">\n"
                            "   <string>QPushButton { image: url(:/icons/up.png); }\n"
                            "QPushButton:pressed { image: url(qrc:/icons/down.png); }\n"
                            "/* url(:/icons/old.png) */ QLabel { image: url(disk.png) }</string>\n"
                            "  </property>\n"
                            "  <property name=\"text\">\n"
                            "   <string>url(:/icons/not-a-sheet.png)</string>\n"
                            "  </property>\n"
                            " </widget>\n"
                            "</ui>\n";
    QCOMPARE(Describe(ScanForm(QStringLiteral("/src/main.ui"), form)),
        (QStringList { QStringLiteral("qrc:/icons/up.png@4:37"),
            QStringLiteral("qrc:/icons/down.png@5:34") }));
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The .moc file
// is included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(SourceScanTest)

#include "tst_sourcescan.moc"
