#include "cli/config.h"

#include "util/files.h"
#include "util/pathvalue.h"
#include "util/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <utility>

namespace Orvanta::Tessary::Tool {

namespace {

// The text of a config and where it is, for errors that point at a line.
struct Source {
    QString fileName;
    QByteArray text;
    QDir folder;

    QString At(qsizetype offset) const
    {
        const TextPosition at = PositionOf(text, offset);
        return QStringLiteral("%1:%2:%3").arg(fileName).arg(at.line).arg(at.column);
    }

    // Where a key is written: the first place, after @p from, that the quoted key is followed by
    // a colon.
    qsizetype KeyOffset(const QString& key, qsizetype from = 0) const
    {
        const QByteArray quoted = '"' + key.toUtf8() + '"';
        for (qsizetype at = text.indexOf(quoted, from); at >= 0;
             at = text.indexOf(quoted, at + 1)) {
            qsizetype next = at + quoted.size();
            while (next < text.size() && QChar::isSpace(uchar(text.at(next))))
                ++next;
            if (next < text.size() && text.at(next) == ':')
                return at;
        }
        return 0;
    }

    QString Error(
        const QString& key, const QString& message, const QString& parent = QString()) const
    {
        const qsizetype parentOffset = parent.isEmpty() ? 0 : KeyOffset(parent);
        return QStringLiteral("%1: %2").arg(At(KeyOffset(key, parentOffset)), message);
    }

    QString Path(const QString& path) const
    {
        return path.isEmpty() ? path : QDir::cleanPath(folder.absoluteFilePath(path));
    }
};

const QStringList topKeys { QStringLiteral("$schema"), QStringLiteral("rcc"), QStringLiteral("qrc"),
    QStringLiteral("dir"), QStringLiteral("root"), QStringLiteral("roots"),
    QStringLiteral("importPaths"), QStringLiteral("used"), QStringLiteral("external"),
    QStringLiteral("scan"), QStringLiteral("ignore"), QStringLiteral("budgets"),
    QStringLiteral("baseline"), QStringLiteral("project"), QStringLiteral("buildDir") };
const QStringList budgetKeys { QStringLiteral("maxBytes"), QStringLiteral("maxBundleBytes"),
    QStringLiteral("maxFileBytes") };

bool Strings(const Source& source, const QJsonObject& object, const QString& key,
    QStringList& strings, QString& error, const QString& parent = QString())
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    bool ok = value.isArray();
    for (const QJsonValue& item : value.toArray()) {
        ok = ok && item.isString();
        strings.append(item.toString());
    }
    if (!ok)
        error = source.Error(
            key, QStringLiteral("'%1' must be an array of strings").arg(key), parent);
    return ok;
}

bool String(const Source& source, const QJsonObject& object, const QString& key, QString& string,
    QString& error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isString()) {
        error = source.Error(key, QStringLiteral("'%1' must be a string").arg(key));
        return false;
    }
    string = value.toString();
    return true;
}

bool UnknownKeys(const Source& source, const QJsonObject& object, const QStringList& known,
    const QString& parent, QString& error)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (known.contains(it.key()))
            continue;
        error = source.Error(it.key(),
            QStringLiteral("unknown key '%1'; known keys are %2")
                .arg(it.key(), known.join(QStringLiteral(", "))),
            parent);
        return false;
    }
    return true;
}

// A size as the command line gives it, or a plain number of bytes.
bool Bytes(const Source& source, const QJsonObject& object, const QString& key, qint64& bytes,
    QString& error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    const QString text
        = value.isDouble() ? QString::number(qint64(value.toDouble())) : value.toString();
    if ((!value.isDouble() && !value.isString()) || !ParseBytes(text, bytes)) {
        error = source.Error(key,
            QStringLiteral("'%1' must be a number of bytes, such as 512KiB").arg(key),
            QStringLiteral("budgets"));
        return false;
    }
    return true;
}

// What a config holds, read whole before any of it is used.
struct Config {
    QStringList rcc, qrc, dir, roots, importPaths, used, external, scan, project, buildDir;
    QString root, baseline;
    CheckSettings checks;
};

bool ReadBudgets(const Source& source, const QJsonValue& value, Config& config, QString& error)
{
    if (value.isUndefined())
        return true;
    if (!value.isObject()) {
        error = source.Error(
            QStringLiteral("budgets"), QStringLiteral("'budgets' must be an object"));
        return false;
    }
    const QJsonObject budgets = value.toObject();
    QStringList files;
    if (!UnknownKeys(source, budgets, budgetKeys, QStringLiteral("budgets"), error)
        || !Bytes(source, budgets, QStringLiteral("maxBytes"), config.checks.maxBytes, error)
        || !Bytes(
            source, budgets, QStringLiteral("maxBundleBytes"), config.checks.maxBundleBytes, error)
        || !Strings(source, budgets, QStringLiteral("maxFileBytes"), files, error,
            QStringLiteral("budgets")))
        return false;
    for (const QString& file : std::as_const(files)) {
        const qsizetype colon = file.indexOf(QLatin1Char(':'));
        FileBudget budget { 0, colon < 0 ? QString() : file.mid(colon + 1) };
        if (!ParseBytes(file.left(colon), budget.bytes)) {
            error = source.Error(QStringLiteral("maxFileBytes"),
                QStringLiteral("invalid budget '%1'; give N[:GLOB], such as 100KiB:*.png")
                    .arg(file),
                QStringLiteral("budgets"));
            return false;
        }
        config.checks.fileBudgets.append(budget);
    }
    return true;
}

bool ReadIgnores(const Source& source, const QJsonValue& value, Config& config, QString& error)
{
    if (value.isUndefined())
        return true;
    if (!value.isObject()) {
        error = source.Error(QStringLiteral("ignore"),
            QStringLiteral("'ignore' must be an object of finding kinds to arrays of wildcards"));
        return false;
    }
    const QJsonObject kinds = value.toObject();
    for (auto it = kinds.constBegin(); it != kinds.constEnd(); ++it) {
        QStringList globs;
        if (!Strings(source, kinds, it.key(), globs, error, QStringLiteral("ignore")))
            return false;
        for (const QString& glob : std::as_const(globs)) {
            IgnoreRule rule;
            QString reason;
            if (!ParseIgnoreRule(it.key() + QLatin1Char(':') + glob, rule, reason)) {
                error = source.Error(it.key(), reason, QStringLiteral("ignore"));
                return false;
            }
            config.checks.ignores.append(rule);
        }
    }
    return true;
}

bool Read(const Source& source, const QJsonObject& object, Config& config, QString& error)
{
    const std::pair<const char*, QStringList*> lists[]
        = { { "rcc", &config.rcc }, { "qrc", &config.qrc }, { "dir", &config.dir },
              { "roots", &config.roots }, { "importPaths", &config.importPaths },
              { "used", &config.used }, { "external", &config.external }, { "scan", &config.scan },
              { "project", &config.project }, { "buildDir", &config.buildDir } };
    if (!UnknownKeys(source, object, topKeys, QString(), error))
        return false;
    for (const auto& [key, list] : lists) {
        if (!Strings(source, object, QLatin1String(key), *list, error))
            return false;
    }
    return String(source, object, QStringLiteral("root"), config.root, error)
        && String(source, object, QStringLiteral("baseline"), config.baseline, error)
        && ReadBudgets(source, object.value(QStringLiteral("budgets")), config, error)
        && ReadIgnores(source, object.value(QStringLiteral("ignore")), config, error);
}

QStringList Paths(const Source& source, const QStringList& paths)
{
    QStringList resolved;
    for (const QString& path : paths)
        resolved.append(source.Path(path));
    return resolved;
}

// FOLDER=PREFIX keeps its prefix; only the folder is relative to the config.
QStringList Folders(const Source& source, const QStringList& folders)
{
    QStringList resolved;
    for (const QString& folder : folders) {
        const PathValue split = SplitPathValue(folder, source.folder);
        resolved.append(split.hasValue ? source.Path(split.path) + QLatin1Char('=') + split.value
                                       : source.Path(folder));
    }
    return resolved;
}

// A root or an import path that is a file or folder on disk is relative to the config; resources
// stay as they are.
QStringList Locations(const Source& source, const QStringList& locations)
{
    QStringList resolved;
    for (const QString& location : locations)
        resolved.append(location.contains(QLatin1Char(':')) ? location : source.Path(location));
    return resolved;
}

ConfigSettings Resolved(const Source& source, const Config& config)
{
    ConfigSettings settings;
    settings.rccFiles = Folders(source, config.rcc);
    settings.qrcFiles = Paths(source, config.qrc);
    settings.dirs = Folders(source, config.dir);
    settings.confinementFolder = source.Path(config.root);
    // A project named here is discovered on every run, so that the code's references stay live.
    settings.projects = Paths(source, config.project);
    settings.buildDirs = Paths(source, config.buildDir);
    settings.roots = Locations(source, config.roots);
    settings.importPaths = Locations(source, config.importPaths);
    settings.usedGlobs = config.used;
    settings.externals = config.external;
    settings.scanGlobs = config.scan;
    settings.checks = config.checks;
    settings.checks.baselineFile = source.Path(config.baseline);
    return settings;
}

} // namespace

QString FindConfig(const QString& given)
{
    if (!given.isEmpty())
        return given;
    for (QDir folder = QDir::current();;) {
        const QString candidate = folder.filePath(ConfigFileName());
        if (QFileInfo(candidate).isFile())
            return candidate;
        if (!folder.cdUp())
            return QString();
    }
}

bool ReadConfig(const QString& given, ConfigSettings& config, QString& error)
{
    const QString fileName = FindConfig(given);
    if (fileName.isEmpty())
        return true;
    QByteArray bytes;
    QJsonObject object;
    JsonFileError fault;
    const bool read = ReadJsonObject(fileName, object, fault, &bytes);
    if (!read && fault.kind == JsonFileError::Kind::Unreadable) {
        error = QStringLiteral("cannot read config '%1': %2").arg(fileName, fault.reason);
        return false;
    }
    const Source source { QDir::current().relativeFilePath(fileName), bytes,
        QFileInfo(fileName).absoluteDir() };
    if (!read) {
        error = fault.kind == JsonFileError::Kind::NotJson
            ? QStringLiteral("%1: %2").arg(source.At(fault.offset), fault.reason)
            : QStringLiteral("%1: a config is a JSON object").arg(source.At(0));
        return false;
    }
    Config parsed;
    if (!Read(source, object, parsed, error))
        return false;
    config = Resolved(source, parsed);
    return true;
}

} // namespace Orvanta::Tessary::Tool
