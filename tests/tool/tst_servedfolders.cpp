/*
 * Checks which resources the tool counts as used when an application's own C++ code serves a
 * resource folder over HTTP. A data row holds a whole project as paths and bytes, built by one of
 * two functions, in some rows with one file dropped. The test writes the project to a temporary
 * folder, runs the tool with --project and --orphans, and compares the error lines and the unused
 * resources on stderr with the row. The two lists belong together: dropping a file can also leave
 * unused what only that file named.
 */
#include "toolrun.h"

#include <QTemporaryDir>
#include <QtTest>

// Applications that serve a folder of their resources over HTTP themselves: the pages of the
// folder are what a browser starts from, and what they name is checked as the browser asks the
// server for it. Each is checked whole, and again with a file that a page names gone.

namespace {

using Files = QList<QPair<QString, QByteArray>>;

// RESOURCES names web.qrc, which both functions below generate, so the names have to agree.
const QByteArray project = "QT += core network\nSOURCES += main.cpp\nRESOURCES += web.qrc\n";

// The style sheet is named from the root of the site and with a query, the script and the image
// relative to the page, so both forms of URL are resolved. Expected errors quote positions in this
// text: the value of href starts at 3:30 and that of the script's src at 4:14.
const QByteArray index = "<!DOCTYPE html>\n<html><head>\n"
                         "<link rel=\"stylesheet\" href=\"/css/site.css?v=${CACHE}\">\n"
                         "<script src=\"js/app.js\"></script>\n"
                         "</head><body><img src=\"img/logo.png\"></body></html>\n";

// A served folder www/ with a page, its script, style sheet and images, a page outside it, and the
// code that serves it; @p gone is left out of the folder and its .qrc.
Files ServedSite(const QByteArray& code, const QString& gone = QString())
{
    // app.pro and main.cpp are written but stay out of the .qrc. about.html is bundled beside
    // www/, and as neither a page nor the code names it, it is unused in each row built here.
    Files files { { QStringLiteral("app.pro"), project }, { QStringLiteral("main.cpp"), code },
        { QStringLiteral("www/index.html"), index },
        { QStringLiteral("www/js/app.js"), "fetch('/api/status');\n" },
        { QStringLiteral("www/css/site.css"), "body { background: url(../img/bg.png); }\n" },
        { QStringLiteral("www/img/logo.png"), "logo" }, { QStringLiteral("www/img/bg.png"), "bg" },
        { QStringLiteral("about.html"),
            "<html><body><img src=\"www/img/logo.png\"></body></html>" } };
    QByteArray qrc = "<RCC><qresource prefix=\"/\">\n";
    Files kept;
    for (const auto& [path, bytes] : std::as_const(files)) {
        // A null gone equals no path, so by default nothing is dropped. The file is skipped before
        // both lists, or the .qrc would name a file that does not exist.
        if (path == gone)
            continue;
        kept.append({ path, bytes });
        if (path.startsWith(QLatin1String("www/")) || path == QLatin1String("about.html"))
            qrc += "<file>" + path.toUtf8() + "</file>\n";
    }
    kept.append({ QStringLiteral("web.qrc"), qrc + "</qresource></RCC>\n" });
    return kept;
}

// qBittorrent's shape: the server joins the request's path onto private/ for a signed-in user
// and falls back to public/; pages of private/ load fragments of views/ into themselves, whose
// images lie beside the page, and take the logo from public/.
Files TwoFolders(const QString& gone = QString())
{
    // The served folders are spelled nowhere in full: configure() stores ":/www" in m_rootFolder,
    // and sendWebUIFile() joins "/private" or "/public" and then the request's path onto it. Both
    // branches of the conditional have to be followed for both pages to be reached.
    const QByteArray code = "const QString WWW_FOLDER = u\":/www\"_qs;\n"
                            "const QString PUBLIC_FOLDER = u\"/public\"_qs;\n"
                            "const QString PRIVATE_FOLDER = u\"/private\"_qs;\n"
                            "void App::configure() { m_rootFolder = Path(WWW_FOLDER); }\n"
                            "void App::sendWebUIFile() {\n"
                            "    if (request().method != Http::METHOD_GET) return;\n"
                            "    Path local = m_rootFolder / Path(session() ? PRIVATE_FOLDER : "
                            "PUBLIC_FOLDER) / Path(request().path);\n"
                            "    sendFile(local);\n}\n";
    // Only public/ holds images/logo.png, though both pages name it, so private/index.html finds
    // it through the fallback alone. The fragment lies in views/, yet its images/mascot.png is
    // meant beside index.html. fr.svg is named only by a path joined at run time.
    Files files { { QStringLiteral("app.pro"), project }, { QStringLiteral("main.cpp"), code },
        { QStringLiteral("www/private/index.html"),
            "<!DOCTYPE html>\n<html><head><script src=\"scripts/client.js\"></script></head>\n"
            "<body><img src=\"images/logo.png\"></body></html>\n" },
        { QStringLiteral("www/private/scripts/client.js"),
            "new Window({ contentURL: 'views/about.html' });\n"
            "img.src = 'images/flags/' + country + '.svg';\n" },
        { QStringLiteral("www/private/views/about.html"),
            "<div>\n<img src=\"images/mascot.png\">\n</div>\n" },
        { QStringLiteral("www/private/images/mascot.png"), "mascot" },
        { QStringLiteral("www/private/images/flags/fr.svg"), "<svg/>" },
        { QStringLiteral("www/public/index.html"),
            "<!DOCTYPE html>\n<html><body><img src=\"images/logo.png\"></body></html>\n" },
        { QStringLiteral("www/public/images/logo.png"), "logo" } };
    QByteArray qrc = "<RCC><qresource prefix=\"/\">\n";
    Files kept;
    for (const auto& [path, bytes] : std::as_const(files)) {
        if (path == gone)
            continue;
        kept.append({ path, bytes });
        if (path.startsWith(QLatin1String("www/")))
            qrc += "<file>" + path.toUtf8() + "</file>\n";
    }
    kept.append({ QStringLiteral("web.qrc"), qrc + "</qresource></RCC>\n" });
    return kept;
}

// The folder is a literal joined to the request's path right in the QFile constructor.
const QByteArray joined = "#include <QFile>\nQByteArray Serve(const Request& request)\n{\n"
                          "    QFile file(\":/www\" + request.path());\n"
                          "    return file.open(QIODevice::ReadOnly) ? file.readAll() : "
                          "QByteArray();\n}\n";

// The same folder goes through a local variable first, so the join itself shows no literal.
const QByteArray kept = "#include <QFile>\nQByteArray Serve(const QString& path)\n{\n"
                        "    const QString root = QStringLiteral(\":/www\");\n"
                        "    QFile file(root + path);\n"
                        "    return file.open(QIODevice::ReadOnly) ? file.readAll() : "
                        "QByteArray();\n}\n";

// One page is routed by name and no folder is joined, yet the rows expect "/css/site.css" to
// resolve inside www/, the page's own folder.
const QByteArray routed = "#include <QHttpServer>\nvoid Route(QHttpServer& server)\n{\n"
                          "    server.route(\"/\", [] {\n"
                          "        return QHttpServerResponse::fromFile(\":/www/index.html\");\n"
                          "    });\n}\n";

const QByteArray notServed = "#include <QIcon>\nQIcon Icon(const QString& name)\n{\n"
                             "    return QIcon(\":/www/img/\" + name);\n}\n";

} // namespace

class ServedFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void servedPagesReachWhatTheyName_data();
    void servedPagesReachWhatTheyName();
};

void ServedFoldersTest::servedPagesReachWhatTheyName_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("unused");
    const QStringList outside { QStringLiteral("unused resource 'qrc:/about.html'") };
    QTest::newRow("a folder joined to the request's path")
        << ServedSite(joined) << QStringList() << outside;
    QTest::newRow("a folder joined to the request's path, its script gone")
        << ServedSite(joined, QStringLiteral("www/js/app.js"))
        << QStringList { QStringLiteral(
               "www/index.html:4:14: error: missing 'qrc:/www/js/app.js' (html \"js/app.js\")") }
        << outside;
    QTest::newRow("a folder kept in a name") << ServedSite(kept) << QStringList() << outside;
    // bg.png is named only by site.css, so with the style sheet gone it turns up as unused besides
    // the error.
    QTest::newRow("a folder kept in a name, its style sheet gone")
        << ServedSite(kept, QStringLiteral("www/css/site.css"))
        << QStringList { QStringLiteral(
               "www/index.html:3:30: error: missing "
               "'qrc:/www/css/site.css' (html \"/css/site.css?v=${CACHE}\")") }
        << (outside + QStringList { QStringLiteral("unused resource 'qrc:/www/img/bg.png'") });
    QTest::newRow("a route to a page") << ServedSite(routed) << QStringList() << outside;
    QTest::newRow("a route to a page, its style sheet gone")
        << ServedSite(routed, QStringLiteral("www/css/site.css"))
        << QStringList { QStringLiteral(
               "www/index.html:3:30: error: missing "
               "'qrc:/www/css/site.css' (html \"/css/site.css?v=${CACHE}\")") }
        << (outside + QStringList { QStringLiteral("unused resource 'qrc:/www/img/bg.png'") });
    // Names joined onto a folder of images serve nothing: the pages are no roots, and only the
    // images are used, as before.
    QTest::newRow("a folder that only images are taken from")
        << ServedSite(notServed) << QStringList()
        << (outside
               + QStringList { QStringLiteral("unused resource 'qrc:/www/css/site.css'"),
                   QStringLiteral("unused resource 'qrc:/www/index.html'"),
                   QStringLiteral("unused resource 'qrc:/www/js/app.js'") });
    QTest::newRow("one URL served from two folders")
        << TwoFolders() << QStringList() << QStringList();
    // With no copy left in either folder, each page reports the logo under its own folder, so one
    // dropped file gives two errors.
    QTest::newRow("one URL served from two folders, the logo gone")
        << TwoFolders(QStringLiteral("www/public/images/logo.png"))
        << QStringList { QStringLiteral("www/private/index.html:3:17: error: missing "
                                        "'qrc:/www/private/images/logo.png' (html "
                                        "\"images/logo.png\")"),
               QStringLiteral("www/public/index.html:2:23: error: missing "
                              "'qrc:/www/public/images/logo.png' (html \"images/logo.png\")") }
        << QStringList();
    // The target lies in private/images/ and not in private/views/images/: the fragment's URL is
    // resolved beside the page that loads it, while the position is still the one in the fragment.
    QTest::newRow("one URL served from two folders, a fragment's image gone")
        << TwoFolders(QStringLiteral("www/private/images/mascot.png"))
        << QStringList { QStringLiteral("www/private/views/about.html:2:11: error: missing "
                                        "'qrc:/www/private/images/mascot.png' (html "
                                        "\"images/mascot.png\")") }
        << QStringList();
}

void ServedFoldersTest::servedPagesReachWhatTheyName()
{
    QFETCH(Files, files);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, unused);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const auto& [path, bytes] : std::as_const(files))
        QVERIFY(WriteFile(dir.filePath(path), bytes));
    const Result result
        = RunTessary({ QStringLiteral("--project"), QStringLiteral("."), QStringLiteral("--format"),
                         QStringLiteral("list"), QStringLiteral("--orphans") },
            dir.path());
    // The run has no --check, and the status is expected to be 0 in the rows with errors too.
    QCOMPARE(result.status, 0);
    const QStringList lines = OutputLines(result.err);
    // Lists compare equal only in the same order, so each row gives its errors and unused
    // resources in the order the tool prints them.
    QCOMPARE(lines.filter(QLatin1String(": error: ")), errors);
    QStringList found;
    // Cuts off everything up to and including the first "tessary: ", which the rows leave out.
    for (const QString& line : lines.filter(QLatin1String("unused resource")))
        found.append(line.section(QLatin1String("tessary: "), 1));
    QCOMPARE(found, unused);
}

// Q_OBJECT stands in a .cpp file here, so the .moc generated from it has to be included for the
// class's meta-object to exist.
QTEST_GUILESS_MAIN(ServedFoldersTest)

#include "tst_servedfolders.moc"
