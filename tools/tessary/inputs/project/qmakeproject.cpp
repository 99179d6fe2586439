// qmake's .pro and .pri files: RESOURCES, the files of a resource group, and which sources and
// libraries each project's target has.

#include "inputs/project/discovery.h"

#include <QDir>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::Discover {

namespace {

// qmake's own variables that a path may begin with, and the project's own that were given one
// value; other variables are not followed.
QString ExpandQmake(const QString& value, const QString& folder, const QString& projectFolder,
    const QHash<QString, QString>& variables)
{
    static const QRegularExpression reference(
        QStringLiteral("\\$\\$(\\{)?([A-Za-z_][A-Za-z0-9_]*)(?(1)\\})"));
    if (!value.contains(QLatin1String("$$")))
        return value;
    QString expanded;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(value);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(2);
        QString replacement;
        if (name == QLatin1String("PWD") || name == QLatin1String("IN_PWD"))
            replacement = folder;
        else if (name == QLatin1String("_PRO_FILE_PWD_"))
            replacement = projectFolder;
        else if (variables.contains(name))
            replacement = variables.value(name);
        else
            continue;
        expanded += value.mid(last, match.capturedStart() - last) + replacement;
        last = match.capturedEnd();
    }
    return expanded + value.mid(last);
}

} // namespace

void Discovery::ReadQmake(const QString& file, int depth)
{
    const QString canonical = CanonicalOf(file);
    if (depth > maxIncludeDepth || qmakeRead.contains(canonical))
        return;
    QString text;
    if (!Inside(canonical, findings.insideRoots) || !ReadText(canonical, maxScriptBytes, text))
        return;
    qmakeRead.insert(canonical);
    findings.scripts.append(canonical);
    const QString folder = QFileInfo(canonical).absolutePath();
    if (depth == 0) {
        proFolder = folder;
        groups.clear();
        qmakeVariables.clear();
        owner = QStringLiteral("pro:") + canonical;
        ownerFolder = folder;
    }
    for (const QmakeStatement& statement : ParseQmake(text)) {
        const bool include
            = statement.op == QLatin1String("()") && statement.variable == QLatin1String("include");
        const bool adds
            = statement.op != QLatin1String("-=") && statement.op != QLatin1String("~=");
        const bool resources = statement.variable == QLatin1String("RESOURCES") && adds;
        const bool sourceList = adds
            && (statement.variable == QLatin1String("SOURCES")
                || statement.variable == QLatin1String("HEADERS")
                || statement.variable == QLatin1String("FORMS"));
        const bool libs = adds && statement.variable == QLatin1String("LIBS");
        // A group of files for RESOURCES: "name.files", "name.prefix" and "name.base".
        const qsizetype dot = statement.variable.lastIndexOf(QLatin1Char('.'));
        if (dot > 0 && statement.op != QLatin1String("()")) {
            QmakeGroup& group = groups[statement.variable.left(dot)];
            const QString field = statement.variable.mid(dot + 1);
            if (field == QLatin1String("files")) {
                if (statement.op == QLatin1String("="))
                    group.files.clear();
                for (const ScriptWord& word : statement.values)
                    group.files.append({ ExpandQmake(word.text, folder, proFolder, qmakeVariables),
                        word.line, word.column, word.quoted, QString(), false });
                group.script = canonical;
            } else if (field == QLatin1String("prefix") && !statement.values.isEmpty()) {
                group.prefix = statement.values.constFirst().text;
            } else if (field == QLatin1String("base") && !statement.values.isEmpty()) {
                group.base = ExpandQmake(
                    statement.values.constFirst().text, folder, proFolder, qmakeVariables);
            }
            continue;
        }
        if (statement.op == QLatin1String("=") && statement.values.size() == 1 && dot < 0) {
            const QString value = ExpandQmake(
                statement.values.constFirst().text, folder, proFolder, qmakeVariables);
            if (value.size() <= maxExpandedChars)
                qmakeVariables.insert(statement.variable, value);
        }
        for (const ScriptWord& word : statement.values) {
            const QString value = ExpandQmake(word.text, folder, proFolder, qmakeVariables);
            if (value.contains(QLatin1Char('$'))) {
                if (resources || include)
                    Note(canonical, word.line, word.column, "note",
                        QStringLiteral("'%1' names a variable; not followed").arg(word.text));
                continue;
            }
            const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(value));
            if (include) {
                if (QFileInfo(path).isFile())
                    ReadQmake(path, depth + 1);
                break;
            }
            if (sourceList)
                sourcesOf[owner].append(path);
            else if (libs && value.startsWith(QLatin1String("-l")))
                linksOf[owner].append(value.mid(2));
            if (!resources)
                continue;
            if (value.endsWith(QLatin1String(".qrc"), Qt::CaseInsensitive))
                AddQrc(canonical, word, path);
            else if (groups.contains(value))
                ListGroup(groups.value(value));
            else
                // A file named directly lands under "/", by its path below the .pro file.
                List(canonical, word, path, QDir(proFolder).relativeFilePath(path),
                    QStringLiteral("/"));
        }
    }
    if (depth > 0)
        return;
    // A .pro without TEMPLATE makes an application, as qmake does; "subdirs" makes none itself.
    const QString kind = qmakeVariables.value(QStringLiteral("TEMPLATE"));
    if (kind == QLatin1String("subdirs") || kind == QLatin1String("aux"))
        return;
    QString name = qmakeVariables.value(QStringLiteral("TARGET"));
    if (name.isEmpty() || name.contains(QLatin1Char('$')))
        name = QFileInfo(canonical).completeBaseName();
    Make(owner, name, canonical, !kind.startsWith(QLatin1String("lib")));
}

void Discovery::ListGroup(const QmakeGroup& group)
{
    const QString base = QDir::cleanPath(QDir(proFolder).absoluteFilePath(group.base));
    for (const ScriptWord& word : group.files) {
        if (word.text.contains(QLatin1Char('$')))
            continue;
        const QString path = QDir::cleanPath(QDir(proFolder).absoluteFilePath(word.text));
        List(group.script, word, path, AliasOf(path, base),
            group.prefix.isEmpty() ? QStringLiteral("/") : group.prefix);
    }
}

} // namespace Orvanta::Tessary::Tool::Discover
