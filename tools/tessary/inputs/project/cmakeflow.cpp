// Control flow as CMake runs it: if() and the branches that only a configure decides, foreach(),
// while(), block(), return(), and the calls of functions and macros.

#include "inputs/project/cmakeeval_p.h"

#include <QFileInfo>

#include <optional>

namespace Orvanta::Tessary::Tool::CMake {

// Matches blocks with a stack of the indices of open commands. For if, set, else, set, endif at 0
// to 4, end[0] becomes 4 and arms[0] becomes 0, 2, 4. The indices hold for this command vector
// alone.
Blocks MatchBlocks(const QVector<CMakeCommand>& commands)
{
    static const QHash<QString, QString> closing {
        { QStringLiteral("if"), QStringLiteral("endif") },
        { QStringLiteral("foreach"), QStringLiteral("endforeach") },
        { QStringLiteral("while"), QStringLiteral("endwhile") },
        { QStringLiteral("function"), QStringLiteral("endfunction") },
        { QStringLiteral("macro"), QStringLiteral("endmacro") },
        { QStringLiteral("block"), QStringLiteral("endblock") },
    };
    Blocks blocks;
    // An opener that is never closed keeps -1, which the runners take as a block reaching to the
    // last command.
    blocks.end.fill(-1, commands.size());
    // Inside a function or macro, only its own kind nests until its end is found, as CMake
    // records a body before it runs any of it.
    QVector<int> open;
    for (int i = 0; i < commands.size(); ++i) {
        const QString& name = commands.at(i).name;
        if (closing.contains(name)) {
            open.append(i);
            // The if() is its own first arm, so that RunIf() can treat its condition like that of
            // an elseif().
            if (name == QLatin1String("if"))
                blocks.arms[i].append(i);
            continue;
        }
        if (open.isEmpty())
            continue;
        const int top = open.constLast();
        const QString& opener = commands.at(top).name;
        // An else() or elseif() counts for an if() that is the innermost open block; inside
        // another kind of block it is not recorded.
        if (opener == QLatin1String("if")
            && (name == QLatin1String("elseif") || name == QLatin1String("else"))) {
            blocks.arms[top].append(i);
        } else if (name == closing.value(opener)) {
            blocks.end[top] = i;
            // The endif() closes the list of arms and so marks where the last branch stops.
            if (opener == QLatin1String("if"))
                blocks.arms[top].append(i);
            open.removeLast();
        } else if (name.startsWith(QLatin1String("end"))) {
            // A stray end of another kind, as a mistyped script has: close the nearest block of
            // that kind, so that what follows is still read.
            for (int j = open.size() - 1; j >= 0; --j) {
                if (closing.value(commands.at(open.at(j)).name) == name) {
                    blocks.end[open.at(j)] = i;
                    // Blocks opened inside the one being closed are dropped with it and keep -1 as
                    // their end. An if() closed this way gets no endif() among its arms, so
                    // RunIf() bounds its last branch by the end index instead.
                    open.resize(j);
                    break;
                }
            }
        }
    }
    return blocks;
}

// Runs the commands from "from" up to but not including "to". The block runners take the index by
// reference and leave it on their closing command, which the loop's increment then steps past.
Evaluator::Flow Evaluator::RunBlock(const std::shared_ptr<Parsed>& parsed, int from, int to)
{
    for (int index = from; index < to && index < parsed->commands.size(); ++index) {
        // Loop bodies and function bodies come through here too, so each pass and each call counts
        // against the one budget. Returning Return makes the enclosing loops and blocks end as
        // well.
        if (Stopped() || ++commandsRun > settings.maxCommands) {
            Stop(QStringLiteral("the scripts run too long; stopped"));
            return Flow::Return;
        }
        const CMakeCommand& command = parsed->commands.at(index);
        const QString& name = command.name;
        Flow flow = Flow::Normal;
        if (name == QLatin1String("if")) {
            flow = RunIf(parsed, index);
        } else if (name == QLatin1String("foreach")) {
            flow = RunForeach(parsed, index);
        } else if (name == QLatin1String("while")) {
            flow = RunWhile(parsed, index);
        } else if (name == QLatin1String("function") || name == QLatin1String("macro")) {
            Define(parsed, index, name == QLatin1String("macro"));
        } else if (name == QLatin1String("block")) {
            const int end = parsed->blocks.end.at(index);
            const int stop = end < 0 ? int(parsed->commands.size()) : end;
            // A block keeps its variables to itself but for those it propagates.
            QStringList propagate;
            bool in = false;
            bool variables = true;
            // In SCOPE_FOR VARIABLES PROPAGATE a b, SCOPE_FOR turns the variable scope off,
            // VARIABLES turns it on again, and the words after PROPAGATE are collected. With
            // SCOPE_FOR POLICIES alone it stays off, and no scope is pushed.
            for (const ScriptWord& word : ExpandArguments(command.arguments)) {
                if (word.text == QLatin1String("SCOPE_FOR"))
                    variables = false;
                else if (word.text == QLatin1String("VARIABLES"))
                    variables = true;
                in = word.text == QLatin1String("PROPAGATE")
                    || (in && word.text != QLatin1String("SCOPE_FOR"));
                if (in && word.text != QLatin1String("PROPAGATE"))
                    propagate.append(word.text);
            }
            // The new scope starts as a copy of the current one: the block sees the outer
            // variables, and its own changes go away with the copy.
            if (variables)
                scopes.append(scopes.constLast());
            flow = RunBlock(parsed, index + 1, stop);
            if (variables) {
                // The scope is taken off first, so that Set() and Unset() act on the outer one. A
                // propagated variable that the block unset is unset outside as well.
                const QHash<QString, QString> inner = scopes.takeLast();
                for (const QString& variable : std::as_const(propagate)) {
                    if (inner.contains(variable))
                        Set(variable, inner.value(variable));
                    else
                        Unset(variable);
                }
            }
            index = stop;
        } else {
            RunCommand(command, parsed->file);
            // Handlers and Invoke() leave a requested flow in pending. It is taken and cleared at
            // once, or it would act on the next command too.
            flow = pending;
            pending = Flow::Normal;
        }
        if (flow != Flow::Normal) {
            // A return() is taken by the function or file that it ends.
            if (flow == Flow::Return)
                pending = Flow::Return;
            return flow;
        }
    }
    return Flow::Normal;
}

// Collects the branches that may run. False arms are skipped, unknown ones are added while the
// search goes on, and the first true arm or else() ends it. An unknown if() before a true elseif()
// gives two runs, and a later else() is not looked at.
Evaluator::Flow Evaluator::RunIf(const std::shared_ptr<Parsed>& parsed, int& index)
{
    const QVector<int> arms = parsed->blocks.arms.value(index);
    const int end = parsed->blocks.end.at(index);
    const int last = end < 0 ? int(parsed->commands.size()) : end;
    QVector<QPair<int, int>> runs;
    bool unknown = false;
    bool chosen = false;
    for (int arm = 0; arm < arms.size() && !chosen; ++arm) {
        const int at = arms.at(arm);
        // The endif() is listed as an arm but has no condition to evaluate.
        if (at == end)
            break;
        const int next = arm + 1 < arms.size() ? arms.at(arm + 1) : last;
        const CMakeCommand& command = parsed->commands.at(at);
        Truth truth = Truth::True;
        if (command.name != QLatin1String("else"))
            truth = Condition(command.arguments);
        if (truth == Truth::False)
            continue;
        runs.append({ at + 1, next });
        if (truth == Truth::Unknown)
            unknown = true;
        else
            chosen = true;
    }
    // Set before a branch runs, so that the caller goes on after the endif() whichever way the
    // branches end.
    index = last;
    if (runs.isEmpty())
        return Flow::Normal;
    // With no unknown arm, the list holds just the one true branch, which runs without copying or
    // merging scopes.
    if (!unknown)
        return RunBlock(parsed, runs.constFirst().first, runs.constFirst().second);
    // If no arm was certain, it is also possible that none of the branches is taken, and that
    // outcome must join the merge.
    return RunBranches(parsed, runs, !chosen);
}

namespace {

// One variable's value after branches that could not be told apart: the one that holds what the
// others hold, as a list that a branch appends to; or else the first branch's.
QString MergedValue(const QStringList& values)
{
    // From "a" and "a;b" the second is chosen, since it holds the items of both. From "x" and "y"
    // neither holds the other, so "x" is returned. Order and repeats do not matter, and an empty
    // value has no items, so any candidate covers it.
    for (const QString& candidate : values) {
        const QStringList items = SplitList(candidate, true);
        const bool holdsAll = std::all_of(values.cbegin(), values.cend(), [&](const QString& v) {
            const QStringList others = SplitList(v, true);
            return std::all_of(others.cbegin(), others.cend(),
                [&](const QString& item) { return items.contains(item); });
        });
        if (holdsAll)
            return candidate;
    }
    // Needs at least one value, which RunBranches() ensures by asking only for names found in some
    // result.
    return values.constFirst();
}

} // namespace

// Runs each possible branch from the same starting scopes and then merges the variables level by
// level. Only the scopes are set back between branches; cache entries, targets and whatever else
// the branches record add up. Conditional() is true meanwhile.
Evaluator::Flow Evaluator::RunBranches(
    const std::shared_ptr<Parsed>& parsed, const QVector<QPair<int, int>>& runs, bool includeNone)
{
    const QVector<QHash<QString, QString>> before = scopes;
    QVector<QVector<QHash<QString, QString>>> results;
    Flow first = Flow::Normal;
    ++undecided;
    for (int i = 0; i < runs.size(); ++i) {
        scopes = before;
        const Flow flow = RunBlock(parsed, runs.at(i).first, runs.at(i).second);
        if (i == 0)
            first = flow;
        // A return() or break() in one branch must not reach the next, which is run as if it were
        // the one taken.
        pending = Flow::Normal;
        results.append(scopes);
        if (Stopped())
            break;
    }
    --undecided;
    // Added last, so that a branch's value wins when neither holds the other: if x was "old" and
    // the branch sets "new", the values are "new", "old" and the merge gives "new".
    if (includeNone)
        results.append(before);
    // PARENT_SCOPE may have reached a scope below, so every level that all results share is merged.
    qsizetype levels = before.size();
    for (const auto& result : std::as_const(results))
        levels = std::min<qsizetype>(levels, result.size());
    scopes = results.constFirst();
    scopes.resize(levels);
    for (qsizetype level = 0; level < levels; ++level) {
        QSet<QString> names;
        for (const auto& result : std::as_const(results)) {
            for (auto it = result.at(level).cbegin(); it != result.at(level).cend(); ++it)
                names.insert(it.key());
        }
        // Merging costs as much as running a command for each variable, so that a loop around an
        // undecided if() is held to the same limit.
        commandsRun += int(std::min<qsizetype>(names.size(), settings.maxCommands));
        QHash<QString, QString> merged;
        for (const QString& name : std::as_const(names)) {
            QStringList values;
            for (const auto& result : std::as_const(results)) {
                // A result without the variable adds no value, so a variable that only some of the
                // branches unset stays set after the merge.
                const auto it = result.at(level).constFind(name);
                if (it != result.at(level).constEnd())
                    values.append(*it);
            }
            merged.insert(name, MergedValue(values));
        }
        scopes[level] = merged;
    }
    // Invoke() and the enclosing blocks look at pending, which was cleared after each branch, so
    // the first branch's return() has to be put back.
    if (first == Flow::Return)
        pending = Flow::Return;
    return first;
}

// Works out the values of all passes as rows before the body first runs, so changes that the body
// makes to a list do not alter the passes. The index goes to the end early, since every way out
// continues there.
Evaluator::Flow Evaluator::RunForeach(const std::shared_ptr<Parsed>& parsed, int& index)
{
    const int end = parsed->blocks.end.at(index);
    const int stop = end < 0 ? int(parsed->commands.size()) : end;
    const QVector<ScriptWord> words = ExpandArguments(parsed->commands.at(index).arguments);
    const int body = index + 1;
    index = stop;
    if (words.isEmpty())
        return Flow::Normal;
    QStringList variables { words.constFirst().text };
    QVector<QStringList> rows; // the values of the variables, one row a pass
    QStringList texts = Call { {}, words, {}, 0, 0 }.Texts();
    // foreach(a b IN ZIP_LISTS x y) names a variable for each list.
    const qsizetype in = texts.indexOf(QLatin1String("IN"));
    // For "a b IN ZIP_LISTS x y", IN stands at 2: the variables become a and b, and the texts are
    // shortened to "a IN ZIP_LISTS x y", so that the tests below find IN at 1.
    if (in > 1 && texts.value(in + 1) == QLatin1String("ZIP_LISTS")) {
        variables = texts.mid(0, in);
        texts = QStringList { texts.constFirst() } + texts.mid(in);
    }
    // Both bounds are included: RANGE 3 gives 0, 1, 2, 3, and RANGE 1 10 4 gives 1, 5, 9. A bound
    // that is not a number reads as 0, a step of zero or less gives no pass, and the rows stop at
    // 100000.
    if (texts.size() >= 2 && texts.at(1) == QLatin1String("RANGE")) {
        const QStringList bounds = texts.mid(2);
        qint64 from = 0;
        qint64 to = 0;
        qint64 step = 1;
        if (bounds.size() == 1)
            to = bounds.at(0).toLongLong();
        else if (bounds.size() >= 2) {
            from = bounds.at(0).toLongLong();
            to = bounds.at(1).toLongLong();
            step = bounds.size() >= 3 ? bounds.at(2).toLongLong() : 1;
        }
        for (qint64 i = from; step > 0 && i <= to && rows.size() < 100000; i += step)
            rows.append({ QString::number(i) });
    } else if (texts.size() >= 2 && texts.at(1) == QLatin1String("IN")) {
        // Each keyword sets how the words after it are read, until the next keyword. Words before
        // the first one are ignored.
        enum { Lists, Items, Zip, None } mode = None;
        QVector<QStringList> zipped;
        for (int i = 2; i < texts.size(); ++i) {
            const QString& text = texts.at(i);
            if (text == QLatin1String("LISTS"))
                mode = Lists;
            else if (text == QLatin1String("ITEMS"))
                mode = Items;
            else if (text == QLatin1String("ZIP_LISTS"))
                mode = Zip;
            else if (mode == Lists) {
                // Empty items are kept, so a list "a;;b" makes three passes. Unquoted words after
                // ITEMS were already split by ExpandArguments(), which drops the empty ones.
                for (const QString& item : SplitList(Get(text), true))
                    rows.append({ item });
            } else if (mode == Items)
                rows.append({ text });
            else if (mode == Zip)
                zipped.append(SplitList(Get(text), true));
        }
        if (mode == Zip || !zipped.isEmpty()) {
            // Zipped lists replace any rows that LISTS or ITEMS added before them.
            rows.clear();
            // One name for several lists is a stem: v over two lists sets v_0 and v_1.
            if (variables.size() == 1) {
                const QString stem = variables.constFirst();
                variables.clear();
                for (int i = 0; i < zipped.size(); ++i)
                    variables.append(stem + QLatin1Char('_') + QString::number(i));
            }
            qsizetype longest = 0;
            for (const QStringList& list : std::as_const(zipped))
                longest = std::max<qsizetype>(longest, list.size());
            // The longest list sets the number of passes, and shorter ones give empty values.
            // "a;b;c" with "1" gives the rows (a, 1), (b, empty), (c, empty).
            for (qsizetype row = 0; row < longest; ++row) {
                QStringList values;
                for (const QStringList& list : std::as_const(zipped))
                    values.append(list.value(row));
                rows.append(values);
            }
        }
    } else {
        for (int i = 1; i < texts.size(); ++i)
            rows.append({ texts.at(i) });
    }
    // An empty optional marks a variable that was not set, which differs from one that held an
    // empty string.
    QVector<std::optional<QString>> before;
    for (const QString& variable : std::as_const(variables))
        before.append(scopes.constLast().contains(variable)
                ? std::optional<QString>(scopes.constLast().value(variable))
                : std::nullopt);
    Flow result = Flow::Normal;
    for (const QStringList& row : std::as_const(rows)) {
        for (int i = 0; i < variables.size(); ++i)
            Set(variables.at(i), row.value(i));
        const Flow flow = RunBlock(parsed, body, stop);
        // Normal and Continue both go on to the next row. Break ends here, while Return is handed
        // on, but only after the variables are restored below.
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Return) {
            result = flow;
            break;
        }
        if (Stopped())
            break;
    }
    // The variables are given back what they held; before CMake 3.21, one that held nothing is
    // left empty rather than unset.
    for (int i = 0; i < variables.size(); ++i) {
        if (before.at(i))
            Set(variables.at(i), *before.at(i));
        else if (policies.AtLeast(3, 21))
            Unset(variables.at(i));
        else
            Set(variables.at(i), QString());
    }
    return result;
}

Evaluator::Flow Evaluator::RunWhile(const std::shared_ptr<Parsed>& parsed, int& index)
{
    const int end = parsed->blocks.end.at(index);
    const int stop = end < 0 ? int(parsed->commands.size()) : end;
    const int body = index + 1;
    // Kept unevaluated, so that Condition() expands its variables afresh on each pass and sees
    // what the body changed.
    const QVector<ScriptWord> condition = parsed->commands.at(index).arguments;
    index = stop;
    // The pass limit is needed beside the command budget: an empty body runs no command, so
    // while(TRUE) with nothing in it would otherwise not end. On reaching it, the run goes on
    // after the loop.
    for (int pass = 0; pass < 100000 && !Stopped(); ++pass) {
        const Truth truth = Condition(condition);
        if (truth == Truth::False)
            return Flow::Normal;
        // A loop on what is not known here runs once, as a branch that may be taken.
        if (truth == Truth::Unknown) {
            // Marks the body as conditional for Conditional(). Unlike in RunBranches(), its
            // changes to variables stay as made, with nothing merged.
            ++undecided;
            const Flow flow = RunBlock(parsed, body, stop);
            --undecided;
            return flow == Flow::Return ? flow : Flow::Normal;
        }
        const Flow flow = RunBlock(parsed, body, stop);
        if (flow == Flow::Break)
            return Flow::Normal;
        if (flow == Flow::Return)
            return flow;
    }
    return Flow::Normal;
}

// Records where the body stands and moves the index past it, so none of the body runs now. The
// name and parameters are expanded first and may come from variables.
void Evaluator::Define(const std::shared_ptr<Parsed>& parsed, int& index, bool macro)
{
    const int end = parsed->blocks.end.at(index);
    const int stop = end < 0 ? int(parsed->commands.size()) : end;
    const CMakeCommand& command = parsed->commands.at(index);
    const QVector<ScriptWord> words = ExpandArguments(command.arguments);
    const int begin = index + 1;
    index = stop;
    if (words.isEmpty())
        return;
    auto definition = std::make_shared<Definition>();
    // The body is a range of indices into this file's commands, so the definition shares ownership
    // to keep them alive until a call.
    definition->parsed = parsed;
    definition->begin = begin;
    definition->end = stop;
    definition->macro = macro;
    definition->file = parsed->file;
    definition->line = command.line;
    for (int i = 1; i < words.size(); ++i)
        definition->parameters.append(words.at(i).text);
    // Stored in lower case, the form in which RunCommand() looks names up. A later definition of
    // the same name replaces the earlier one.
    definitions.insert(words.constFirst().text.toLower(), definition);
}

// Flow commands come first, then functions and macros, then handlers, then the fallback. A
// project's function therefore takes the place of a built-in handler of the same name.
void Evaluator::RunCommand(const CMakeCommand& command, const QString& file)
{
    const QString& name = command.name;
    if (name == QLatin1String("return")) {
        pending = Flow::Return;
        // return(PROPAGATE a b) hands the variables to the caller's scope.
        const QVector<ScriptWord> words = ExpandArguments(command.arguments);
        if (!words.isEmpty() && words.constFirst().text == QLatin1String("PROPAGATE")
            && policies.AtLeast(3, 25)) {
            for (int i = 1; i < words.size(); ++i) {
                const QString& variable = words.at(i).text;
                // A variable that is not set is removed from the caller's scope too, so that the
                // caller sees the same state and not its old value.
                if (Defined(variable))
                    SetInParent(variable, Get(variable));
                else
                    UnsetInParent(variable);
            }
        }
        return;
    }
    if (name == QLatin1String("break")) {
        pending = Flow::Break;
        return;
    }
    if (name == QLatin1String("continue")) {
        pending = Flow::Continue;
        return;
    }
    Call call { name, ExpandArguments(command.arguments), file, command.line, command.column };
    const auto definition = definitions.constFind(name);
    if (definition != definitions.constEnd()) {
        // The body may define the same command again, which replaces the table's entry. This copy
        // keeps the running definition alive until the call ends.
        const std::shared_ptr<Definition> keep = *definition;
        Invoke(*keep, call);
        return;
    }
    const auto handler = handlers.constFind(name);
    if (handler != handlers.constEnd()) {
        // Copied for the same reason: a handler that changes the table must not destroy itself
        // while it runs.
        const Handler run = *handler;
        run(*this, call);
    } else if (fallback) {
        fallback(*this, call);
    } else if (settings.script) {
        // A script run stops at a name that nothing knows; a project run passes over it.
        Stop(QStringLiteral("Unknown CMake command \"%1\"").arg(command.name));
    }
}

namespace {

// A macro's body with its parameters put in as text, as CMake puts them before it runs a line.
ScriptWord Substituted(const ScriptWord& word, const QVector<QPair<QString, QString>>& replacements)
{
    // Bracket arguments take no references, and a word without raw text or without "${" has
    // nothing to replace.
    if (word.bracket || word.raw.isNull() || !word.raw.contains(QLatin1String("${")))
        return word;
    // The word is copied because the definition's own body must stay as written for the next call.
    ScriptWord copy = word;
    for (const auto& [from, to] : replacements)
        copy.raw.replace(from, to);
    return copy;
}

} // namespace

void Evaluator::Invoke(const Definition& definition, const Call& call)
{
    // Bounds calls nested through functions and macros, so that endless recursion in the code
    // cannot use up the stack of this process.
    if (depth >= maxDepth) {
        // A project recurses this deep only on values that a configure would know, as a walk of
        // folders that the evaluator cannot list; the call is left out and the rest still read.
        const QString why = QStringLiteral("%1() calls itself too deep").arg(call.name);
        if (settings.script)
            Stop(why);
        else if (!leftOut.contains(why))
            leftOut.append(why);
        return;
    }
    const QStringList values = call.Texts();
    // CMake stops at a call with too few arguments; a project is read on past it.
    if (values.size() < definition.parameters.size() && settings.script) {
        Stop(QStringLiteral("%1() takes at least %2 arguments")
                 .arg(call.name)
                 .arg(definition.parameters.size()));
        return;
    }
    // For a function with one parameter a, called with 1 2 3: a is 1, ARGC is 3, ARGV is "1;2;3",
    // ARGN is "2;3", and ARGV0 to ARGV2 hold the single values. In a project run, a missing
    // argument binds as empty.
    QStringList extra = values.mid(definition.parameters.size());
    QVector<QPair<QString, QString>> bindings;
    for (int i = 0; i < definition.parameters.size(); ++i)
        bindings.append({ definition.parameters.at(i), values.value(i) });
    bindings.append({ QStringLiteral("ARGC"), QString::number(values.size()) });
    bindings.append({ QStringLiteral("ARGV"), values.join(QLatin1Char(';')) });
    bindings.append({ QStringLiteral("ARGN"), extra.join(QLatin1Char(';')) });
    for (int i = 0; i < values.size(); ++i)
        bindings.append({ QStringLiteral("ARGV") + QString::number(i), values.at(i) });
    ++depth;
    if (definition.macro) {
        // A macro gets no scope and no variables for its parameters; the text "${name}" is
        // replaced in a copy of the body. Since the braces are part of the match, "${x}" leaves
        // "${xy}" alone.
        QVector<QPair<QString, QString>> replacements;
        for (const auto& [name, value] : bindings)
            replacements.append({ QStringLiteral("${") + name + QLatin1Char('}'), value });
        auto body = std::make_shared<Parsed>();
        body->file = definition.file;
        for (int i = definition.begin; i < definition.end; ++i) {
            CMakeCommand command = definition.parsed->commands.at(i);
            for (ScriptWord& word : command.arguments)
                word = Substituted(word, replacements);
            body->commands.append(command);
        }
        // The copy counts its commands from 0, so the block indices of the defining file do not
        // fit it and are matched anew.
        body->blocks = MatchBlocks(body->commands);
        // Runs in the caller's scope, and a Return left in pending is not cleared, so return() in
        // a macro also ends the code that called it.
        RunBlock(body, 0, int(body->commands.size()));
    } else {
        // A function works on a copy of the caller's variables. The copy is pushed before the
        // bindings are set, so that they do not overwrite the caller's variables of the same
        // names.
        scopes.append(scopes.constLast());
        for (const auto& [name, value] : std::as_const(bindings))
            Set(name, value);
        Set(QStringLiteral("CMAKE_CURRENT_FUNCTION"), call.name);
        Set(QStringLiteral("CMAKE_CURRENT_FUNCTION_LIST_FILE"), definition.file);
        Set(QStringLiteral("CMAKE_CURRENT_FUNCTION_LIST_DIR"),
            QFileInfo(definition.file).absolutePath());
        RunBlock(definition.parsed, definition.begin, definition.end);
        // The function is what the return() ends, so the request stops here and the caller goes on
        // with its next command.
        if (pending == Flow::Return)
            pending = Flow::Normal;
        // Drops the function's variables. What return(PROPAGATE) or PARENT_SCOPE handed on was
        // written to the scope below while the body ran.
        scopes.removeLast();
    }
    --depth;
}

} // namespace Orvanta::Tessary::Tool::CMake
