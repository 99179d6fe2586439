#ifndef TESSARY_TOOL_EXTRACTOR_H
#define TESSARY_TOOL_EXTRACTOR_H

// The resources written out into a folder for --extract. It writes no report; the formats are
// output/writers.h's.

#include <tessary/interfaces.h>

#include <QSet>
#include <QStringList>

namespace Orvanta::Tessary::Tool {

/**
 * Writes stored resources into a folder under their resource paths: "qrc:/a/b.qml" and ":/a/b.qml"
 * both become FOLDER/a/b.qml. Nothing is ever written outside the folder: a path with ".."
 * segments, an absolute disk path, or one that goes through a link leading out is refused.
 */
class Extractor {
public:
    Extractor(const QString& folder, bool force);

    /** Writes every name of @p storage; false when any was refused or could not be written. */
    bool ExtractAll(const IStorage& storage);

    int written = 0;
    int kept = 0;
    int refused = 0;
    int failed = 0; // files that could not be written, or the folder when it cannot be made
    qint64 bytes = 0;
    QStringList said; // what it did to each file, in order, for the diagnostics to print

private:
    bool Extract(const QString& name, const QByteArray& bytes);
    QString TargetFor(const QString& name, QString& reason) const;
    bool Inside(const QString& canonicalPath) const;
    void Refuse(const QString& name, const QString& reason);
    void Say(const QString& name, const QString& reason);

    QString folder;
    QString base;
    bool force;
    QSet<QString> targets;
};

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_EXTRACTOR_H
