#ifndef TESSARY_FINDER_H
#define TESSARY_FINDER_H

// This header is not installed.

#include <tessary/interfaces.h>

#include <QMap>

namespace Orvanta::Tessary {

class Finder : public IFinder {
public:
    QStringList Find(const QString& text) const override;

    void AddPattern(const QString& pattern, bool greedy);

    /** A "qrc:/" URL between double quotes; group 1 is the URL. */
    static QLatin1String DoubleQuotedPattern();
    /** A "qrc:/" URL between single quotes; group 1 is the URL. */
    static QLatin1String SingleQuotedPattern();

private:
    QMap<QString, bool> patterns;
};

} // namespace Orvanta::Tessary

#endif // TESSARY_FINDER_H
