#include "cmakeoracle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace CMakeOracle {

QByteArray Prologue()
{
    return QByteArrayLiteral("cmake_minimum_required(VERSION 3.20)\n");
}

TableScript Row(
    const char* tag, const char* script, const Files& more, const Environment& environment)
{
    Files files { { QStringLiteral("script.cmake"), Prologue() + script } };
    files += more;
    return { QString::fromUtf8(tag), files, environment };
}

QPair<QString, QByteArray> File(const char* name, const char* text)
{
    return { QString::fromUtf8(name), QByteArray(text) };
}

QString Program()
{
    return QStandardPaths::findExecutable(QStringLiteral("cmake"));
}

bool Write(const QString& folder, const Files& files)
{
    for (const auto& file : files) {
        const QString path = folder + QLatin1Char('/') + file.first;
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size())
            return false;
    }
    return true;
}

void Start(QProcess& process, const QString& program, const QString& folder, const QString& script,
    const Environment& extra)
{
    // Only what a script may read: $ENV{HOME} must be the evaluator's own, which runs in this
    // process; the rest is fixed so that nothing of the machine's steers cmake.
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment environment;
    for (const QString& name : { QStringLiteral("HOME"), QStringLiteral("PATH") }) {
        if (own.contains(name))
            environment.insert(name, own.value(name));
    }
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        environment.insert(it.key(), it.value());
    // Messages of no mode go to stderr and STATUS ones to stdout; cmake flushes each, so one
    // channel keeps their order.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, { QStringLiteral("-P"), script });
}

Printed Collect(QProcess& process)
{
    Printed printed;
    printed.finished = process.waitForFinished(60000);
    if (!printed.finished) {
        process.kill();
        process.waitForFinished();
    }
    printed.failed = process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0;
    QString output = QString::fromUtf8(process.readAll());
    if (output.endsWith(QLatin1Char('\n')))
        output.chop(1);
    const QStringList lines = output.isEmpty() ? QStringList() : output.split(QLatin1Char('\n'));
    // A message's text may hold line breaks, so what cmake printed is only ever lines; a
    // diagnostic is the one thing that starts so, and everything after it belongs to it.
    int first = 0;
    while (first < lines.size() && !lines.at(first).startsWith(QLatin1String("CMake Error"))
        && !lines.at(first).startsWith(QLatin1String("CMake Warning"))
        && !lines.at(first).startsWith(QLatin1String("CMake Deprecation Warning")))
        ++first;
    printed.lines = lines.mid(0, first);
    printed.diagnostic = lines.mid(first);
    return printed;
}

QStringList Lines(const QStringList& messages)
{
    if (messages.isEmpty())
        return {};
    return messages.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
}

QString Describe(const Files& files, const QStringList& cmake, const QStringList& evaluator)
{
    QString text;
    for (const auto& file : files) {
        text += QStringLiteral("=== %1\n").arg(file.first);
        text += QString::fromUtf8(file.second);
        if (!file.second.endsWith('\n'))
            text += QLatin1Char('\n');
    }
    const auto block = [&](const QString& title, const QStringList& lines) {
        text += QStringLiteral("=== %1 (%2 lines)\n").arg(title).arg(lines.size());
        for (const QString& line : lines)
            text += QStringLiteral("|%1\n").arg(line);
    };
    block(QStringLiteral("cmake -P"), cmake);
    block(QStringLiteral("evaluator"), evaluator);
    int same = 0;
    while (same < cmake.size() && same < evaluator.size() && cmake.at(same) == evaluator.at(same))
        ++same;
    if (same < cmake.size() || same < evaluator.size())
        text += QStringLiteral("=== the first line that differs is line %1\n").arg(same + 1);
    return text;
}

} // namespace CMakeOracle
