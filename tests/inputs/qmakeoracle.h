#ifndef TESSARY_TESTS_QMAKEORACLE_H
#define TESSARY_TESTS_QMAKEORACLE_H

// The real qmake run as the evaluator's oracle: found on the machine, run with "-E" in a build
// folder of its own with a fixed environment, and its listing of variables read back.

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace QmakeOracle {

/** The qmake of Qt @p major on this machine, or empty when there is none. */
inline QString FindQmake(int major)
{
    QStringList candidates;
    if (major == 5)
        candidates = QStringList { QStringLiteral("/usr/lib/qt5/bin/qmake"),
            QStandardPaths::findExecutable(QStringLiteral("qmake-qt5")) };
    else
        candidates = QStringList { QStringLiteral("/usr/lib/qt6/bin/qmake"),
            QStandardPaths::findExecutable(QStringLiteral("qmake6")) };
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty() || !QFileInfo(candidate).isExecutable())
            continue;
        QProcess query;
        query.start(candidate, { QStringLiteral("-query"), QStringLiteral("QT_VERSION") });
        if (query.waitForFinished(30000)
            && QString::fromUtf8(query.readAllStandardOutput())
                   .startsWith(QString::number(major) + QLatin1Char('.')))
            return candidate;
    }
    return QString();
}

/** The values of one "NAME = ..." line of qmake -E, its quotes and escapes undone. */
inline QStringList ParseValues(const QString& listed)
{
    QStringList values;
    QString value;
    bool inValue = false;
    bool quoted = false;
    for (int i = 0; i < listed.size(); ++i) {
        const QChar c = listed.at(i);
        if (!quoted && c == QLatin1Char(' ')) {
            if (inValue)
                values.append(value);
            value.clear();
            inValue = false;
        } else if (c == QLatin1Char('\\') && i + 1 < listed.size()) {
            const QChar next = listed.at(++i);
            value += next == QLatin1Char('n') ? QLatin1Char('\n')
                : next == QLatin1Char('t')    ? QLatin1Char('\t')
                : next == QLatin1Char('r')    ? QLatin1Char('\r')
                                              : next;
            inValue = true;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inValue = true;
        } else {
            value += c;
            inValue = true;
        }
    }
    if (inValue)
        values.append(value);
    return values;
}

struct Listing {
    bool ok = false;
    QString error; // what qmake said when it failed
    QHash<QString, QStringList> variables;
};

/** Runs @p qmake -E on @p proFile in @p buildFolder, with @p environment added to a fixed one. */
inline Listing RunQmake(const QString& qmake, const QString& proFile, const QString& buildFolder,
    const QHash<QString, QString>& environment = {})
{
    Listing listing;
    QDir().mkpath(buildFolder);
    QProcessEnvironment fixed;
    fixed.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    fixed.insert(QStringLiteral("HOME"), buildFolder);
    fixed.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        fixed.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(fixed);
    process.setWorkingDirectory(buildFolder);
    process.start(qmake, { QStringLiteral("-E"), proFile });
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        listing.error = QStringLiteral("qmake did not finish");
        return listing;
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    listing.error = QString::fromUtf8(process.readAllStandardError());
    listing.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    static const QRegularExpression line(QStringLiteral("^(\\S+) =(?: (.*))?$"));
    for (const QString& text : out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            listing.variables.insert(match.captured(1), ParseValues(match.captured(2)));
    }
    return listing;
}

/**
 * qmake's RESOURCES with the .qrc files that Qt's features make of "name.files" lists, in the
 * build folder, named back after their lists as the evaluator keeps them; sorted.
 */
inline QStringList WrittenResources(const QStringList& resources, const QString& buildFolder)
{
    QStringList written;
    const QString made = QDir::cleanPath(buildFolder) + QStringLiteral("/qmake_");
    for (const QString& resource : resources) {
        if (resource.startsWith(made) && resource.endsWith(QLatin1String(".qrc")))
            written.append(resource.mid(made.size()).chopped(4));
        else
            written.append(resource);
    }
    written.sort();
    return written;
}

/**
 * The evaluator's RESOURCES as qmake's features leave them, to hold against WrittenResources():
 * a list with "name.files" stays its name, and files named directly are all "qmake_immediate";
 * sorted.
 */
inline QStringList EvaluatedResources(const QHash<QString, QStringList>& variables)
{
    QStringList resources;
    bool immediate = false;
    for (const QString& resource : variables.value(QStringLiteral("RESOURCES"))) {
        if (resource.endsWith(QLatin1String(".qrc"))
            || variables.contains(resource + QStringLiteral(".files")))
            resources.append(resource);
        else
            immediate = true;
    }
    if (immediate)
        resources.append(QStringLiteral("qmake_immediate"));
    resources.sort();
    return resources;
}

} // namespace QmakeOracle

#endif // TESSARY_TESTS_QMAKEORACLE_H
