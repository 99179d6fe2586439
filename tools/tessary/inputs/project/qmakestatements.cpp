/*
 * Runs parsed qmake statements against a stack of variable scopes. RunBlock hands each statement
 * to RunAssignment or RunCondition, and a condition may in turn run a nested block, a loop or,
 * through CallUser, the body of a user's function. The shared field flow steers all of this: a
 * value other than Normal ends the blocks under way until a loop takes Break or Next, or a
 * function call takes Return, while Stop passes up through both. The field place, which gives new
 * values their position, has to be set again after anything is expanded, since expanding moves it.
 */
#include "inputs/project/qmakeevaluator.h"

#include <QRegularExpression>

namespace Orvanta::Tessary::Tool::Qmake::Detail {

namespace {

// "s/from/to/flags" applied as qmake's ~= applies it: to the first value that matches, or with
// 'g' to every value; 'i' ignores case and 'q' takes "from" as plain text.
bool ReplaceInValues(const QString& expression, Values& values)
{
    if (expression.size() < 4 || expression.at(0) != QLatin1Char('s'))
        return false;
    // Whatever follows the s is the separator, so s,a,b,g splits into a, b and g just as s/a/b/g
    // does. Without the closing separator, as in s/a/b, there are only two parts and the
    // expression is refused.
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
    // Whether a value was hit is judged by its text before and after; without 'g' the first one
    // that differs ends the loop.
    for (Value& value : values) {
        const QString before = value.text;
        value.text.replace(regex, parts.at(1));
        if (!global && value.text != before)
            break;
    }
    // True says that the expression was well formed, even when no value changed; the caller warns
    // only on false.
    return true;
}

} // namespace

void Evaluator::RunBlock(const Block& block)
{
    for (const auto& statement : block.statements) {
        // Asked before each statement, so that a break, next, return or stop in one statement
        // skips the rest of the block. The flow is left as it is for the caller to act on.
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
    // After a stop the values may be cut short, so nothing is assigned.
    if (flow == Flow::Stop)
        return;
    // References in the value have moved place, so it is put back to the statement.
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
    // An operator that changes a list starts from the visible value but writes only to the
    // innermost scope. With a global X of a b, X += c inside a function makes a local X of a b c
    // and leaves the global one alone. A name not set yet starts as an empty list.
    if (!scope.contains(name))
        scope.insert(name, Get(name));
    // A reference into the scope's hash: nothing may be inserted into that hash while it is in
    // use.
    Values& now = scope[name];
    if (statement.op == QLatin1String("+=")) {
        now += values;
        return;
    }
    // The operators below walk the whole list, so its length is charged first; += has already
    // returned without this cost.
    if (!Spend(now.size(), 0))
        return;
    if (statement.op == QLatin1String("*=")) {
        // New values join the set as they are added, so repeats among them are dropped too: a b *=
        // b c c gives a b c. Repeats already in the list stay.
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
        // Every occurrence goes and the rest keep their order: a b a -= a gives b.
        QSet<QString> removed;
        for (const Value& value : values)
            removed.insert(value.text);
        now.erase(std::remove_if(now.begin(), now.end(),
                      [&](const Value& value) { return removed.contains(value.text); }),
            now.end());
    } else if (!ReplaceInValues(Texts(values).join(QLatin1Char(' ')), now)) {
        // The values were joined by blanks again before the attempt, since Expand() splits an
        // expression such as s/a/b c/ in two.
        AddNote(QStringLiteral("warning"),
            QStringLiteral("The ~= of %1 is no s/from/to/ replacement; ignored.").arg(name));
    }
}

void Evaluator::RunCondition(const Statement& statement)
{
    bool result = true;
    for (int i = 0; i < statement.terms.size(); ++i) {
        const Term& term = statement.terms.at(i);
        // Terms are taken strictly from left to right, with ':' as "and" and any other joiner as
        // "or", and a term that cannot change the result is not evaluated. In a:b|c with a false,
        // b is skipped and c decides; with a and b true, c is skipped.
        if (i > 0 && (term.joiner == QLatin1Char(':')) != result)
            continue;
        // These three take the statement's block as their body, so they count only as the last
        // term and only when the terms before let them be reached. The name is compared as
        // written, without expansion, and the else block is not run for them.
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
        // When evaluating the term has changed the flow, neither branch runs and the enclosing
        // block sees that flow.
        if (flow != Flow::Normal)
            return;
        result = term.negated ? !value : value;
    }
    if (result && statement.then)
        RunBlock(*statement.then);
    else if (!result && statement.otherwise)
        RunBlock(*statement.otherwise);
}

// With one argument the loop is endless and sets no variable. With two, the second is the word
// ever, a range such as 1..3, or else the name of a variable whose values are walked.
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
            // The distance is checked before any value is made, so a huge range costs nothing. A
            // range may run down: 3..1 has step -1 and distance 2.
            if ((to - from) * step >= maxSteps) {
                Stop(QStringLiteral("for() over %1 is a longer loop than a project needs.")
                         .arg(list));
                return;
            }
            // The end is tested after the value is added, so both ends are included and 4..4 gives
            // one value.
            for (qint64 i = from;; i += step) {
                if (!Step())
                    return;
                values.append(Made(QString::number(i)));
                if (i == to)
                    break;
            }
        } else {
            // A copy of the list, so a body that changes the variable does not change the rounds.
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
        // Next ends only this round. Return and Stop are left set for the caller, and the loop
        // variable then keeps its last value.
        if (flow == Flow::Next)
            flow = Flow::Normal;
        if (flow != Flow::Normal)
            return;
    }
    // The variable is emptied, not removed, so IsSet() still finds it.
    if (!ever)
        Set(variable, {});
}

void Evaluator::Define(
    const Term& term, const QVector<Values>& arguments, const Statement& statement)
{
    const QString kind = current->Slice(term.name);
    // The single argument must also expand to exactly one value, which becomes the key; a later
    // definition under the same name replaces the earlier one.
    if (arguments.size() != 1 || arguments.first().size() != 1) {
        AddNote(QStringLiteral("warning"), QStringLiteral("%1() takes one name.").arg(kind));
        return;
    }
    // The source is kept with the body because the body's ranges are offsets into that source's
    // text. A definition without a block gets an empty body, so CallUser() has one to run.
    const Function function { current,
        statement.then ? statement.then : std::make_shared<Block>() };
    (kind == QLatin1String("defineTest") ? testFunctions
                                         : replaceFunctions)[arguments.first().first().text]
        = function;
}

bool Evaluator::EvaluateTerm(const Term& term)
{
    place = term.offset;
    if (term.kind != Term::Kind::Call)
        return IsActiveConfig(ExpandedText(term.name));
    const QString name = current->Slice(term.name);
    const QVector<Values> arguments = Arguments(term.arguments);
    // Expanding the arguments has moved place, so it is put back to the term before the test runs.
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
        // For f(a b, c) the locals are 1 = a b, 2 = c and ARGS = a b c. The caller has expanded
        // the arguments already, so they were read in its own scopes.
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
    // The body is read from the file that defined it, which also makes PWD that file's folder
    // during the call.
    current = function.source;
    currentFile = FileIndex(current->path);
    RunBlock(*function.body);
    // Put back before the flow is looked at, so that a stop leaves the scopes, depth and position
    // balanced too.
    current = outer;
    currentFile = outerFile;
    place = outerPlace;
    --callDepth;
    scopes.removeLast();
    if (flow == Flow::Stop)
        return false;
    // Calls inside the body may have left their own result in returned; a body that ends without
    // return() must not pass that on.
    if (flow != Flow::Return)
        returned.clear();
    flow = Flow::Normal;
    return true;
}

bool Evaluator::CallTest(const QString& name, const QVector<Values>& arguments)
{
    // Looked up first, so a user's test hides a built-in one of the same name.
    const auto user = testFunctions.constFind(name);
    if (user != testFunctions.constEnd()) {
        if (!CallUser(*user, arguments))
            return false;
        const QString answer = Texts(returned).join(QLatin1Char(' '));
        // A test that returns nothing has succeeded, so a body without return() counts as true.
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
    // An empty list stands for a call that was stopped.
    if (user != replaceFunctions.constEnd())
        return CallUser(*user, arguments) ? returned : Values();
    Values result;
    if (BuiltinReplace(name, arguments, result))
        return result;
    AddNote(QStringLiteral("warning"),
        QStringLiteral("'%1' is not a replace function known here; taken as empty.").arg(name));
    return {};
}

} // namespace Orvanta::Tessary::Tool::Qmake::Detail
