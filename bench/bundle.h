#ifndef TESSARY_BENCH_BUNDLE_H
#define TESSARY_BENCH_BUNDLE_H

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/**
 * A generated bundle, compiled with rcc.
 *
 * Dense: QML-like resources of about 4 KB each. Resource i refers to 2i+1 and 2i+2, so that the
 * first reaches them all, to one chosen at random, and to one that does not exist; the rest of the
 * text has plenty of quotes that are no references, and qsTr( on every line.
 *
 * Realistic: as an application's bundle is. A mix of QML of 0.5 to 24 KB, scripts, JSON and
 * images (bytes that are not UTF-8); each text refers to a few resources after it, so that the
 * first reaches them all, and about one resource in 20 refers to one that does not exist.
 */
class GeneratedBundle {
public:
    enum class Kind { Dense, Realistic };

    GeneratedBundle(const QString& name, int count, bool compressed, Kind kind = Kind::Dense);

    /**
     * Registers the bundle while it lives, so that each measurement sees only its own bundle
     * beside Qt's.
     */
    class Registration {
    public:
        explicit Registration(const GeneratedBundle& bundle);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        const GeneratedBundle& bundle;
    };

    QString root; // "qrc:/NAME/f0.qml"
    QStringList fileNames; // ":/NAME/fI.qml" (or .js, .json, .png), for every resource
    qint64 bytes = 0; // the sum of the resources' sizes
    int missing = 0; // the realistic bundle's references to resources that do not exist
    QString rccFile;

private:
    QTemporaryDir dir;
};

#endif // TESSARY_BENCH_BUNDLE_H
