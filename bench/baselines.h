#ifndef TESSARY_BENCH_BASELINES_H
#define TESSARY_BENCH_BASELINES_H

// BASELINES. These are not Tessary: they are what the library is measured against.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Baseline {

/**
 * The floor: the work any gatherer handing text to a finder must do. Reads every file with
 * QFile::readAll, keeps the bytes, and decodes each into a QString. Answers the bytes read.
 */
qint64 ReadAndDecode(const QStringList& fileNames, QVector<QByteArray>& kept);

/**
 * The floor of a gather that keeps every file of an application: reads each with QFile::readAll
 * and keeps the bytes, decoding none, since most of them are images. Answers the bytes read.
 */
qint64 ReadAndKeep(const QStringList& fileNames, QVector<QByteArray>& kept);

/**
 * The floor that the library cannot go below: reads each resource through QResource, as the
 * library does for ":/" names, decompressing what rcc compressed, and keeps a copy of its bytes
 * that outlives the bundle. Answers the bytes read.
 */
qint64 ReadResourcesAndKeep(const QStringList& fileNames, QVector<QByteArray>& kept);

/**
 * The peer: a breadth-first gather as a Qt developer would write it by hand, with
 * QRegularExpression and the lazy patterns equivalent to the library's defaults.
 */
QHash<QString, QByteArray> GatherWithQRegularExpression(const QString& root);

/** The QRegExp search that the default finder stands for: each pattern compiled per call. */
QStringList FindWithQRegExp(const QString& text);

} // namespace Baseline

#endif // TESSARY_BENCH_BASELINES_H
