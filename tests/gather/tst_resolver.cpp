// The resolver's URLs against Qt's own reading of them, on paths built from plain and awkward
// segments alike: whichever way the resolver takes, QUrl's answer is the one to give.

#include "gather/catalog.h"
#include "gather/resolver.h"
#include "model/resourceurl.h"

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

} // namespace

class ResolverTest : public QObject {
    Q_OBJECT

private slots:
    void canonicalIsWhatQtMakesOfTheUrl();
    void relativePathsResolveAsQtResolvesThem_data();
    void relativePathsResolveAsQtResolvesThem();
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

QTEST_GUILESS_MAIN(ResolverTest)
#include "tst_resolver.moc"
