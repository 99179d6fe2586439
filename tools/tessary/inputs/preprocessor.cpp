/*
 * Follows the preprocessor directives of one C++ file, in their order, to tell whether the current
 * place is compiled on a chosen platform and, if not, why. Directive takes each line: definitions
 * and includes wait in a queue, and any other directive first flushes that queue, then runs. Run
 * updates the macro table or the stack of open conditional blocks, and goes into project headers
 * for the macros they define. Conditions are answered by Decide, which reads the same table
 * through Lookup. Compiled and Off only read the stack. Answers have three states, and what cannot
 * be settled stays Unknown rather than being guessed.
 */
#include "inputs/preprocessor.h"

#include <QRegularExpression>

namespace Orvanta::Tessary::Tool {

namespace {

// What the platform's compiler and Qt's qsystemdetection.h define for each profile.
QSet<QString> PlatformDefines(Platform platform)
{
    switch (platform) {
    case Platform::Windows:
        return { QStringLiteral("Q_OS_WIN"), QStringLiteral("Q_OS_WIN32"),
            QStringLiteral("Q_OS_WIN64"), QStringLiteral("Q_OS_WINDOWS"), QStringLiteral("_WIN32"),
            QStringLiteral("_WIN64"), QStringLiteral("WIN32") };
    case Platform::MacOS:
    case Platform::IOS: {
        QSet<QString> names { QStringLiteral("Q_OS_DARWIN"), QStringLiteral("Q_OS_DARWIN64"),
            QStringLiteral("Q_OS_BSD4"), QStringLiteral("Q_OS_MAC"), QStringLiteral("Q_OS_MAC64"),
            QStringLiteral("Q_OS_UNIX"), QStringLiteral("__APPLE__"), QStringLiteral("__MACH__") };
        // iOS and macOS share the Darwin names above and differ only here, so a test of Q_OS_MAC
        // holds on both.
        if (platform == Platform::IOS)
            names << QStringLiteral("Q_OS_IOS");
        else
            names << QStringLiteral("Q_OS_MACOS") << QStringLiteral("Q_OS_MACX")
                  << QStringLiteral("Q_OS_OSX");
        return names;
    }
    case Platform::Android:
        // Android defines the Linux names too, so "#ifdef Q_OS_LINUX" also holds there.
        return { QStringLiteral("Q_OS_ANDROID"), QStringLiteral("Q_OS_LINUX"),
            QStringLiteral("Q_OS_UNIX"), QStringLiteral("__ANDROID__"), QStringLiteral("ANDROID"),
            QStringLiteral("__linux__"), QStringLiteral("__linux"), QStringLiteral("__unix__"),
            QStringLiteral("__unix") };
    case Platform::Linux:
        break;
    }
    return { QStringLiteral("Q_OS_LINUX"), QStringLiteral("Q_OS_UNIX"), QStringLiteral("__linux__"),
        QStringLiteral("__linux"), QStringLiteral("__gnu_linux__"), QStringLiteral("__unix__"),
        QStringLiteral("__unix") };
}

// The macros that some compilers of a platform define and others do not, or that only a GNU
// dialect defines; elsewhere the platform leaves them undefined.
bool MaybeOn(const QString& name, Platform platform)
{
    // Lookup leaves these names undecided on the platform they belong to: "#ifdef _MSC_VER" is
    // Unknown on Windows, but surely off on Linux.
    static const QSet<QString> windows { QStringLiteral("_MSC_VER"), QStringLiteral("Q_CC_MSVC"),
        QStringLiteral("__MINGW32__"), QStringLiteral("__MINGW64__"), QStringLiteral("Q_CC_MINGW"),
        QStringLiteral("__WIN32__") };
    static const QSet<QString> gnu { QStringLiteral("linux"), QStringLiteral("unix") };
    if (platform == Platform::Windows)
        return windows.contains(name);
    if (platform == Platform::Linux || platform == Platform::Android)
        return gnu.contains(name);
    return false;
}

// The names whose definition the platform decides, whichever it is.
bool PlatformFamily(const QString& name)
{
    // The union of all platforms' names is what lets Lookup call _WIN32 undefined on Linux instead
    // of unknown. The names of MaybeOn have to be listed here as well, or they would stay
    // undecided on the platforms that never define them.
    static const QSet<QString> names = [] {
        QSet<QString> all { QStringLiteral("__FreeBSD__"), QStringLiteral("__NetBSD__"),
            QStringLiteral("__OpenBSD__"), QStringLiteral("__DragonFly__"),
            QStringLiteral("__HAIKU__"), QStringLiteral("__EMSCRIPTEN__"),
            QStringLiteral("__CYGWIN__"), QStringLiteral("__QNX__"), QStringLiteral("linux"),
            QStringLiteral("unix"), QStringLiteral("_MSC_VER"), QStringLiteral("Q_CC_MSVC"),
            QStringLiteral("__MINGW32__"), QStringLiteral("__MINGW64__"),
            QStringLiteral("Q_CC_MINGW"), QStringLiteral("__WIN32__") };
        for (const Platform platform : { Platform::Linux, Platform::Windows, Platform::MacOS,
                 Platform::Android, Platform::IOS })
            all.unite(PlatformDefines(platform));
        return all;
    }();
    // The prefix also takes in systems that have no profile here, such as Q_OS_FREEBSD, which then
    // count as undefined on every profile.
    return name.startsWith(QLatin1String("Q_OS_")) || names.contains(name);
}

} // namespace

// Reads one definition of a build, with or without its -D or /D. On false, the definition is left
// as it was.
bool ParseDefinition(const QString& item, BuildDefinition& definition)
{
    QString text = item.trimmed();
    if (text.startsWith(QLatin1String("-D")) || text.startsWith(QLatin1String("/D")))
        text = text.mid(2);
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(\\([^)]*\\))?(?:=(.*))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    definition.name = match.captured(1);
    // Like a compiler, takes "X" alone as 1. "X=" is different: its third group matched an empty
    // text, so its start is not negative and the value is empty.
    definition.value = match.capturedStart(3) >= 0 ? match.captured(3) : QStringLiteral("1");
    // A definition with parameters, as "F(a)=a", is kept by name only, so "defined(F)" can be
    // answered while its value cannot.
    definition.valueKnown = match.captured(2).isEmpty();
    return true;
}

QString PlatformName(Platform platform)
{
    switch (platform) {
    case Platform::Windows:
        return QStringLiteral("windows");
    case Platform::MacOS:
        return QStringLiteral("macos");
    case Platform::Android:
        return QStringLiteral("android");
    case Platform::IOS:
        return QStringLiteral("ios");
    case Platform::Linux:
        break;
    }
    return QStringLiteral("linux");
}

Preprocessor::Preprocessor(const QString& file, int qtMajor, Platform platform,
    const QVector<BuildDefinition>& defined, ProjectHeaders* headers)
    : file(file)
    , qtMajor(qtMajor)
    , platform(platform)
    , headers(headers)
{
    // A definition that is not sure still enters the table, as Unknown. Lookup reads the table
    // first, so such an entry also hides what the platform would say about that name.
    for (const BuildDefinition& definition : defined) {
        Macro macro;
        macro.state = definition.sure ? Macro::State::Defined : Macro::State::Unknown;
        macro.body = definition.value;
        macro.valueKnown = definition.valueKnown;
        macros.insert(definition.name, macro);
    }
}

// What the build or the text said about a name wins over the platform, so an #undef of a platform
// macro is respected. A name that neither knows stays Unknown, since a header that is not read may
// define it.
Preprocessor::Macro Preprocessor::Lookup(const QString& name) const
{
    const auto it = macros.constFind(name);
    if (it != macros.constEnd())
        return *it;
    Macro macro;
    if (!PlatformFamily(name) || MaybeOn(name, platform))
        return macro;
    // Indexed below by the number of the platform, so this order has to match the order of the
    // Platform enumerators.
    static const QVector<QSet<QString>> defines = [] {
        QVector<QSet<QString>> all;
        for (const Platform platform : { Platform::Linux, Platform::Windows, Platform::MacOS,
                 Platform::Android, Platform::IOS })
            all.append(PlatformDefines(platform));
        return all;
    }();
    // Marks the answer as the platform's own; an evaluation then gives the platform, not the
    // project, as the reason.
    macro.platform = true;
    macro.state = defines.at(int(platform)).contains(name) ? Macro::State::Defined
                                                           : Macro::State::Undefined;
    macro.body = QStringLiteral("1");
    return macro;
}

// One block that is off turns off everything inside it, whatever the others say; otherwise one
// undecided block makes the place undecided. Outside all blocks the answer is Yes.
Preprocessor::Live Preprocessor::Compiled() const
{
    Live live = Live::Yes;
    for (const Block& block : blocks) {
        if (block.branch == Live::No)
            return Live::No;
        if (block.branch == Live::Unknown)
            live = Live::Unknown;
    }
    return live;
}

// Gives the reason to show for a place that is not compiled, such as "off on linux" or "off: X is
// not defined". The string is null when no block is off, or when one is off for a Fixed reason.
QString Preprocessor::Off() const
{
    const Block* first = nullptr;
    for (const Block& block : blocks) {
        if (block.branch != Live::No)
            continue;
        // Left out of every build, whichever branch it would be compiled in elsewhere.
        if (block.branchWhy.source == Source::Fixed)
            return QString();
        // The blocks run from the outermost inwards, so the outermost one that is off gives the
        // reason.
        if (!first)
            first = &block;
    }
    if (!first)
        return QString();
    return first->branchWhy.source == Source::Platform
        ? QStringLiteral("off on ") + PlatformName(platform)
        : QStringLiteral("off: ") + first->branchWhy.fact;
}

// Takes one directive with the text that follows it, which only the test for an include guard
// needs. The calls must come in the order of the source.
void Preprocessor::Directive(const QString& line, QStringView after)
{
    static const QRegularExpression directive(QStringLiteral("^#\\s*([A-Za-z_]+)\\b(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = directive.match(line.trimmed());
    if (!match.hasMatch())
        return;
    const QString name = match.captured(1);
    const QString rest = match.captured(2).trimmed();
    if (name == QLatin1String("define") || name == QLatin1String("undef")
        || name == QLatin1String("include")) {
        // Waiting is possible because the open blocks cannot change before the queue is run: each
        // directive that could change them flushes first. Compiled therefore gives the same answer
        // here as it does later in Run.
        if (Compiled() != Live::No && pending.size() < 4096)
            pending.append({ name, rest });
        return;
    }
    // The condition may depend on what waits, as in "#define X 1" followed by "#if X".
    Flush();
    Run(name, rest, after, file, 0);
}

void Preprocessor::Flush()
{
    // The queue is emptied before it is run, so no directive in it is run twice.
    const QVector<Pending> queued = std::exchange(pending, {});
    for (const Pending& directive : queued)
        Run(directive.name, directive.rest, QStringView(), file, 0);
}

// Runs one directive, of the file itself or of a header; from is the file that it stands in,
// against which a quoted include is looked up.
void Preprocessor::Run(
    const QString& name, const QString& rest, QStringView after, const QString& from, int depth)
{
    if (name == QLatin1String("define") || name == QLatin1String("undef")) {
        const Live live = Compiled();
        if (live == Live::No)
            return;
        if (name == QLatin1String("define")) {
            // In an undecided block the macro is recorded as Unknown, not as defined, even if it
            // had a sure definition before.
            Define(rest, live == Live::Yes);
            return;
        }
        static const QRegularExpression word(QStringLiteral("^\\w+"));
        const QString undefined = word.match(rest).captured(0);
        if (undefined.isEmpty())
            return;
        // An #undef in an undecided block makes the name Unknown: an earlier definition may or may
        // not be gone.
        Macro macro;
        if (live == Live::Yes)
            macro.state = Macro::State::Undefined;
        macros.insert(undefined, macro);
        return;
    }
    if (name == QLatin1String("include")) {
        // Only quoted includes are followed. Macros from an include in angle brackets stay unknown
        // to Lookup.
        static const QRegularExpression quoted(QStringLiteral("^\"([^\"]+)\""));
        const QRegularExpressionMatch match = quoted.match(rest);
        if (match.hasMatch() && Compiled() != Live::No)
            Include(from, match.captured(1), depth + 1);
        return;
    }
    Conditional(name, rest, after);
}

void Preprocessor::Define(const QString& rest, bool sure)
{
    static const QRegularExpression form(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(\\()?(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(rest);
    if (!match.hasMatch() || macros.size() >= 65536)
        return;
    Macro macro;
    macro.state = sure ? Macro::State::Defined : Macro::State::Unknown;
    // Only a parenthesis right after the name makes a macro with parameters: "F(a) a" is one,
    // while "F (1)" is a plain macro with the body "(1)".
    macro.function = !match.captured(2).isEmpty();
    macro.body = match.captured(3).trimmed();
    macros.insert(match.captured(1), macro);
}

void Preprocessor::Include(const QString& from, const QString& name, int depth)
{
    // Without project headers, includes have no effect. Past the depth limit a chain of includes
    // is not followed further.
    if (!headers || depth > maxDepth)
        return;
    const ProjectHeaders::Header* header = headers->Find(from, name);
    if (!header || !header->defines || included.contains(header->path))
        return;
    // Entered before the header's directives run, so two headers that include each other do not
    // recurse forever.
    included.insert(header->path);
    // What the header leaves open or closes too often stays its own.
    const QVector<Block> outer = blocks;
    const qsizetype count = header->directives.size();
    static const QRegularExpression directive(QStringLiteral("^#\\s*([A-Za-z_]+)\\b(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    for (qsizetype i = 0; i < count; ++i) {
        const QRegularExpressionMatch match = directive.match(header->directives.at(i));
        if (!match.hasMatch())
            continue;
        // The next directive is passed on only where the header marks the two as adjacent;
        // otherwise an "#ifndef X" could be taken for a guard because of a #define further down.
        const QString next
            = header->adjacent.at(i) && i + 1 < count ? header->directives.at(i + 1) : QString();
        // At the depth where the header began, an #endif would remove a block of the including
        // file.
        if (match.captured(1) == QLatin1String("endif") && blocks.size() <= outer.size())
            continue;
        Run(match.captured(1), match.captured(2).trimmed(), next, header->path, depth);
    }
    // Also undoes what a stray #else or #elif in the header did to the includer's last block. The
    // macros stay, which is why the header was read at all.
    blocks = outer;
}

// Keeps the stack of blocks: an opening directive adds one, #elif and #else move the last one to
// its next branch, and #endif removes it.
void Preprocessor::Conditional(const QString& name, const QString& condition, QStringView after)
{
    if (name == QLatin1String("endif")) {
        if (!blocks.isEmpty())
            blocks.removeLast();
        return;
    }
    static const QRegularExpression word(QStringLiteral("^\\w+"));
    // Turns the #ifdef family into the text of an #if, "#ifndef X" into "!defined(X)", so that
    // Decide is the one place that answers. Without a name the text is empty, and the answer is
    // Unknown.
    const auto defined = [&](bool negated) {
        const QString macro = word.match(condition).captured(0);
        return macro.isEmpty()
            ? QString()
            : (negated ? QStringLiteral("!defined(") : QStringLiteral("defined(")) + macro
                + QLatin1Char(')');
    };
    const bool opens = name == QLatin1String("if") || name == QLatin1String("ifdef")
        || name == QLatin1String("ifndef");
    const bool continues = name == QLatin1String("elif") || name == QLatin1String("elifdef")
        || name == QLatin1String("elifndef") || name == QLatin1String("else");
    if (!opens && !continues)
        return;
    Why why;
    // Stays Yes for #else, which has no condition; the earlier branches alone decide it below.
    Live holds = Live::Yes;
    if (name == QLatin1String("if") || name == QLatin1String("elif")) {
        holds = Decide(condition, why);
    } else if (name == QLatin1String("ifdef") || name == QLatin1String("elifdef")) {
        holds = Decide(defined(false), why);
    } else if (name != QLatin1String("else")) {
        // An include guard, "#ifndef X" with "#define X" next, always holds the first time.
        static const QRegularExpression define(QStringLiteral("^\\s*#\\s*define\\s+(\\w+)"));
        const QString guard = word.match(condition).captured(0);
        // Without this case, a guard macro that nothing defines yet would be Unknown and leave a
        // whole header undecided. If the macro is already Defined, the usual test runs and the
        // block is off.
        const QRegularExpressionMatch next = define.match(after.left(512).toString());
        if (name == QLatin1String("ifndef") && next.hasMatch() && next.captured(1) == guard
            && Lookup(guard).state != Macro::State::Defined)
            holds = Live::Yes;
        else
            holds = Decide(defined(true), why);
    }
    if (opens) {
        Block block;
        block.branch = holds;
        block.branchWhy = why;
        // What later branches need to know: whether one before them held, for what reason, and
        // whether one was undecided.
        block.anyYes = holds == Live::Yes;
        block.yesWhy = why;
        block.anyUnknown = holds == Live::Unknown;
        if (blocks.size() < 256)
            blocks.append(block);
        return;
    }
    if (blocks.isEmpty())
        return;
    Block& block = blocks.last();
    Live branch = holds;
    Why branchWhy = why;
    // At most one branch is compiled, so after one that held the rest are off, and the reason is
    // the one that made it hold. After "#ifdef Q_OS_WIN" on Windows, the #else is "off on
    // windows".
    if (block.anyYes) {
        branch = Live::No;
        branchWhy = block.yesWhy;
    } else if (block.anyUnknown && branch == Live::Yes) {
        // An undecided branch before this one may be the one compiled, so a condition that holds
        // is not enough. A condition that fails stays No.
        branch = Live::Unknown;
    }
    block.branch = branch;
    block.branchWhy = branchWhy;
    // A condition that holds ends the block here, whether or not an earlier one did.
    if (!block.anyYes && holds == Live::Yes) {
        // Uses holds, not branch: after an undecided "#if X", "#elif 1" is itself Unknown, but a
        // following #else can never be reached and becomes No.
        block.anyYes = true;
        block.yesWhy = why;
    }
    block.anyUnknown = block.anyUnknown || branch == Live::Unknown;
}

} // namespace Orvanta::Tessary::Tool
