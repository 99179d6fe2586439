#ifndef TESSARY_TESTS_TOOL_TOOLRUN_H
#define TESSARY_TESTS_TOOL_TOOLRUN_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

// What one run of the tool gave. The status stays -1 when it crashed or did not end.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

// Writes @p bytes to @p path, making its folders first.
inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The non-empty lines of the tool's output.
inline QStringList OutputLines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The first column of --format list: the resources reached, sorted.
inline QStringList ReachedResources(const QString& list)
{
    QStringList paths;
    for (const QString& line : OutputLines(list))
        paths.append(line.section(QLatin1Char('\t'), 0, 0));
    paths.sort();
    return paths;
}

// The tool built beside the tests, run to its end from @p folder (the test's own when empty).
inline Result RunTessary(const QStringList& arguments, const QString& folder = QString(),
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSARY_TOOL), arguments);
    Result result;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Debian's own Python with its packaged JSON Schema validator, which CI installs.
inline bool CanValidateJson()
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"), QStringLiteral("import jsonschema") });
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit
        && probe.exitCode() == 0;
}

// Whether the JSON file @p document follows the JSON Schema in the file @p schema; @p errors gets
// what the validator said when it does not.
inline bool FollowsSchema(const QString& schema, const QString& document, QByteArray& errors)
{
    QProcess validate;
    validate.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import json, sys, jsonschema\n"
                           "schema = json.load(open(sys.argv[1]))\n"
                           "jsonschema.validators.validator_for(schema)(schema)"
                           ".validate(json.load(open(sys.argv[2])))"),
            schema, document });
    if (!validate.waitForFinished(60000)) {
        errors = "the validator did not finish";
        return false;
    }
    errors = validate.readAllStandardError();
    return validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0;
}

#endif // TESSARY_TESTS_TOOL_TOOLRUN_H
