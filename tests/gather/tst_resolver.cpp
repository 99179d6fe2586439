// The resolver's URLs against Qt's own reading of them, on paths built from plain and awkward
// segments alike: whichever way the resolver takes, QUrl's answer is the one to give.

#include "gather/catalog.h"
#include "gather/resolver.h"
#include "model/resourceurl.h"

#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

using namespace Orvanta::Tessary::Tool;

namespace {

// Plain ones, and ones that parsing changes or that may not be taken as they stand.
const char* const segments[] = { "a", "B.png", "x@2x.png", "-_~+", "a.", ".a", "...", ".", "..", "",
    "a b", "%41", "q?x", "f#y", "c:d", "\xc3\xa9" };

// Every path of one to three of the segments above, '/' between them.
QStringList Paths()
{
    QStringList paths;
    for (const char* first : segments) {
        paths.append(QString::fromUtf8(first));
        for (const char* second : segments) {
            paths.append(QString::fromUtf8(first) + QLatin1Char('/') + QString::fromUtf8(second));
            for (const char* third : { "a", "..", "", "b.qml" })
                paths.append(QString::fromUtf8(first) + QLatin1Char('/') + QString::fromUtf8(second)
                    + QLatin1Char('/') + QLatin1String(third));
        }
    }
    return paths;
}

// What QML makes of a qrc: URL: the path that resolving it against the root leaves.
QString QtCanonical(const QString& url)
{
    const QString path
        = QUrl(QStringLiteral("qrc:/")).resolved(QUrl(url, QUrl::TolerantMode)).path();
    return QStringLiteral("qrc:")
        + (path.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + path;
}

// A bundle of folders within folders, each with the same few names and some of its own, so that
// the ends of the URLs repeat across folders and the beginnings across names.
QStringList NestedFiles()
{
    QStringList files;
    const char* const names[] = { "icon0.png", "icon1.png", "icon1@2x.png", "Main.qml", "qmldir",
        "a.b.c", "x", "caf\xc3\xa9.png", "ab", "b" };
    for (const char* top : { "a", "b", "icons", "z" }) {
        for (const char* middle : { "", "b/", "ba/", "deep/er/" }) {
            for (const char* name : names)
                files.append(
                    QStringLiteral(":/%1/%2%3")
                        .arg(QLatin1String(top), QLatin1String(middle), QString::fromUtf8(name)));
            for (int i = 0; i < 20; ++i)
                files.append(QStringLiteral(":/%1/%2item%3.png")
                                 .arg(QLatin1String(top), QLatin1String(middle))
                                 .arg(i));
        }
    }
    files.append(QStringLiteral(":/.png"));
    files.append(QStringLiteral(":/png"));
    return files;
}

// What a scan of the whole catalog with a regular expression matches: '*' is any text, '/' too.
QStringList Scanned(const QStringList& urls, const QString& pattern)
{
    QStringList parts = pattern.split(QLatin1Char('*'));
    for (QString& part : parts)
        part = QRegularExpression::escape(part);
    const QRegularExpression glob(
        QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList matched;
    for (const QString& url : urls) {
        if (glob.match(url).hasMatch())
            matched.append(url);
    }
    return matched;
}

} // namespace

class ResolverTest : public QObject {
    Q_OBJECT

private slots:
    void canonicalIsWhatQtMakesOfTheUrl();
    void relativePathsResolveAsQtResolvesThem_data();
    void relativePathsResolveAsQtResolvesThem();
    void computedPatternsMatchWhatAScanMatches_data();
    void computedPatternsMatchWhatAScanMatches();
};

void ResolverTest::canonicalIsWhatQtMakesOfTheUrl()
{
    int unchanged = 0;
    for (const QString& path : Paths()) {
        const QString url = QStringLiteral("qrc:/") + path;
        const QUrl parsed(url, QUrl::TolerantMode);
        if (!parsed.isValid() || !parsed.host().isEmpty())
            continue;
        QCOMPARE(Canonical(url), QtCanonical(url));
        unchanged += Canonical(url) == url;
    }
    // Both kinds were met: those given back as they are, and those that parsing changes.
    QVERIFY(unchanged > 100);
    QVERIFY(QtCanonical(QStringLiteral("qrc:/a/../b")) != QStringLiteral("qrc:/a/../b"));
}

void ResolverTest::relativePathsResolveAsQtResolvesThem_data()
{
    QTest::addColumn<QString>("referrer");
    QTest::newRow("at the root") << QStringLiteral("qrc:/main.qml");
    QTest::newRow("in a folder") << QStringLiteral("qrc:/app/views/Page.qml");
    QTest::newRow("not canonical itself") << QStringLiteral("qrc:/app/./views/../Page.qml");
}

void ResolverTest::relativePathsResolveAsQtResolvesThem()
{
    QFETCH(QString, referrer);
    const Catalog catalog({ QStringLiteral(":/app/a"), QStringLiteral(":/B.png") });
    const Resolver resolver(catalog, {}, {});
    const QUrl base(referrer);
    for (const QString& value : Paths()) {
        const QUrl reference(value, QUrl::TolerantMode);
        if (!reference.isValid() || !reference.scheme().isEmpty())
            continue;
        const QUrl resolved = base.resolved(reference);
        const Resolution resolution = resolver.ResolveUrl(referrer, value, true);
        // "//host/x" names a host, which a qrc: URL cannot have.
        if (!resolved.host().isEmpty()) {
            QCOMPARE(resolution.outcome, Outcome::Invalid);
            continue;
        }
        if (resolution.outcome == Outcome::Found) {
            QVERIFY(catalog.Contains(resolution.target) || catalog.IsFolder(resolution.target));
            continue;
        }
        QCOMPARE(resolution.target, QStringLiteral("qrc:") + resolved.path());
        QCOMPARE(resolution.outcome, Outcome::Missing);
    }
}

void ResolverTest::computedPatternsMatchWhatAScanMatches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("resolved");
    const QString anywhere; // a pattern that begins with '*' stays as it is
    QTest::newRow("any folder, by extension") << QStringLiteral("*.png") << anywhere;
    QTest::newRow("any folder, by name") << QStringLiteral("*/icon1.png") << anywhere;
    QTest::newRow("an ending that is a whole name") << QStringLiteral("*b") << anywhere;
    QTest::newRow("an ending longer than some URLs")
        << QStringLiteral("*/deep/er/icon1@2x.png") << anywhere;
    QTest::newRow("no extension") << QStringLiteral("*qmldir") << anywhere;
    QTest::newRow("parts within") << QStringLiteral("*/b*/*.png") << anywhere;
    QTest::newRow("a dot alone") << QStringLiteral("*.") << anywhere;
    QTest::newRow("beyond ASCII") << QString::fromUtf8("*\xc3\xa9.png") << anywhere;
    QTest::newRow("matching nothing") << QStringLiteral("*.svg") << anywhere;
    QTest::newRow("everything") << QStringLiteral("*") << anywhere;
    QTest::newRow("from the root") << QStringLiteral("qrc:/*.png") << QStringLiteral("qrc:/*.png");
    QTest::newRow("beside the referrer")
        << QStringLiteral("icon*.png") << QStringLiteral("qrc:/a/b/icon*.png");
    QTest::newRow("two parts made at run time")
        << QStringLiteral("*/item1*.png") << QStringLiteral("*/item1*.png");
    QTest::newRow("a folder made at run time")
        << QStringLiteral("../*/Main.qml") << QStringLiteral("qrc:/a/*/Main.qml");
}

void ResolverTest::computedPatternsMatchWhatAScanMatches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, resolved);
    const Catalog catalog(NestedFiles());
    const QString referrer = QStringLiteral("qrc:/a/b/Page.qml");
    const QString expected = resolved.isEmpty() ? pattern : resolved;
    const QStringList scanned = Scanned(catalog.Urls(), expected);
    // Once as the first pattern, and once after another has had the catalog sorted by its ends.
    const Resolver first(catalog, {}, {});
    const Resolver later(catalog, {}, {});
    QString unused;
    QVERIFY(later.Match(referrer, QStringLiteral("*.none"), unused).isEmpty());
    for (const Resolver* resolver : { &first, &later }) {
        QString target;
        QCOMPARE(resolver->Match(referrer, pattern, target), scanned);
        QCOMPARE(target, expected);
    }
}

QTEST_GUILESS_MAIN(ResolverTest)
#include "tst_resolver.moc"
