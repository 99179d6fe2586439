// The pages of served folders as roots in place of the folders' wildcards, and what a served text
// names as the server answers for it.

#include "gather/servedpages.h"

#include <QtTest>

using namespace Orvanta::Tessary::Tool;

// Qt Test finds the private slots through the meta-object and pairs them by name: the slot ending
// in _data fills a table, then its namesake runs once for each row and fetches the columns by
// name. A column name, its type and its QFETCH must therefore agree. The first pair checks the
// list of roots, the second how one value in a served text resolves.
class ServedPagesTest : public QObject {
    Q_OBJECT

private slots:
    void pagesReplaceTheWildcardOfTheirFolder_data();
    void pagesReplaceTheWildcardOfTheirFolder();
    void servedTextsResolveAsTheServerAnswers_data();
    void servedTextsResolveAsTheServerAnswers();
};

void ServedPagesTest::pagesReplaceTheWildcardOfTheirFolder_data()
{
    QTest::addColumn<QStringList>("served");
    QTest::addColumn<QStringList>("files");
    // Passed in and rewritten by the call; "used" is what the same list must hold afterwards,
    // order included.
    QTest::addColumn<QStringList>("globs");
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<QStringList>("serving");
    // The wildcard of www goes and the roots that stay keep their place, so x.png comes first and
    // the page and favicon follow. The image a.png is no root of its own, and about.html lies
    // outside the folder.
    QTest::newRow("a folder with a page and a favicon")
        << QStringList { QStringLiteral("qrc:/www/") }
        << QStringList { QStringLiteral(":/www/index.html"), QStringLiteral(":/www/a.png"),
               QStringLiteral(":/www/favicon.ico"), QStringLiteral(":/about.html") }
        << QStringList { QStringLiteral("qrc:/www*"), QStringLiteral("qrc:/x.png") }
        << QStringList { QStringLiteral("qrc:/x.png"), QStringLiteral("qrc:/www/index.html"),
               QStringLiteral("qrc:/www/favicon.ico") }
        << QStringList { QStringLiteral("qrc:/www/") };
    // A favicon alone does not count as a page: the wildcard stays and the folder is not among
    // those returned.
    QTest::newRow("a folder without pages keeps its wildcard")
        << QStringList { QStringLiteral("qrc:/data/") }
        << QStringList { QStringLiteral(":/data/a.json"), QStringLiteral(":/data/favicon.ico") }
        << QStringList { QStringLiteral("qrc:/data/*") }
        << QStringList { QStringLiteral("qrc:/data/*") } << QStringList();
    // With no wildcard to replace, old.html is not added as a root, yet the folder is still
    // returned as serving.
    QTest::newRow("a route's folder only resolves")
        << QStringList { QStringLiteral("qrc:/site/") }
        << QStringList { QStringLiteral(":/site/about.html"), QStringLiteral(":/site/old.html") }
        << QStringList { QStringLiteral("qrc:/site/about.html") }
        << QStringList { QStringLiteral("qrc:/site/about.html") }
        << QStringList { QStringLiteral("qrc:/site/") };
    // The page under public also lies under www, so both wildcards go, but each file is added
    // once. No file lies under api, so its wildcard stays and it is not returned. The favicon in
    // public/a is not taken.
    QTest::newRow("folders below a server's root, one of them absent")
        << QStringList { QStringLiteral("qrc:/www/"), QStringLiteral("qrc:/www/public/"),
               QStringLiteral("qrc:/www/api/") }
        << QStringList { QStringLiteral(":/www/public/index.html"),
               QStringLiteral(":/www/public/favicon.ico"),
               QStringLiteral(":/www/public/a/favicon.ico") }
        << QStringList { QStringLiteral("qrc:/www*"), QStringLiteral("qrc:/www/public*"),
               QStringLiteral("qrc:/www/api*") }
        << QStringList { QStringLiteral("qrc:/www/api*"),
               QStringLiteral("qrc:/www/public/index.html"),
               QStringLiteral("qrc:/www/public/favicon.ico") }
        << QStringList { QStringLiteral("qrc:/www/"), QStringLiteral("qrc:/www/public/") };
}

void ServedPagesTest::pagesReplaceTheWildcardOfTheirFolder()
{
    QFETCH(QStringList, served);
    QFETCH(QStringList, files);
    QFETCH(QStringList, globs);
    QFETCH(QStringList, used);
    QFETCH(QStringList, serving);
    // This call has to come before the comparison of globs, which it changes in place.
    QCOMPARE(ServePages(served, files, globs), serving);
    QCOMPARE(globs, used);
}

void ServedPagesTest::servedTextsResolveAsTheServerAnswers_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("referrer");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QStringList>("bases");
    QTest::addColumn<bool>("fromPage");
    const QStringList www { QStringLiteral("qrc:/www/") };
    const QByteArray page = "<!DOCTYPE html>\n<html><body></body></html>\n";
    QTest::newRow("a page asks the server's root for a root-relative URL")
        << www << QStringLiteral("qrc:/www/sub/page.html") << page << QStringLiteral("/css/a.css")
        << QStringLiteral("qrc:/www/css/a.css") << QStringList() << false;
    QTest::newRow("a URL of another host is left alone")
        << www << QStringLiteral("qrc:/www/page.html") << page
        << QStringLiteral("//cdn.example/a.js") << QStringLiteral("//cdn.example/a.js")
        << QStringList() << false;
    // The text is a fragment, but its referrer is outside www, so it gets no base and its value
    // stays as written.
    QTest::newRow("a page that no folder serves")
        << www << QStringLiteral("qrc:/help/page.html") << QByteArray("<div>")
        << QStringLiteral("/a.css") << QStringLiteral("/a.css") << QStringList() << false;
    // The value itself is unchanged; the base moves it. Against qrc:/www/index.html, images/x.png
    // becomes qrc:/www/images/x.png, where the referrer would give qrc:/www/views/images/x.png.
    QTest::newRow("a fragment resolves against the top of its folder")
        << www << QStringLiteral("qrc:/www/views/about.html")
        << QByteArray("<div>\n<img src=x>\n</div>") << QStringLiteral("images/x.png")
        << QStringLiteral("images/x.png") << QStringList { QStringLiteral("qrc:/www/index.html") }
        << true;
    QTest::newRow("a page behind a byte order mark and a comment is no fragment")
        << www << QStringLiteral("qrc:/www/views/about.html")
        << QByteArray("\xEF\xBB\xBF<!-- licence -->\n<html><body></body></html>")
        << QStringLiteral("x.png") << QStringLiteral("x.png") << QStringList() << false;
    // The referrer is under both www and private, and the deeper folder decides: /login becomes
    // qrc:/www/private/login. The sibling public adds its own top and the script's path within it,
    // scripts/a.js, as further bases.
    QTest::newRow("a script, and the folder that serves the same URLs")
        << QStringList { QStringLiteral("qrc:/www/"), QStringLiteral("qrc:/www/private/"),
               QStringLiteral("qrc:/www/public/") }
        << QStringLiteral("qrc:/www/private/scripts/a.js") << QByteArray("f('views/a.html');")
        << QStringLiteral("/login") << QStringLiteral("qrc:/www/private/login")
        << QStringList { QStringLiteral("qrc:/www/private/index.html"),
               QStringLiteral("qrc:/www/public/index.html"),
               QStringLiteral("qrc:/www/public/scripts/a.js") }
        << true;
}

void ServedPagesTest::servedTextsResolveAsTheServerAnswers()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, referrer);
    QFETCH(QByteArray, text);
    QFETCH(QString, value);
    QFETCH(QString, asked);
    QFETCH(QStringList, bases);
    QFETCH(bool, fromPage);
    QCOMPARE(ServedValue(folders, referrer, value), asked);
    ServedBases served(folders);
    QCOMPARE(served.Of(referrer, [&] { return text; }), bases);
    // FromPage gets only the referrer, so it must follow Of on the same object: the two rows for
    // views/about.html differ in their text alone, yet expect different answers.
    QCOMPARE(served.FromPage(referrer), fromPage);
}

QTEST_GUILESS_MAIN(ServedPagesTest)

#include "tst_servedpages.moc"
