/*
 * Writes random CMake scripts from templates, steered by one sequence of random numbers. Script()
 * first writes the included files, then the functions and macros, then a main body, and ends with
 * a dump of the variables. Body() strings together results of Statement(), which either opens a
 * block and recurses or asks Command() for one line. A Context travels down by copy and tells each
 * level what it may name, call or include, while the counters and the list of callables belong to
 * the Generator and last for the whole script. The limits in Context are what keep nesting finite
 * and calls free of cycles.
 */
#include "cmakeoracle.h"

#include <QRandomGenerator>

namespace CMakeOracle {

namespace {

// Every statement writes at most one variable from at most one other and literals, and only
// literals are appended, so that no value can double on each pass of a loop; math() keeps its
// numbers small; loops end; and nothing calls what could call it back.
const QStringList Strings { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
    QStringLiteral("L"), QStringLiteral("M") };
// Only lengths, positions and decimal math() results are stored in these after their first values,
// so they always hold an integer that math() can read. Hexadecimal results and text go to Strings.
const QStringList Numbers { QStringLiteral("n"), QStringLiteral("k") };
// A mix that cmake treats differently: false constants, versions, an empty value, one with a
// space, a list, and an escaped semicolon. OPT, ONE and MANY are the keywords that Statement()
// gives to cmake_parse_arguments, so that calls sometimes pass them. None holds a double quote, so
// each can be put between quotes.
const QStringList Literals { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"),
    QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("2.5"),
    QStringLiteral("1.10"), QStringLiteral("ON"), QStringLiteral("OFF"), QStringLiteral("yes"),
    QStringLiteral("NOTFOUND"), QStringLiteral("q-NOTFOUND"), QStringLiteral("ab"),
    QStringLiteral("Ab"), QStringLiteral("a.b"), QString(), QStringLiteral("foo bar"),
    QStringLiteral("p\\;q"), QStringLiteral("a;b"), QStringLiteral("OPT"), QStringLiteral("ONE"),
    QStringLiteral("MANY") };
// These are pasted into quoted arguments, so a backslash is halved twice: four here are two in the
// script and one in the regex.
const QStringList Patterns { QStringLiteral("[a-c]"), QStringLiteral("[0-9]+"),
    QStringLiteral("(x|y)z?"), QStringLiteral("\\\\."), QStringLiteral("NOTFOUND$"),
    QStringLiteral("^[A-Z]") };
// A pattern and a replacement that never makes a value longer: cmake tries "^" again after
// each match, so a replacement that grew would double a value each time.
const QVector<QPair<QString, QString>> Replacements { { QStringLiteral("([a-c])([0-9]?)"),
                                                          QStringLiteral("\\\\2\\\\1") },
    { QStringLiteral("[0-9]+"), QStringLiteral("#") },
    { QStringLiteral("(x|y)"), QStringLiteral("Y") },
    { QStringLiteral("^([a-z])([a-z])"), QStringLiteral("\\\\2\\\\1") } };
// Divisors are constants, so no value of n or k can cause a division by zero. The parentheses in
// the negation keep its sign apart from that of a negative n, as in -(-3).
const QStringList MathForms { QStringLiteral("${n} + ${k}"), QStringLiteral("${n} - 3"),
    QStringLiteral("(${n} * ${k}) % 1000"), QStringLiteral("${n} / 2"), QStringLiteral("${n} % 5"),
    QStringLiteral("-(${n})"), QStringLiteral("${n} & 6"), QStringLiteral("${n} | 1"),
    QStringLiteral("${n} ^ ${k}"), QStringLiteral("~${n}"),
    QStringLiteral("(${k} + 2) * 3 - ${n}") };

// A function or macro already written into the script, with what Call() needs to write a valid
// call.
struct Callable {
    QString name;
    int parameters = 0;
    bool macro = false;
};

// Copied before it is changed for an inner body, so a loop variable or a deeper level never leaks
// to the statements that follow the block.
struct Context {
    // Statement() opens blocks only below 2. Bodies of callables start at 1 and so get one level
    // of blocks, where the file level gets two.
    int depth = 0;
    bool function = false; ///< in a function's body, not a macro's
    bool callable = false; ///< in a function's or a macro's body
    bool include = false; ///< at the file level of an included file
    QStringList loops; ///< the loop variables in reach
    QStringList parameters;
    int callables = 0; ///< how many of the callables may be called from here
    int includes = 0; ///< how many of the included files may be included from here
};

class Generator {
public:
    // Only the sum seeds the sequence: seed 7 with index 3 gives the same script as seed 10 with
    // index 0. The sum wraps around on overflow.
    Generator(quint32 seed, int index)
        : random(seed + quint32(index))
    {
    }

    Files Script();

private:
    // A number from 0 to count - 1. All choices are drawn through here, so one draw added or moved
    // changes the rest of the script for the same seed.
    int Pick(int count) { return int(random.bounded(quint32(count))); }
    bool Chance(int percent) { return Pick(100) < percent; }
    // The list must not be empty, since there is no element to return then.
    QString One(const QStringList& list) { return list.at(Pick(list.size())); }
    static QString IncludeName(int i) { return QStringLiteral("inc%1.cmake").arg(i); }

    QString Literal(bool single = false);
    QString Reference(const Context& context);
    QString Arguments(const Context& context, int count, bool references = true);
    QString Single(const Context& context);
    QString Operand(const Context& context);
    QString Condition(const Context& context, int depth = 0);
    QString Body(const Context& context, int count, const QString& indent);
    QString Block(const Context& context, const QString& indent);
    QString Loop(const Context& context, const QString& indent);
    QString While(const Context& context, const QString& indent);
    QString Escape(const Context& context, const QString& indent);
    QString Call(const Context& context);
    QString Statement(const Context& context, const QString& indent);
    QString Command(const Context& context, int kind);

    QRandomGenerator random;
    // Filled by Script() in the order of definition, so the first Context::callables entries are
    // exactly those that may be called.
    QVector<Callable> defined;
    // Numbers loop variables across the whole script, included files and callables too. A macro or
    // an included file runs in its caller's scope, so a repeated name could reset the counter of a
    // while() around the call.
    int loops = 0;
    // Gives each message() its own number, so that a printed line leads back to the statement that
    // printed it.
    int steps = 0;
};

// Included files and callables come before the main body because their numbers bound what it may
// use. The draws happen in that order too.
Files Generator::Script()
{
    // n starts at 0 to 6 and k at 0 to 3. P holds the name of another variable, and is only ever
    // set to one from Strings, so that ${${P}} and set(${P} ...) have a usable name.
    QString text = QStringLiteral("set(n %1)\nset(k %2)\nset(P a)\n").arg(Pick(7)).arg(Pick(4));
    for (const QString& name : Strings) {
        // About half of the variables stay undefined, so that scripts also read and change
        // variables that were never set.
        if (Chance(50))
            text += QStringLiteral("set(%1 %2)\n").arg(name, Arguments({}, 1 + Pick(3)));
    }
    Files files;
    const int includes = Pick(3);
    for (int i = 0; i < includes; ++i) {
        Context context;
        context.include = true;
        // File i may include only lower-numbered ones, and inc0 none, so includes cannot form a
        // circle. The count of callables stays 0 here, because functions may include these files.
        context.includes = i;
        files.append({ IncludeName(i), Body(context, 2 + Pick(3), QString()).toUtf8() });
    }
    const int callables = Pick(4);
    for (int i = 0; i < callables; ++i) {
        Callable callable;
        callable.macro = Chance(40);
        const QString kind = callable.macro ? QStringLiteral("macro") : QStringLiteral("function");
        callable.name
            = (callable.macro ? QStringLiteral("mc") : QStringLiteral("fn")) + QString::number(i);
        callable.parameters = Pick(3);
        Context context;
        context.depth = 1;
        context.callable = true;
        context.function = !callable.macro;
        // The same rule for calls: callable i sees only those before it, so there is no recursion.
        context.callables = i;
        context.includes = callable.macro ? 0 : includes;
        // The callable's name is part of the parameter's, as in fn1_p0, so parameters of nested
        // calls do not hide one another.
        for (int p = 0; p < callable.parameters; ++p)
            context.parameters.append(QStringLiteral("%1_p%2").arg(callable.name).arg(p));
        text += QStringLiteral("%1(%2)\n")
                    .arg(kind,
                        QStringList(QStringList { callable.name } + context.parameters)
                            .join(QLatin1Char(' ')));
        text += Body(context, 2 + Pick(4), QStringLiteral("  "));
        text += QStringLiteral("end%1()\n").arg(kind);
        // Added only after its body is written. While that body is generated the list has i
        // entries, which matches the limit in its context.
        defined.append(callable);
    }
    // Neither a function nor an included file, so Statement() writes no return() here and the dump
    // below is reached.
    Context context;
    context.callables = callables;
    context.includes = includes;
    text += Body(context, 5 + Pick(6), QString());
    // The final values are printed so that a wrong write shows even if no message read it.
    // Undefined is told apart from empty, which would both print as [].
    for (const QString& name : Strings + Numbers + QStringList { QStringLiteral("P") }) {
        text += QStringLiteral("if(DEFINED %1)\n  message(\"%1=[${%1}]\")\nelse()\n"
                               "  message(\"%1 undefined\")\nendif()\n")
                    .arg(name);
    }
    // Put in front last, since the first file is the one that is run.
    files.prepend({ QStringLiteral("script.cmake"), Prologue() + text.toUtf8() });
    return files;
}

// Quotes are forced where bare text would not arrive as one argument: an empty value would vanish
// and a space would split it. With single set this holds for a semicolon too, so a;b may give two
// arguments without it but only one with it. The rest are quoted one time in five, since quoting
// matters to if().
QString Generator::Literal(bool single)
{
    const QString value = One(Literals);
    if (value.isEmpty() || value.contains(QLatin1Char(' '))
        || (single && value.contains(QLatin1Char(';'))) || Chance(20))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

// A reference to something in reach; numbers too, which are never written from one.
QString Generator::Reference(const Context& context)
{
    QStringList names = Strings + Numbers;
    // Listed twice to double the odds of reading a loop variable, whose value changes on each
    // pass.
    for (const QString& loop : context.loops)
        names += QStringList { loop, loop };
    names += context.parameters;
    if (context.callable)
        names += QStringList { QStringLiteral("ARGN"), QStringLiteral("ARGC"),
            QStringLiteral("ARGV0"), QStringLiteral("ARGV") };
    if (Chance(10))
        return QStringLiteral("${${P}}");
    return QStringLiteral("${%1}").arg(One(names));
}

// @p count arguments, at most one of them a reference.
QString Generator::Arguments(const Context& context, int count, bool references)
{
    QStringList arguments;
    // The position of the reference, or -1, which no i equals, for literals only. The test of
    // count comes before Pick(), which needs something to pick from. With a count of 0 the result
    // is empty, and set() then unsets its variable.
    const int reference = references && count > 0 && Chance(60) ? Pick(count) : -1;
    for (int i = 0; i < count; ++i) {
        if (i != reference) {
            arguments.append(Literal());
            continue;
        }
        // The forms differ when the value is a list or empty: with a;b the bare one gives two
        // arguments and the quoted one gives one, while an empty value gives none or one.
        switch (Pick(3)) {
        case 0:
            arguments.append(Reference(context));
            break;
        case 1:
            arguments.append(QLatin1Char('"') + Reference(context) + QLatin1Char('"'));
            break;
        default:
            arguments.append(QStringLiteral("\"%1-%2\"").arg(One(Literals), Reference(context)));
        }
    }
    return arguments.join(QLatin1Char(' '));
}

// One argument that makes exactly one.
QString Generator::Single(const Context& context)
{
    // Call() relies on this to fill each declared parameter, since cmake rejects a function call
    // with too few arguments. A quoted reference stays one argument even when it is empty or a
    // list.
    if (Chance(50))
        return Literal(true);
    return QLatin1Char('"') + Reference(context) + QLatin1Char('"');
}

QString Generator::Operand(const Context& context)
{
    // Half of the operands are quoted references. A bare name is left for if() to look up itself,
    // which is a different path through cmake from expanding ${a} beforehand.
    switch (Pick(4)) {
    case 0:
        return One(Strings + Numbers + context.loops);
    case 1:
        return Literal(true);
    default:
        return QLatin1Char('"') + Reference(context) + QLatin1Char('"');
    }
}

QString Generator::Condition(const Context& context, int depth)
{
    const QString space = QStringLiteral(" ");
    // Cases 0 to 3 recurse and are open only at depths 0 and 1. From depth 2 the pick is 4 to 13,
    // all of them leaves, so a condition has at most four: two joined pairs.
    switch (depth > 1 ? 4 + Pick(10) : Pick(14)) {
    case 0: {
        // cmake reads "NOT NOT x" as NOT applied to a variable named NOT, and then fails.
        const QString operand = Condition(context, depth + 1);
        if (operand.startsWith(QLatin1String("NOT ")))
            return QStringLiteral("NOT (") + operand + QLatin1Char(')');
        // The operand gets no parentheses, so NOT before "a AND b" applies to a alone.
        return QStringLiteral("NOT ") + operand;
    }
    case 1:
        return Condition(context, depth + 1) + QStringLiteral(" AND ")
            + Condition(context, depth + 1);
    case 2:
        return Condition(context, depth + 1) + QStringLiteral(" OR ")
            + Condition(context, depth + 1);
    case 3:
        return QStringLiteral("(") + Condition(context, depth + 1) + QStringLiteral(")");
    case 4:
        return One(Strings + Numbers + context.loops + context.parameters);
    case 5:
        // Constants of both kinds, such as ON against x-NOTFOUND, next to values that need a
        // lookup or an expansion.
        return One({ QStringLiteral("ON"), QStringLiteral("0"), QStringLiteral("\"\""),
            QStringLiteral("x-NOTFOUND"), QStringLiteral("TRUE"), QStringLiteral("2"),
            QStringLiteral("\"${a}\""), QStringLiteral("ARGN") });
    case 6:
        return QStringLiteral("DEFINED ") + One(Strings + context.loops);
    case 7:
        return Operand(context) + space
            + One({ QStringLiteral("STREQUAL"), QStringLiteral("STRLESS"),
                QStringLiteral("STRGREATER_EQUAL") })
            + space + Operand(context);
    case 8:
        return Operand(context) + QStringLiteral(" MATCHES \"") + One(Patterns) + QLatin1Char('"');
    case 9:
        // The left side may be a string variable that holds no number. cmake then makes the
        // comparison false and does not stop.
        return One(Numbers + Strings) + space
            + One({ QStringLiteral("EQUAL"), QStringLiteral("LESS"), QStringLiteral("GREATER"),
                QStringLiteral("LESS_EQUAL"), QStringLiteral("GREATER_EQUAL") })
            + space + (Chance(50) ? One(Numbers) : QString::number(Pick(8)));
    case 10:
        return Operand(context) + space
            + One({ QStringLiteral("VERSION_LESS"), QStringLiteral("VERSION_EQUAL"),
                QStringLiteral("VERSION_GREATER_EQUAL") })
            + space + One({ QStringLiteral("1.10"), QStringLiteral("2.5"), QStringLiteral("1") });
    case 11:
        return Operand(context) + QStringLiteral(" IN_LIST ") + One(Strings);
    case 12:
        // The answers depend on what Script() made: inc0.cmake exists only if it wrote an included
        // file, fn0 only if the first callable is a function, and mc1 only if the second is a
        // macro.
        return One({ QStringLiteral("EXISTS \"${CMAKE_CURRENT_LIST_DIR}/inc0.cmake\""),
            QStringLiteral("IS_DIRECTORY \"${CMAKE_CURRENT_LIST_DIR}\""),
            QStringLiteral("IS_ABSOLUTE \"${a}\""), QStringLiteral("COMMAND fn0"),
            QStringLiteral("COMMAND mc1") });
    default:
        return QStringLiteral("\"${%1}\" STREQUAL \"%2\"").arg(One(Strings), One(Literals));
    }
}

QString Generator::Body(const Context& context, int count, const QString& indent)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += Statement(context, indent);
    return text;
}

QString Generator::Block(const Context& context, const QString& indent)
{
    Context inner = context;
    ++inner.depth;
    // An included file's own return() is written only at its file level, so the blocks within it
    // lose the flag.
    inner.include = false;
    return Body(inner, 1 + Pick(3), indent + QStringLiteral("  "));
}

QString Generator::Loop(const Context& context, const QString& indent)
{
    // Taken before the body is generated, so that loops nested in it get higher numbers.
    const QString name = QStringLiteral("it%1").arg(++loops);
    Context inner = context;
    inner.loops.append(name);
    QString head;
    switch (Pick(6)) {
    case 0:
        head = QStringLiteral("${%1}").arg(One(Strings));
        break;
    case 1:
        head = QStringLiteral("IN LISTS %1 %2").arg(One(Strings), One(Strings));
        break;
    case 2:
        head = QStringLiteral("IN ITEMS ") + Arguments(context, 1 + Pick(3));
        break;
    case 3:
        // The end is included: RANGE 3 makes four passes, 0 to 3.
        head = QStringLiteral("RANGE %1").arg(Pick(4));
        break;
    case 4:
        // The start is at most 2 and the stop at least 3, so the range always runs upward. RANGE 2
        // 6 2 gives 2, 4 and 6.
        head = QStringLiteral("RANGE %1 %2 %3").arg(Pick(3)).arg(3 + Pick(4)).arg(1 + Pick(2));
        break;
    default:
        head = QStringLiteral("IN ZIP_LISTS %1 %2").arg(One(Strings), One(Strings));
        // ZIP_LISTS sets it1_0 and it1_1 and not it1, so those two take the plain name's place in
        // reach. Where one list is shorter, its variable is undefined on the later passes.
        inner.loops.last() = name + QStringLiteral("_0");
        inner.loops.append(name + QStringLiteral("_1"));
    }
    return QStringLiteral("%1foreach(%2 %3)\n").arg(indent, name, head) + Block(inner, indent)
        + Escape(inner, indent) + indent + QStringLiteral("endforeach()\n");
}

// A counted loop whose count comes first, so that a continue() cannot skip it.
QString Generator::While(const Context& context, const QString& indent)
{
    const QString name = QStringLiteral("w%1").arg(++loops);
    Context inner = context;
    inner.loops.append(name);
    // The limit is 2 or 3, and no other statement writes a w variable, so the loop ends. With a
    // limit of 2 the body sees 1 and then 2, because the counter is raised before the body runs.
    return QStringLiteral("%1set(%2 0)\n%1while(%2 LESS %3)\n%1  math(EXPR %2 \"${%2} + 1\")\n")
               .arg(indent, name)
               .arg(2 + Pick(2))
        + Block(inner, indent) + Escape(inner, indent) + indent + QStringLiteral("endwhile()\n");
}

// A break() or continue() under a condition, now and then.
QString Generator::Escape(const Context& context, const QString& indent)
{
    if (!Chance(30))
        return {};
    // Both callers pass the context of the loop's body, so the condition may test the loop's own
    // variable.
    return QStringLiteral("%1  if(%2)\n%1    %3()\n%1  endif()\n")
        .arg(indent, Condition(context),
            Chance(50) ? QStringLiteral("break") : QStringLiteral("continue"));
}

QString Generator::Call(const Context& context)
{
    // Needs at least one callable in reach, which Command() checks first.
    const Callable& callable = defined.at(Pick(context.callables));
    QStringList given;
    for (int i = 0; i < callable.parameters; ++i)
        given.append(Single(context));
    // Extra arguments end up in ARGN. They follow the declared parameters, so it does no harm if a
    // bare reference among them expands to nothing.
    if (Chance(60))
        given.append(Arguments(context, 1 + Pick(3)));
    return callable.name + QLatin1Char('(') + given.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString Generator::Statement(const Context& context, const QString& indent)
{
    // Kinds 0 to 28 are single steps and 29 to 33 open blocks. From depth 2 on the pick stops at
    // 28, which ends the recursion between Statement() and Block().
    const int kind = Pick(context.depth < 2 ? 34 : 29);
    if (kind == 29 || kind == 30) {
        QString text
            = QStringLiteral("%1if(%2)\n").arg(indent, Condition(context)) + Block(context, indent);
        while (Chance(30)) {
            text += QStringLiteral("%1elseif(%2)\n").arg(indent, Condition(context))
                + Block(context, indent);
        }
        if (Chance(50))
            text += QStringLiteral("%1else()\n").arg(indent) + Block(context, indent);
        return text + indent + QStringLiteral("endif()\n");
    }
    if (kind == 31 || kind == 32)
        return Loop(context, indent);
    if (kind == 33)
        return While(context, indent);
    if (kind == 13) {
        // GET with indexes 1 and -1 and the removal stop the script with an error on a list that
        // is too short, hence the check. Source and target may be the same variable: GET then
        // leaves two elements in it, so REMOVE_AT 0 still has one to remove.
        return QStringLiteral("%1list(LENGTH %2 len)\n%1if(len GREATER 1)\n"
                              "%1  list(GET %2 1 -1 %3)\n%1  list(REMOVE_AT %2 0)\n%1endif()\n")
            .arg(indent, One(Strings), One(Strings));
    }
    // In a macro, in the main body and in blocks of an included file none of these branches is
    // taken, and Command() writes a message for this kind. A return() in a macro would leave its
    // caller, and at the top level it would end the script before the dump.
    if (kind == 28) {
        if (context.function && Chance(50)) {
            // The message comes before return(), so the output shows which way the function was
            // left.
            return QStringLiteral("%1if(%2)\n%1  message(\"r%3\")\n%1  return()\n%1endif()\n")
                .arg(indent, Condition(context))
                .arg(++steps);
        }
        if (context.include)
            return QStringLiteral("%1if(%2)\n%1  return()\n%1endif()\n")
                .arg(indent, Condition(context));
        if (context.function) {
            // The keywords come from Literals by way of the call's extra arguments. For x OPT ONE
            // 1 MANY y z it prints TRUE, 1 and y;z, with x as unparsed; ONE with nothing after it
            // is reported as missing its value.
            return QStringLiteral("%1cmake_parse_arguments(PA \"OPT\" \"ONE\" \"MANY\" ${ARGN})\n"
                                  "%1message(\"pa%2 [${PA_OPT}] [${PA_ONE}] [${PA_MANY}] "
                                  "[${PA_UNPARSED_ARGUMENTS}] [${PA_KEYWORDS_MISSING_VALUES}]\")\n")
                .arg(indent)
                .arg(++steps);
        }
    }
    return indent + Command(context, kind) + QLatin1Char('\n');
}

QString Generator::Command(const Context& context, int kind)
{
    // Drawn for each kind, even for those that use none of them. In most cases v is the target and
    // w the source or a second target, and they may be the same variable.
    const QString v = One(Strings);
    const QString w = One(Strings);
    const QString number = One(Numbers);
    const QString quoted = QStringLiteral("\"${%1}\"").arg(w);
    const auto either = [&](const char* first, const char* second) {
        return QString::fromLatin1(Chance(50) ? first : second);
    };
    // A kind with two labels is twice as likely. Kind 13 never gets here, since Statement()
    // handles it, and 24, 25 and 28 have no case and become messages.
    switch (kind) {
    case 0:
    case 1:
        return QStringLiteral("set(%1 %2)").arg(v, Arguments(context, Pick(4)));
    case 2:
        // Only a function has a parent scope that is its caller's. A macro runs in the caller's
        // own scope, so it takes the other branch, as the main body does.
        if (context.function) {
            return QStringLiteral("set(%1 %2 PARENT_SCOPE)")
                .arg(Chance(50) ? v : QStringLiteral("${P}"), Arguments(context, Pick(3)));
        }
        return QStringLiteral("set(${P} %1)").arg(Arguments(context, 1 + Pick(2)));
    case 3:
        return Chance(50) ? QStringLiteral("unset(%1)").arg(v) : QStringLiteral("set(P %1)").arg(v);
    case 4:
        // No references here: a list appended to itself in a loop would double on each pass.
        return QStringLiteral("list(%1 %2 %3)")
            .arg(either("APPEND", "PREPEND"), v, Arguments(context, 1 + Pick(3), false));
    case 5:
        // Position 0 is valid even for an empty or undefined list.
        return QStringLiteral("list(INSERT %1 0 %2)")
            .arg(v, Arguments(context, 1 + Pick(2), false));
    case 6:
        return QStringLiteral("list(REMOVE_ITEM %1 %2)")
            .arg(v, Arguments(context, 1 + Pick(2), false));
    case 7:
        return QStringLiteral("list(%1)")
            .arg(One({ QStringLiteral("REMOVE_DUPLICATES %1"), QStringLiteral("REVERSE %1"),
                         QStringLiteral("SORT %1"),
                         QStringLiteral("SORT %1 COMPARE NATURAL ORDER DESCENDING") })
                     .arg(v));
    case 8:
        return QStringLiteral("list(FILTER %1 %2 REGEX \"%3\")")
            .arg(v, either("INCLUDE", "EXCLUDE"), One(Patterns));
    case 9: {
        const QString action = One({ QStringLiteral("TOUPPER"), QStringLiteral("TOLOWER"),
            QStringLiteral("STRIP"), QStringLiteral("APPEND _s"), QStringLiteral("PREPEND p_"),
            QStringLiteral("REPLACE \"a\" \"A\"") });
        // The selector has to come before OUTPUT_VARIABLE. Either may be absent, and without an
        // output variable the list is changed in place.
        return QStringLiteral("list(TRANSFORM %1 %2%3%4)")
            .arg(v, action,
                Chance(30) ? QStringLiteral(" REGEX \"") + One(Patterns) + QLatin1Char('"')
                           : QString(),
                Chance(40) ? QStringLiteral(" OUTPUT_VARIABLE ") + w : QString());
    }
    case 10:
        if (Chance(50))
            return QStringLiteral("list(LENGTH %1 %2)").arg(v, number);
        return QStringLiteral("list(FIND %1 %2 %3)").arg(v, Literal(true), Chance(50) ? number : w);
    case 11:
        if (Chance(50)) {
            return QStringLiteral("list(JOIN %1 \"%2\" %3)")
                .arg(v, One({ QStringLiteral(","), QString(), QStringLiteral(" - ") }), w);
        }
        // The length is -1, 0 or 1: the whole list, nothing, or the first element.
        return QStringLiteral("list(SUBLIST %1 0 %2 %3)").arg(v).arg(Pick(3) - 1).arg(w);
    case 12:
        return QStringLiteral("list(%1 %2%3)")
            .arg(either("POP_BACK", "POP_FRONT"), v, Chance(60) ? QLatin1Char(' ') + w : QString());
    case 14:
        return QStringLiteral("string(%1 %2 %3)")
            .arg(either("APPEND", "PREPEND"), v, Literal(true));
    case 15:
        if (Chance(50))
            return QStringLiteral("string(CONCAT %1 %2)").arg(v, Arguments(context, 1 + Pick(3)));
        return QStringLiteral("string(JOIN \"%1\" %2 %3)")
            .arg(either("-", ";"), v, Arguments(context, 1 + Pick(3)));
    case 16:
        return QStringLiteral("string(%1 %2 %3)")
            .arg(One({ QStringLiteral("TOUPPER"), QStringLiteral("TOLOWER"),
                     QStringLiteral("STRIP") }),
                quoted, v);
    case 17:
        if (Chance(50))
            return QStringLiteral("string(LENGTH %1 %2)").arg(quoted, number);
        return QStringLiteral("string(FIND %1 %2 %3)")
            .arg(quoted, Literal(true), Chance(50) ? number : v);
    case 18: {
        if (Chance(50))
            return QStringLiteral("string(REPLACE \"a\" \"_\" %1 %2)").arg(v, quoted);
        const auto& replacement = Replacements.at(Pick(Replacements.size()));
        return QStringLiteral("string(REGEX REPLACE \"%1\" \"%2\" %3 %4)")
            .arg(replacement.first, replacement.second, v, quoted);
    }
    case 19:
        return QStringLiteral("string(REGEX %1 \"%2\" %3 %4)")
            .arg(either("MATCH", "MATCHALL"), One(Patterns), v, quoted);
    case 20:
        if (Chance(50)) {
            // Starting at 0 is valid for an empty text too. The length runs from -1, meaning all
            // of it, to 2.
            return QStringLiteral("string(SUBSTRING %1 0 %2 %3)")
                .arg(quoted)
                .arg(Pick(4) - 1)
                .arg(v);
        }
        // Only a literal is repeated, at most twice, so the result doesn't grow from pass to pass.
        return QStringLiteral("string(REPEAT %1 %2 %3)").arg(Literal(true)).arg(Pick(3)).arg(v);
    case 21:
    case 22:
        return QStringLiteral("math(EXPR %1 \"%2\")").arg(number, One(MathForms));
    case 23:
        // The result has the form 0x1f, so it goes to a string variable and n and k stay decimal.
        return QStringLiteral("math(EXPR %1 \"%2\" OUTPUT_FORMAT HEXADECIMAL)")
            .arg(v, One(MathForms));
    case 26:
        if (context.callables > 0)
            return Call(context);
        // With nothing to call, an include is tried, and with nothing to include, a message is
        // written. In inc0.cmake both kinds therefore end as messages.
        Q_FALLTHROUGH();
    case 27:
        if (context.includes > 0) {
            return QStringLiteral("include(\"${CMAKE_CURRENT_LIST_DIR}/%1\")")
                .arg(IncludeName(Pick(context.includes)));
        }
        Q_FALLTHROUGH();
    default:
        switch (Pick(4)) {
        case 0:
            return QStringLiteral("message(STATUS \"s%1 %2=[${%2}]\")").arg(++steps).arg(v);
        case 1:
            // The reference is unquoted, and message() joins its arguments with nothing between
            // them, so a list a;b prints as ab after the number.
            return QStringLiteral("message(m%1 %2)").arg(++steps).arg(Reference(context));
        case 2:
            // Prints what the last regex left behind, including matches made by conditions and by
            // other commands.
            return QStringLiteral("message(\"m%1 [${CMAKE_MATCH_0}] [${CMAKE_MATCH_1}]\")")
                .arg(++steps);
        default:
            return QStringLiteral("message(\"m%1 [%2]\")").arg(++steps).arg(Reference(context));
        }
    }
}

} // namespace

// A new Generator for each script starts its counters and callables afresh, so a script does not
// depend on those generated before it.
Files GeneratedScript(quint32 seed, int index)
{
    return Generator(seed, index).Script();
}

} // namespace CMakeOracle
