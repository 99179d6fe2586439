#ifndef TESSARY_BENCH_REALBUNDLES_H
#define TESSARY_BENCH_REALBUNDLES_H

#include <QString>
#include <QStringList>

#include <vector>

/** A compiled bundle from disk, and the files it holds. */
struct RealBundle {
    QString rccFile;
    QStringList fileNames; // ":/..." for every file
    QStringList urls; // "qrc:/..." for every file
};

/** Every .rcc in @p dir that Qt registers and that holds a file, in the order of their names. */
std::vector<RealBundle> ReadBundles(const QString& dir);

/**
 * Registers "bundles/gather", the library's gather from every file of every bundle, and the two
 * floors "bundles/floor-qresource" and "bundles/floor-qfile". Each bundle is registered by itself,
 * as an application registers its own; only the gather or the reading is timed.
 */
void RegisterRealBundles(const std::vector<RealBundle>& bundles);

#endif // TESSARY_BENCH_REALBUNDLES_H
