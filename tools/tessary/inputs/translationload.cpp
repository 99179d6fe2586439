#include "inputs/translationload.h"

#include "util/glob.h"

#include <QRegularExpression>

namespace Orvanta::Tessary::Tool {

namespace {

const QLatin1Char slash('/');

// What arg() and asprintf() fill in: "%1", "%s", "%02d".
const QRegularExpression& Placeholder()
{
    static const QRegularExpression placeholder(
        QStringLiteral("%(?:[0-9]+|[-+ #0]*[0-9]*(?:\\.[0-9]+)?[hlLqjzt]*[sdiuxXfFgGeEc])"));
    return placeholder;
}

// One argument of the call, as a wildcard: a literal as it stands, one that code completes with
// its parts made at run time as '*', or nothing known.
struct Argument {
    bool given = false;
    bool known = false;
    QString glob;
    QString fixed; // the text before the first part made at run time
};

// The literal that an argument holds, wrapped once at most: "", QStringLiteral(""), u""_s.
const QString wrapped
    = QStringLiteral("^\\s*(?:[A-Za-z_][A-Za-z0-9_:]*\\s*\\(\\s*)?[uUL8]*\"\"(?:_["
                     "A-Za-z]+)?\\s*\\)?\\s*");

Argument Read(const QString& text, const QString& literal)
{
    static const QRegularExpression whole(wrapped + QLatin1Char('$'));
    static const QRegularExpression joined(wrapped + QStringLiteral("(\\+|%|\\.arg\\s*\\()"));
    static const QRegularExpression empty(
        QStringLiteral("^\\s*(?:QString\\s*\\(\\s*\\)|\\{\\s*\\})\\s*$"));
    Argument argument;
    argument.given = !text.trimmed().isEmpty();
    if (empty.match(text).hasMatch()) {
        argument.known = true;
        return argument;
    }
    const bool alone = whole.match(text).hasMatch();
    const bool completed = !alone && joined.match(text).hasMatch();
    if (!alone && !completed)
        return argument;
    argument.known = true;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = Placeholder().globalMatch(literal);
    bool filled = false;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!filled)
            argument.fixed = literal.left(match.capturedStart());
        argument.glob
            += EscapedWildcard(literal.mid(last, match.capturedStart() - last)) + QLatin1Char('*');
        last = match.capturedEnd();
        filled = true;
    }
    argument.glob += EscapedWildcard(literal.mid(last));
    if (!filled)
        argument.fixed = literal;
    // "app_" + language: the rest is made at run time.
    if (completed && !filled)
        argument.glob += QLatin1Char('*');
    return argument;
}

// The arguments of the first load() call of the statement, each with the literal it holds.
QVector<Argument> ArgumentsOf(const QString& statement, const QStringList& literals)
{
    static const QRegularExpression call(QStringLiteral("\\bload\\s*\\("));
    const QRegularExpressionMatch match = call.match(statement);
    QVector<Argument> arguments;
    if (!match.hasMatch())
        return arguments;
    int depth = 0;
    qsizetype start = match.capturedEnd();
    for (qsizetype i = start; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('['))
            ++depth;
        const bool closes = c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']');
        if ((closes && depth == 0) || (c == QLatin1Char(',') && depth == 0)) {
            const QString text = statement.mid(start, i - start);
            const qsizetype before = statement.left(start).count(QLatin1String("\"\""));
            arguments.append(Read(text, literals.value(before)));
            start = i + 1;
            if (closes)
                break;
        } else if (closes) {
            --depth;
        }
    }
    return arguments;
}

// A folder of resources, as ":/i18n/"; empty for anything else.
QString ResourceFolder(const Argument& argument)
{
    if (!argument.known || argument.glob != EscapedWildcard(argument.fixed))
        return QString();
    QString folder = argument.fixed;
    if (folder.startsWith(QLatin1String("qrc:/")))
        folder = folder.mid(3);
    if (!folder.startsWith(QLatin1String(":/")))
        return QString();
    while (folder.startsWith(QLatin1String("://")))
        folder.remove(1, 1);
    if (!folder.endsWith(slash))
        folder += slash;
    if (folder.section(slash, -2, -2).contains(QLatin1Char('.')))
        return QString();
    return folder;
}

} // namespace

bool InLoadCall(const QString& statement)
{
    static const QRegularExpression call(QStringLiteral("\\bload\\s*\\("));
    QRegularExpressionMatchIterator it = call.globalMatch(statement);
    qsizetype open = -1;
    while (it.hasNext())
        open = it.next().capturedEnd();
    if (open < 0)
        return false;
    int depth = 0;
    for (qsizetype i = open; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            return false;
    }
    return true;
}

QStringList TranslationGlobs(const QString& statement, const QStringList& literals)
{
    const QVector<Argument> arguments = ArgumentsOf(statement, literals);
    if (arguments.isEmpty())
        return {};
    static const QRegularExpression locale(
        QStringLiteral("locale"), QRegularExpression::CaseInsensitiveOption);
    const Argument& first = arguments.constFirst();
    // load(QLocale(), "app", "_", ":/i18n"): the locale is no literal.
    const bool byLocale = !first.known && arguments.size() >= 2
        && (arguments.size() >= 3 || locale.match(statement).hasMatch());
    const Argument none;
    const Argument& filename = byLocale ? arguments.at(1) : first;
    const Argument& folderArgument = arguments.value(byLocale ? 3 : 1, none);
    const Argument& suffixArgument = arguments.value(byLocale ? 4 : 3, none);
    // A name that is a path of its own is looked for where it says.
    const bool absolute = filename.known
        && (filename.fixed.startsWith(QLatin1Char(':')) || filename.fixed.startsWith(slash));
    const bool resource = filename.fixed.startsWith(QLatin1String(":/"));
    const QString folder = ResourceFolder(folderArgument);
    if (absolute ? !resource : folder.isEmpty())
        return {};
    const QString base = QStringLiteral("qrc") + (absolute ? QString() : EscapedWildcard(folder));
    // The suffix is ".qm" unless given; one made at run time may be anything.
    QString suffix = QStringLiteral(".qm");
    if (suffixArgument.given)
        suffix = suffixArgument.known && !suffixArgument.fixed.isEmpty() ? suffixArgument.glob
            : suffixArgument.known                                       ? suffix
                                                                         : QStringLiteral("*");
    // A file name that code makes at run time may be any of the folder's.
    const QString name = filename.known ? filename.glob : QStringLiteral("*");
    QStringList globs;
    const auto both = [&](const QString& stem) {
        globs.append(base + stem + suffix);
        if (!stem.contains(QLatin1Char('*')))
            globs.append(base + stem);
    };
    if (byLocale) {
        // Each of the locale's languages after filename and prefix, then filename alone.
        const Argument& prefix = arguments.value(2, none);
        const QString between = !prefix.given ? QString()
            : prefix.known                    ? prefix.glob
                                              : QStringLiteral("*");
        globs.append(base + name + between + QLatin1Char('*') + suffix);
        both(name);
        return globs;
    }
    // The name, then the name cut at each delimiter from its end, as long as any is left.
    both(name);
    const Argument& delimiterArgument = arguments.value(2, none);
    const QString delimiters = delimiterArgument.known && !delimiterArgument.fixed.isEmpty()
        ? delimiterArgument.fixed
        : QStringLiteral("_.");
    const QString fixed = filename.known ? filename.fixed : QString();
    for (qsizetype at = fixed.size() - 1; at > 0; --at) {
        if (delimiters.contains(fixed.at(at)))
            both(EscapedWildcard(fixed.left(at)));
    }
    return globs;
}

} // namespace Orvanta::Tessary::Tool
