#ifndef TESSARY_BENCH_BUNDLE_H
#define TESSARY_BENCH_BUNDLE_H

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/**
 * A generated bundle of QML-like resources of about 4 KB each, compiled with rcc.
 * Resource i refers to 2i+1 and 2i+2, so that the first reaches them all, to one chosen at random,
 * and to one that does not exist; the rest of the text has plenty of quotes that are no references.
 */
class GeneratedBundle {
public:
    GeneratedBundle(const QString& name, int count, bool compressed);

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
    QStringList fileNames; // ":/NAME/fI.qml", for every resource
    qint64 bytes = 0; // the sum of the resources' sizes
    QString rccFile;

private:
    QTemporaryDir dir;
};

#endif // TESSARY_BENCH_BUNDLE_H
