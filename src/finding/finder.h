#ifndef TESSARY_FINDER_H
#define TESSARY_FINDER_H

// This header is not installed.

#include <tessary/interfaces.h>

#include <QMap>

namespace Orvanta::Tessary {

class Finder : public IFinder {
public:
    QStringList Find(const QString& text) const override;

    /**
     * Find() on the text of @p bytes, with the same strings in the same order. With the default
     * patterns alone, well-formed bytes are searched as they are and only each match is decoded.
     */
    QStringList FindInUtf8(const QByteArray& bytes) const;

    /** What a resource's bytes say: UTF-8 up to the first zero byte. */
    static QString TextOf(const QByteArray& bytes);

    void AddPattern(const QString& pattern, bool greedy);

    /** A "qrc:/" URL between double quotes; group 1 is the URL. */
    static QLatin1String DoubleQuotedPattern();
    /** A "qrc:/" URL between single quotes; group 1 is the URL. */
    static QLatin1String SingleQuotedPattern();

private:
    QMap<QString, bool> patterns;
    bool defaultPatternsOnly = false;
};

} // namespace Orvanta::Tessary

#endif // TESSARY_FINDER_H
