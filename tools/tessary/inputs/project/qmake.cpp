#include "inputs/project/qmake.h"

#include "inputs/project/qmakeevaluator.h"
#include "util/files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::Qmake {

namespace Detail {

namespace {

// A hostile project meets these before it can hang the tool or fill its memory; each is far past
// what a real project needs.
constexpr qint64 maxFileBytes = 4 << 20;
constexpr qint64 maxBytesRead = 64 << 20;
constexpr int maxIncludeDepth = 32;
constexpr int maxCallDepth = 100;
constexpr int maxExpandDepth = 64;
constexpr qint64 maxSteps = 2000000;
constexpr qint64 maxValuesMade = 5000000;
constexpr qint64 maxCharactersMade = 64 << 20;
constexpr int maxValueCharacters = 1 << 20;

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

bool KeepsOrigins(const QString& name)
{
    static const QSet<QString> named { QStringLiteral("SOURCES"), QStringLiteral("HEADERS"),
        QStringLiteral("FORMS"), QStringLiteral("RESOURCES"), QStringLiteral("DISTFILES"),
        QStringLiteral("OTHER_FILES") };
    return named.contains(name) || name.endsWith(QLatin1String(".files"));
}

// "s/from/to/flags" applied as qmake's ~= applies it: to the first value that matches, or with
// 'g' to every value; 'i' ignores case and 'q' takes "from" as plain text.
bool ReplaceInValues(const QString& expression, Values& values)
{
    if (expression.size() < 4 || expression.at(0) != QLatin1Char('s'))
        return false;
    const QChar separator = expression.at(1);
    const QStringList parts = expression.mid(2).split(separator);
    if (parts.size() < 3)
        return false;
    const QString flags = parts.mid(2).join(separator);
    QString pattern = parts.at(0);
    if (flags.contains(QLatin1Char('q')))
        pattern = QRegularExpression::escape(pattern);
    const QRegularExpression regex(pattern,
        flags.contains(QLatin1Char('i')) ? QRegularExpression::CaseInsensitiveOption
                                         : QRegularExpression::NoPatternOption);
    if (!regex.isValid())
        return false;
    const bool global = flags.contains(QLatin1Char('g'));
    for (Value& value : values) {
        const QString before = value.text;
        value.text.replace(regex, parts.at(1));
        if (!global && value.text != before)
            break;
    }
    return true;
}

} // namespace

QStringList Texts(const Values& values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const Value& value : values)
        texts.append(QString(value.text));
    return texts;
}

Evaluator::Evaluator(const Settings& settings, Project& project)
    : settings(settings)
    , defaults(DefaultsFor(settings.profile))
    , project(project)
{
    scopes.append(QHash<QString, Values>());
}

Value Evaluator::MadeAt(int offset, const QString& text) const
{
    const TextPosition position = current ? current->At(offset) : TextPosition { 0, 0 };
    return { text, currentFile, position.line, position.column };
}

Value Evaluator::Made(const QString& text) const
{
    return MadeAt(place, text);
}

int Evaluator::FileIndex(const QString& path)
{
    const int index = fileNames.indexOf(path);
    if (index >= 0)
        return index;
    fileNames.append(path);
    return fileNames.size() - 1;
}

void Evaluator::AddNote(const QString& severity, const QString& message)
{
    const QString file = current ? current->path : project.proFile;
    const int line = current ? current->At(place).line : 0;
    const QString key = QStringLiteral("%1:%2:%3:%4").arg(file).arg(line).arg(severity, message);
    if (noted.contains(key))
        return;
    noted.insert(key);
    project.notes.append({ file, line, severity, message });
}

void Evaluator::Stop(const QString& message)
{
    if (flow == Flow::Stop)
        return;
    AddNote(QStringLiteral("error"), message);
    flow = Flow::Stop;
    project.stopped = true;
}

bool Evaluator::Step()
{
    if (++steps > maxSteps)
        Stop(QStringLiteral("The evaluation went past %1 statements and was stopped.")
                 .arg(maxSteps));
    return flow != Flow::Stop;
}

bool Evaluator::Spend(qsizetype values, qsizetype characters)
{
    valuesMade += values;
    charactersMade += characters;
    if (valuesMade > maxValuesMade || charactersMade > maxCharactersMade)
        Stop(QStringLiteral(
            "The evaluation made more values than a project needs and was stopped."));
    return flow != Flow::Stop;
}

Values Evaluator::Get(const QString& name) const
{
    if (name == QLatin1String("PWD") || name == QLatin1String("IN_PWD"))
        return { Made(current->folder) };
    if (name == QLatin1String("_FILE_"))
        return { Made(current->path) };
    if (name == QLatin1String("_LINE_"))
        return { Made(QString::number(current->At(place).line)) };
    for (int i = scopes.size() - 1; i >= 0; --i) {
        const auto found = scopes.at(i).constFind(name);
        if (found != scopes.at(i).constEnd())
            return *found;
    }
    return {};
}

bool Evaluator::IsSet(const QString& name) const
{
    for (const auto& scope : scopes) {
        if (scope.contains(name))
            return true;
    }
    return false;
}

void Evaluator::Set(const QString& name, Values values)
{
    scopes.last().insert(name, std::move(values));
}

void Evaluator::SetGlobal(const QString& name, Values values)
{
    scopes.first().insert(name, std::move(values));
}

void Evaluator::Unset(const QString& name)
{
    scopes.last().remove(name);
}

bool Evaluator::Readable(const QString& path)
{
    // A path that does not exist yet is judged by the folder that would hold it.
    QString existing = QDir::cleanPath(
        QDir(current ? current->folder : QDir::currentPath()).absoluteFilePath(path));
    QString rest;
    QString canonical = QFileInfo(existing).canonicalFilePath();
    while (canonical.isEmpty() && existing.contains(QLatin1Char('/'))
        && existing != QLatin1String("/")) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        rest.prepend(existing.mid(slash));
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
        canonical = QFileInfo(existing).canonicalFilePath();
    }
    canonical = QDir::cleanPath(canonical + rest);
    for (const QString& root : canonicalRoots) {
        if (canonical == root || root == QLatin1String("/")
            || canonical.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool Evaluator::ReadText(const QString& path, QString& text)
{
    const QFileInfo info(path);
    if (!Readable(path)) {
        AddNote(QStringLiteral("warning"),
            QStringLiteral("%1 lies outside the folders that may be read; not read.").arg(path));
        return false;
    }
    if (info.size() > maxFileBytes || bytesRead + info.size() > maxBytesRead) {
        AddNote(QStringLiteral("warning"),
            QStringLiteral("%1 is larger than a project file can be; not read.").arg(path));
        return false;
    }
    QByteArray bytes;
    QString reason;
    if (!ReadRegularFile(path, bytes, reason)) {
        AddNote(QStringLiteral("warning"), QStringLiteral("Cannot read %1: %2").arg(path, reason));
        return false;
    }
    bytesRead += bytes.size();
    text = QString::fromUtf8(bytes);
    return true;
}

bool Evaluator::IsActiveConfig(const QString& config) const
{
    if (config == QLatin1String("true"))
        return true;
    if (config == QLatin1String("false"))
        return false;
    const Values configs = Get(QStringLiteral("CONFIG"));
    if (config.contains(QLatin1Char('*')) || config.contains(QLatin1Char('?'))) {
        const QRegularExpression wildcard(QRegularExpression::anchoredPattern(
            QRegularExpression::wildcardToRegularExpression(config)));
        if (wildcard.match(defaults.specName).hasMatch())
            return true;
        for (const Value& value : configs) {
            if (wildcard.match(value.text).hasMatch())
                return true;
        }
        return false;
    }
    if (config == defaults.specName)
        return true;
    for (const Value& value : configs) {
        if (value.text == config)
            return true;
    }
    return false;
}

void Evaluator::RunSource(const Parsed& parsed)
{
    const std::shared_ptr<const Source> outer = current;
    const int outerFile = currentFile;
    const int outerPlace = place;
    current = parsed.source;
    currentFile = FileIndex(current->path);
    if (!project.filesRead.contains(current->path))
        project.filesRead.append(current->path);
    RunBlock(*parsed.block);
    if (flow == Flow::Break || flow == Flow::Next)
        flow = Flow::Normal;
    current = outer;
    currentFile = outerFile;
    place = outerPlace;
}

bool Evaluator::RunInclude(const QString& file, bool silent)
{
    const QString path = QDir::cleanPath(QDir(current->folder).absoluteFilePath(file));
    if (includeDepth >= maxIncludeDepth) {
        Stop(QStringLiteral("Includes nest deeper than %1 files; %2 not read.")
                 .arg(maxIncludeDepth)
                 .arg(path));
        return false;
    }
    QString text;
    if (!Readable(path)) {
        AddNote(QStringLiteral("warning"),
            QStringLiteral("%1 lies outside the folders that may be read; not included.")
                .arg(path));
        return false;
    }
    // A silent include() of a file that is not there holds, as qmake's does.
    if (!QFileInfo(path).isFile()) {
        if (!silent)
            AddNote(QStringLiteral("warning"), QStringLiteral("Cannot find file: %1.").arg(path));
        return silent;
    }
    if (!ReadText(path, text))
        return false;
    const Parsed parsed = Parse(path, QFileInfo(path).absolutePath(), text);
    if (!parsed.error.isEmpty()) {
        project.notes.append({ path, parsed.errorLine, QStringLiteral("error"), parsed.error });
        return false;
    }
    ++includeDepth;
    RunSource(parsed);
    --includeDepth;
    return flow != Flow::Stop;
}

bool Evaluator::RunCode(const QString& code)
{
    const Parsed parsed = ParseEvaluated(*current, place, code);
    if (!parsed.error.isEmpty()) {
        AddNote(QStringLiteral("warning"), QStringLiteral("eval(): %1").arg(parsed.error));
        return false;
    }
    const std::shared_ptr<const Source> outer = current;
    const int outerPlace = place;
    current = parsed.source;
    RunBlock(*parsed.block);
    current = outer;
    place = outerPlace;
    return flow != Flow::Stop;
}

void Evaluator::RunBlock(const Block& block)
{
    for (const auto& statement : block.statements) {
        if (flow != Flow::Normal || !Step())
            return;
        if (statement->kind == Statement::Kind::Assignment)
            RunAssignment(*statement);
        else
            RunCondition(*statement);
    }
}

void Evaluator::RunAssignment(const Statement& statement)
{
    place = statement.offset;
    const QString name = ExpandedText(statement.name);
    Values values = Expand(statement.value);
    if (flow == Flow::Stop)
        return;
    place = statement.offset;
    if (name.isEmpty()) {
        AddNote(
            QStringLiteral("warning"), QStringLiteral("Left hand side of assignment is empty."));
        return;
    }
    if (statement.op == QLatin1String("=")) {
        Set(name, std::move(values));
        return;
    }
    // Changed where it stands, so that a list that grows one value a statement costs no copy.
    auto& scope = scopes.last();
    if (!scope.contains(name))
        scope.insert(name, Get(name));
    Values& now = scope[name];
    if (statement.op == QLatin1String("+=")) {
        now += values;
        return;
    }
    if (!Spend(now.size(), 0))
        return;
    if (statement.op == QLatin1String("*=")) {
        QSet<QString> present;
        for (const Value& value : now)
            present.insert(value.text);
        for (const Value& value : values) {
            if (!present.contains(value.text)) {
                present.insert(value.text);
                now.append(value);
            }
        }
    } else if (statement.op == QLatin1String("-=")) {
        QSet<QString> removed;
        for (const Value& value : values)
            removed.insert(value.text);
        now.erase(std::remove_if(now.begin(), now.end(),
                      [&](const Value& value) { return removed.contains(value.text); }),
            now.end());
    } else if (!ReplaceInValues(Texts(values).join(QLatin1Char(' ')), now)) {
        AddNote(QStringLiteral("warning"),
            QStringLiteral("The ~= of %1 is no s/from/to/ replacement; ignored.").arg(name));
    }
}

void Evaluator::RunCondition(const Statement& statement)
{
    bool result = true;
    for (int i = 0; i < statement.terms.size(); ++i) {
        const Term& term = statement.terms.at(i);
        if (i > 0 && (term.joiner == QLatin1Char(':')) != result)
            continue;
        if (term.kind == Term::Kind::Call && i == statement.terms.size() - 1) {
            const QStringView name
                = QStringView(current->text).mid(term.name.begin, term.name.end - term.name.begin);
            if (name == QLatin1String("for") || name == QLatin1String("defineTest")
                || name == QLatin1String("defineReplace")) {
                place = term.offset;
                const QVector<Values> arguments = Arguments(term.arguments);
                if (name == QLatin1String("for"))
                    RunLoop(arguments, statement.then.get());
                else
                    Define(term, arguments, statement);
                return;
            }
        }
        const bool value = EvaluateTerm(term);
        if (flow != Flow::Normal)
            return;
        result = term.negated ? !value : value;
    }
    if (result && statement.then)
        RunBlock(*statement.then);
    else if (!result && statement.otherwise)
        RunBlock(*statement.otherwise);
}

void Evaluator::RunLoop(const QVector<Values>& arguments, const Block* body)
{
    if (arguments.isEmpty() || arguments.size() > 2) {
        AddNote(QStringLiteral("warning"), QStringLiteral("for() takes a variable and a list."));
        return;
    }
    const QString variable = Texts(arguments.first()).join(QLatin1Char(' '));
    QStringList items;
    Values values;
    bool ever = arguments.size() == 1;
    if (!ever) {
        const QString list = Texts(arguments.at(1)).join(QLatin1Char(' '));
        static const QRegularExpression range(QStringLiteral("^(-?\\d+)\\.\\.(-?\\d+)$"));
        const QRegularExpressionMatch match = range.match(list);
        if (list == QLatin1String("ever")) {
            ever = true;
        } else if (match.hasMatch()) {
            const qint64 from = match.captured(1).toLongLong();
            const qint64 to = match.captured(2).toLongLong();
            const qint64 step = from <= to ? 1 : -1;
            if ((to - from) * step >= maxSteps) {
                Stop(QStringLiteral("for() over %1 is a longer loop than a project needs.")
                         .arg(list));
                return;
            }
            for (qint64 i = from;; i += step) {
                if (!Step())
                    return;
                values.append(Made(QString::number(i)));
                if (i == to)
                    break;
            }
        } else {
            values = Get(list);
        }
    }
    for (int i = 0; ever || i < values.size(); ++i) {
        if (!Step())
            return;
        if (!ever)
            Set(variable, { values.at(i) });
        if (body)
            RunBlock(*body);
        if (flow == Flow::Break) {
            flow = Flow::Normal;
            break;
        }
        if (flow == Flow::Next)
            flow = Flow::Normal;
        if (flow != Flow::Normal)
            return;
    }
    if (!ever)
        Set(variable, {});
}

void Evaluator::Define(
    const Term& term, const QVector<Values>& arguments, const Statement& statement)
{
    const QString kind = current->Slice(term.name);
    if (arguments.size() != 1 || arguments.first().size() != 1) {
        AddNote(QStringLiteral("warning"), QStringLiteral("%1() takes one name.").arg(kind));
        return;
    }
    const Function function { current,
        statement.then ? statement.then : std::make_shared<Block>() };
    (kind == QLatin1String("defineTest") ? testFunctions
                                         : replaceFunctions)[arguments.first().first().text]
        = function;
}

QVector<Values> Evaluator::Arguments(const QVector<Range>& ranges)
{
    QVector<Values> arguments;
    if (ranges.size() == 1 && current->Slice(ranges.first()).trimmed().isEmpty())
        return arguments;
    for (const Range& range : ranges)
        arguments.append(Expand(range));
    return arguments;
}

bool Evaluator::EvaluateTerm(const Term& term)
{
    place = term.offset;
    if (term.kind != Term::Kind::Call)
        return IsActiveConfig(ExpandedText(term.name));
    const QString name = current->Slice(term.name);
    const QVector<Values> arguments = Arguments(term.arguments);
    place = term.offset;
    return flow == Flow::Normal && CallTest(name, arguments);
}

bool Evaluator::CallUser(const Function& function, const QVector<Values>& arguments)
{
    if (callDepth >= maxCallDepth) {
        Stop(QStringLiteral("Functions call each other deeper than %1 calls.").arg(maxCallDepth));
        return false;
    }
    QHash<QString, Values> locals;
    Values all;
    for (int i = 0; i < arguments.size(); ++i) {
        locals.insert(QString::number(i + 1), arguments.at(i));
        all += arguments.at(i);
    }
    locals.insert(QStringLiteral("ARGS"), all);
    scopes.append(locals);
    ++callDepth;
    returned.clear();
    const std::shared_ptr<const Source> outer = current;
    const int outerFile = currentFile;
    const int outerPlace = place;
    current = function.source;
    currentFile = FileIndex(current->path);
    RunBlock(*function.body);
    current = outer;
    currentFile = outerFile;
    place = outerPlace;
    --callDepth;
    scopes.removeLast();
    if (flow == Flow::Stop)
        return false;
    if (flow != Flow::Return)
        returned.clear();
    flow = Flow::Normal;
    return true;
}

bool Evaluator::CallTest(const QString& name, const QVector<Values>& arguments)
{
    const auto user = testFunctions.constFind(name);
    if (user != testFunctions.constEnd()) {
        if (!CallUser(*user, arguments))
            return false;
        const QString answer = Texts(returned).join(QLatin1Char(' '));
        if (answer.isEmpty() || answer == QLatin1String("true"))
            return true;
        if (answer != QLatin1String("false"))
            AddNote(QStringLiteral("warning"),
                QStringLiteral("Unexpected return value from test '%1': %2.").arg(name, answer));
        return false;
    }
    bool result = false;
    if (BuiltinTest(name, arguments, result))
        return result;
    AddNote(QStringLiteral("warning"),
        QStringLiteral("'%1' is not a test function known here; taken as false.").arg(name));
    return false;
}

Values Evaluator::CallReplace(const QString& name, const QVector<Values>& arguments)
{
    const auto user = replaceFunctions.constFind(name);
    if (user != replaceFunctions.constEnd())
        return CallUser(*user, arguments) ? returned : Values();
    Values result;
    if (BuiltinReplace(name, arguments, result))
        return result;
    AddNote(QStringLiteral("warning"),
        QStringLiteral("'%1' is not a replace function known here; taken as empty.").arg(name));
    return {};
}

QString Evaluator::ExpandedText(Range range)
{
    return Texts(Expand(range)).join(QLatin1Char(' '));
}

// Splits a stretch into values as qmake does: on blanks outside quotes, the quotes and the
// escapes \\ \" \' \$ taken out. A reference that gives a list outside quotes joins its first
// value to the text before it and its last to the text after; inside quotes it gives its values
// joined by blanks.
Values Evaluator::Expand(Range range)
{
    Values out;
    if (expandDepth >= maxExpandDepth) {
        Stop(QStringLiteral("References nest deeper than %1.").arg(maxExpandDepth));
        return out;
    }
    ++expandDepth;
    const QString& t = current->text;
    QString text;
    bool started = false;
    bool whole = false; // the text is one value taken whole, which keeps its own origin
    Value wholeValue;
    int tokenStart = range.begin;
    QChar quote;
    qsizetype characters = 0;
    const auto flush = [&]() {
        if (started && !text.isEmpty()) {
            Value value = whole ? wholeValue : MadeAt(tokenStart, QString());
            value.text = text;
            characters += text.size();
            out.append(value);
        }
        text.clear();
        started = false;
        whole = false;
    };
    const auto literal = [&](int at, const QString& more) {
        if (!started) {
            started = true;
            tokenStart = at;
        }
        whole = false;
        text += more;
    };
    int i = range.begin;
    while (i < range.end && flow != Flow::Stop) {
        const QChar c = t.at(i);
        if (quote.isNull() && c.isSpace()) {
            flush();
            ++i;
        } else if (c == QLatin1Char('\\') && i + 1 < range.end
            && QStringLiteral("\\\"'$").contains(t.at(i + 1))) {
            literal(i, t.at(i + 1));
            i += 2;
        } else if ((c == QLatin1Char('"') || c == QLatin1Char('\''))
            && (quote.isNull() || quote == c)) {
            if (quote.isNull())
                literal(i, QString());
            quote = quote.isNull() ? c : QChar();
            ++i;
        } else if (c == QLatin1Char('$') && i + 1 < range.end && t.at(i + 1) == QLatin1Char('$')) {
            const int at = i;
            i += 2;
            Values got;
            if (!ExpandReference(i, range.end, got)) {
                literal(at, QStringLiteral("$$"));
            } else if (!quote.isNull()) {
                literal(at, Texts(got).join(QLatin1Char(' ')));
            } else if (!got.isEmpty()) {
                if (!started) {
                    started = true;
                    tokenStart = at;
                    whole = true;
                    wholeValue = got.first();
                    text = got.first().text;
                } else {
                    literal(at, got.first().text);
                }
                if (got.size() > 1) {
                    flush();
                    for (int k = 1; k + 1 < got.size(); ++k) {
                        if (!got.at(k).text.isEmpty())
                            out.append(got.at(k));
                    }
                    started = true;
                    tokenStart = at;
                    whole = true;
                    wholeValue = got.last();
                    text = got.last().text;
                }
            }
        } else {
            literal(i, c);
            ++i;
        }
        if (text.size() > maxValueCharacters) {
            Stop(QStringLiteral("A value grew longer than %1 characters.").arg(maxValueCharacters));
            break;
        }
    }
    flush();
    --expandDepth;
    Spend(out.size(), characters);
    return out;
}

bool Evaluator::ExpandReference(int& at, int end, Values& values)
{
    const QString& t = current->text;
    const int start = at - 2;
    if (at >= end)
        return false;
    const QChar c = t.at(at);
    if (c == QLatin1Char('[') || c == QLatin1Char('(')) {
        const int close = BracketedEnd(t, at, nullptr);
        if (close < 0 || close > end)
            return false;
        QString inner = t.mid(at + 1, close - at - 2).trimmed();
        at = close;
        if (c == QLatin1Char('[')) {
            static const QRegularExpression suffix(QStringLiteral("/(get|raw|src|dev)$"));
            inner.remove(suffix);
            const QString property = defaults.properties.value(inner);
            if (!property.isEmpty())
                values.append(MadeAt(start, property));
        } else if (settings.environment.contains(inner)) {
            values.append(MadeAt(start, settings.environment.value(inner)));
        }
        return true;
    }
    const bool braced = c == QLatin1Char('{');
    const int close = braced ? BracketedEnd(t, at, nullptr) : end;
    if (close < 0 || close > end)
        return false;
    int nameEnd = braced ? at + 1 : at;
    while (nameEnd < close && IsNameChar(t.at(nameEnd)))
        ++nameEnd;
    const int nameStart = braced ? at + 1 : at;
    if (nameEnd == nameStart)
        return false;
    const QString name = t.mid(nameStart, nameEnd - nameStart);
    int next = nameEnd;
    if (next < close && t.at(next) == QLatin1Char('(')) {
        QVector<Range> ranges;
        next = BracketedEnd(t, next, &ranges);
        if (next < 0 || next > close)
            return false;
        const QVector<Values> arguments = Arguments(ranges);
        place = start;
        values = CallReplace(name, arguments);
    } else {
        place = start;
        values = Get(name);
    }
    at = braced ? close : next;
    return true;
}

void Evaluator::Run(const QString& proFile)
{
    const QFileInfo info(proFile);
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    const QString folder = QFileInfo(path).absolutePath();
    project.proFile = path;
    for (const QString& root :
        settings.insideRoots.isEmpty() ? QStringList { folder } : settings.insideRoots) {
        const QString canonical = QFileInfo(root).canonicalFilePath();
        if (!canonical.isEmpty())
            canonicalRoots.append(canonical);
    }
    for (auto it = defaults.variables.cbegin(); it != defaults.variables.cend(); ++it) {
        Values values;
        for (const QString& text : it.value())
            values.append({ text, -1, 0, 0 });
        SetGlobal(it.key(), values);
    }
    const QString outPwd = settings.outPwd.isEmpty()
        ? folder
        : QDir::cleanPath(QDir(folder).absoluteFilePath(settings.outPwd));
    SetGlobal(QStringLiteral("_PRO_FILE_"), { { path, -1, 0, 0 } });
    SetGlobal(QStringLiteral("_PRO_FILE_PWD_"), { { folder, -1, 0, 0 } });
    SetGlobal(QStringLiteral("OUT_PWD"), { { outPwd, -1, 0, 0 } });
    SetGlobal(QStringLiteral("TARGET"), { { info.completeBaseName(), -1, 0, 0 } });

    auto outer = std::make_shared<Source>();
    outer->path = path;
    outer->folder = folder;
    outer->lineStarts.append(0);
    current = outer;
    currentFile = FileIndex(path);
    // The nearest .qmake.conf above the project is read first, as qmake reads it.
    for (QDir dir(folder); Readable(dir.path());) {
        const QString conf = dir.filePath(QStringLiteral(".qmake.conf"));
        QString text;
        if (QFileInfo(conf).isFile()) {
            if (ReadText(conf, text)) {
                SetGlobal(QStringLiteral("_QMAKE_CONF_"), { { conf, -1, 0, 0 } });
                const Parsed parsed = Parse(conf, dir.path(), text);
                if (parsed.error.isEmpty())
                    RunSource(parsed);
                else
                    project.notes.append(
                        { conf, parsed.errorLine, QStringLiteral("error"), parsed.error });
            }
            break;
        }
        if (!dir.cdUp())
            break;
    }
    QString text;
    if (flow != Flow::Stop && !info.isFile()) {
        Stop(QStringLiteral("Cannot find file: %1.").arg(path));
    } else if (flow != Flow::Stop && ReadText(path, text)) {
        const Parsed parsed = Parse(path, folder, text);
        if (parsed.error.isEmpty()) {
            RunSource(parsed);
        } else {
            project.notes.append({ path, parsed.errorLine, QStringLiteral("error"), parsed.error });
            project.stopped = true;
        }
    } else if (flow != Flow::Stop) {
        project.stopped = true;
    }
    Finish();
}

void Evaluator::Finish()
{
    // What qmake's own features do once the project is read, where it tells what the tool reads.
    auto& global = scopes.first();
    Values& config = global[QStringLiteral("CONFIG")];
    const auto has = [&](const Values& values, const char* text) {
        return std::any_of(values.cbegin(), values.cend(),
            [&](const Value& value) { return value.text == QLatin1String(text); });
    };
    const auto remove = [](Values& values, const QString& text) {
        values.erase(std::remove_if(values.begin(), values.end(),
                         [&](const Value& value) { return value.text == text; }),
            values.end());
    };
    const auto add = [&](Values& values, const char* text) {
        if (!has(values, text))
            values.append({ QLatin1String(text), -1, 0, 0 });
    };
    // Of debug and release, the one that came last stays.
    for (int i = config.size() - 1; i >= 0; --i) {
        if (config.at(i).text == QLatin1String("debug") || config.at(i).text == QLatin1String("release")) {
            remove(config, config.at(i).text == QLatin1String("debug") ? QStringLiteral("release") : QStringLiteral("debug"));
            break;
        }
    }
    const QString templ = Texts(global.value(QStringLiteral("TEMPLATE"))).join(QLatin1Char(' '));
    Values& qt = global[QStringLiteral("QT")];
    if (templ == QLatin1String("subdirs"))
        remove(config, QStringLiteral("qt"));
    if (templ == QLatin1String("lib") && (has(config, "static") || has(config, "staticlib"))) {
        add(config, "static");
        add(config, "staticlib");
        remove(config, QStringLiteral("shared"));
    }
    if (has(config, "qmltestcase")) {
        if (global.value(QStringLiteral("SOURCES")).isEmpty()) {
            global.insert(QStringLiteral("TEMPLATE"), { { QStringLiteral("aux"), -1, 0, 0 } });
        } else {
            add(qt, "qml");
            add(qt, "qmltest");
        }
    }
    // Qt's testlib, which qmltest stands on, makes a console application.
    if (has(qt, "testlib") || has(qt, "qmltest"))
        add(config, "console");
    for (auto it = scopes.first().cbegin(); it != scopes.first().cend(); ++it) {
        project.variables.insert(it.key(), Texts(it.value()));
        if (!KeepsOrigins(it.key()))
            continue;
        QVector<Origin>& origins = project.origins[it.key()];
        for (const Value& value : it.value())
            origins.append({ fileNames.value(value.file), value.line, value.column });
    }
}

} // namespace Detail

Project Evaluate(const QString& proFile, const Settings& settings)
{
    Project project;
    Detail::Evaluator evaluator(settings, project);
    evaluator.Run(proFile);
    return project;
}

bool IsTest(const Project& project)
{
    // A QML test with no C++ of its own is run by qmltestrunner, and is a test all the same.
    const QStringList config = project.variables.value(QStringLiteral("CONFIG"));
    if (config.contains(QStringLiteral("qmltestcase")))
        return true;
    const QStringList templ = project.variables.value(QStringLiteral("TEMPLATE"));
    if (!templ.isEmpty() && templ.constFirst() != QLatin1String("app"))
        return false;
    return config.contains(QStringLiteral("testcase"))
        || project.variables.value(QStringLiteral("QT")).contains(QStringLiteral("testlib"));
}

QVector<Subproject> Subprojects(const Project& project)
{
    QVector<Subproject> subprojects;
    if (project.variables.value(QStringLiteral("TEMPLATE")).value(0) != QLatin1String("subdirs"))
        return subprojects;
    const QDir folder = QFileInfo(project.proFile).absoluteDir();
    for (const QString& name : project.variables.value(QStringLiteral("SUBDIRS"))) {
        Subproject subproject;
        subproject.name = name;
        subproject.depends = project.variables.value(name + QStringLiteral(".depends"));
        const QString file = project.variables.value(name + QStringLiteral(".file")).value(0);
        const QString subdir = project.variables.value(name + QStringLiteral(".subdir")).value(0);
        QString path = QDir::cleanPath(folder.absoluteFilePath(!file.isEmpty() ? file
                : !subdir.isEmpty()                                            ? subdir
                                                                               : name));
        if (file.isEmpty() && (!subdir.isEmpty() || !path.endsWith(QLatin1String(".pro"))))
            path += QLatin1Char('/') + QFileInfo(path).fileName() + QStringLiteral(".pro");
        subproject.proFile = path;
        subprojects.append(subproject);
    }
    return subprojects;
}

} // namespace Orvanta::Tessary::Tool::Qmake
