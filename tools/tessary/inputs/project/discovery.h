#ifndef TESSARY_TOOL_PROJECT_DISCOVERY_H
#define TESSARY_TOOL_PROJECT_DISCOVERY_H

// What the readers of a project share while they read it: the files that the walk found, what the
// build scripts list and attach to which target, and the notes. This header is not installed, and
// only the files of this folder include it. The walk and the sources are discovery.cpp's; the
// listings listing.cpp's; CMake's commands cmakeproject.cpp's, cmaketargets.cpp's, cmakeqt.cpp's
// and cmakeecm.cpp's; qmake's qmakeproject.cpp's; which target gets what attribution.cpp's; a
// configured build's builddir.cpp's.

#include "inputs/project/buildmodel.h"
#include "inputs/project/buildscripts.h"
#include "inputs/project/project.h"
#include "util/text.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <functional>

namespace Orvanta::Tessary::Tool {

namespace CMake {
class Evaluator;
struct Call;
} // namespace CMake

namespace Discover {

inline const QLatin1Char slash('/');

/** The build folder, in paths that name it when no configured build is known: no disk path
 * begins so, and the CMake evaluator takes it as a value that is not known. */
inline const QString unbuilt = QStringLiteral("/\u0001build");

// How far a project is looked into: a source tree this large is no project, and a script or a
// source file this large is generated.
constexpr int maxDepth = 32;
constexpr int maxFiles = 100000;
constexpr qint64 maxScriptBytes = 4 << 20;
constexpr qint64 maxSourceBytes = 8 << 20;
constexpr int maxIncludeDepth = 16;
constexpr int maxExpandedChars = 1 << 16;

bool Inside(const QString& canonical, const QStringList& roots);
bool ReadText(const QString& file, qint64 limit, QString& text);
QString CanonicalOf(const QString& path);
/** The name under which rcc files a listed file: its path below @p base, or its file name when it
 * lies elsewhere. */
QString AliasOf(const QString& file, const QString& base);
QString JoinPrefix(const QString& prefix, const QString& alias);
bool Under(const QString& path, const QString& folder);
/** The cache lies in the build's top folder, which may be above a folder of one target. */
QString BuildTopOf(const QString& folder);

/** The arguments that follow @p keyword up to the next of @p keywords. */
QVector<ScriptWord> Section(
    const QVector<ScriptWord>& words, const QString& keyword, const QStringList& keywords);
QString Value(const QVector<ScriptWord>& words, const QString& keyword);
bool Has(const QVector<ScriptWord>& words, const QString& keyword);

/** The keywords of Qt's and ECM's QML module functions, which end a section of their files. */
extern const QStringList moduleKeywords;
extern const QStringList kdeModuleKeywords;

// Where the text that the tool reads lives, and what it may read.
class Discovery {
public:
    Discovery(const QString& root, ProjectFindings& findings)
        : root(root)
        , findings(findings)
        , scriptsBefore(findings.scripts.size())
        , qrcsBefore(findings.qrcFiles.size())
    {
    }

    void Walk(const QString& folder, int depth);
    void ReadCMakeFiles();
    void FindBuildsBeside();
    void FindFetched();
    void ReadSources();
    /** Says that @p canonical, which @p file names at @p at as @p written, lies outside the
     * project root and is not read. */
    void CutOff(const QString& file, const TextPosition& at, const QString& written,
        const QString& canonical);
    void TakeQrcsUnder();
    void Attribute(qsizetype targetsBefore, qsizetype generatedBefore);
    /** The usedGlobs that the type names of each code file make, once the modules are known. */
    void GlobsOfTypeNames();
    bool IsBuildOfRoot(const QString& folder) const;

    QStringList cmakeFiles;
    QStringList builds;
    QStringList qrcsUnder; // every .qrc of the walk
    bool listFiles = true; // read CMake's file listings, for want of a configured build
    QString buildTop; // the configured build's top folder, when one is known
    BuildProfile profile;

    // What the CMake handlers call, with the evaluator that runs the command.
    void Note(const QString& file, int line, int column, const char* severity,
        const QString& message, const char* rule = "", const QString& subject = QString());
    void AddQrc(const QString& script, const ScriptWord& word, const QString& path);
    bool ReadMadeQrc(const QString& script, const QString& path);
    void AddUnmadeQrc(const QString& script, const ScriptWord& word, const QString& path);
    QString MakerOf(const QString& path) const;
    // A .qrc that the build makes and that cannot be read here, and the target it belongs to.
    struct Unread {
        QString key;
        QString folder;
        QString qrc;
        QString maker;
    };
    QVector<Unread> unread;
    // A .qrc named in the build folder before the scripts write it, as a function may name it
    // before it writes it: read once the scripts have run.
    struct Pending {
        QString script;
        ScriptWord word;
        QString path;
        QString owner;
        QString ownerFolder;
    };
    QVector<Pending> pendingQrcs;
    void TakePendingQrcs();
    void SetAsideUnjudged(qsizetype targetsBefore);
    /** Takes the targets, their sources, links, tests and .qrc files from CMake's own model of
     * the configured build, in place of what the scripts were read to say. */
    void TakeModel(const BuildModel& model);
    bool modelTaken = false;
    bool List(const QString& script, const ScriptWord& word, const QString& file,
        const QString& alias, const QString& prefix);
    /** Lists @p url, which a step of the build makes as @p file, for the current target; its
     * index among findings.listed. */
    qsizetype ListMade(const QString& script, int line, int column, const QString& url,
        const QString& file = QString());
    void AddModule(const QString& target, const QString& uri, const QString& prefix);
    void AddType(const QString& target, const QString& path, const QString& alias,
        const QString& version, bool internal, qsizetype listed = -1);
    void Make(const QString& key, const QString& name, const QString& script, bool executable);
    void Attach(const QString& qrc, qsizetype listed)
    {
        attachments.append({ owner, ownerFolder, qrc, listed, false });
    }
    /** Names the target that what the command being run lists belongs to. */
    void Own(const QString& key, const QString& folder)
    {
        owner = key;
        ownerFolder = folder;
    }

    void AddTargetHandlers(CMake::Evaluator& evaluator);
    void AddQtHandlers(CMake::Evaluator& evaluator);
    void AddEcmHandlers(CMake::Evaluator& evaluator);

    const QString root;
    // The project root that messages name, which the project's inputs may read under: root, or
    // the wider folder that holds it.
    QString confinement;
    ProjectFindings& findings;
    const qsizetype scriptsBefore; // read for other projects
    const qsizetype qrcsBefore;
    int files = 0;
    QSet<QString> qmakeRead;
    QSet<QString> qrcSeen;
    QString moduleDefaultPrefix;
    QString proFolder; // of the .pro file being read, whose includes are being followed
    QHash<QString, QString> qmakeVariables; // given one value in the .pro file or its includes
    QHash<QString, QString> modulePrefixes; // by target
    QHash<QString, int> moduleOf; // the index in findings.modules, by target
    QHash<QString, QString> resourceAliases; // QT_RESOURCE_ALIAS, by canonical file
    struct Source {
        QString file;
        enum Kind { Cpp, Python, Form } kind;
    };
    QVector<Source> sources; // in the order of the walk
    int qtMajor = 0; // the Qt that the build scripts ask for, or 0 when they do not say
    ScanContext context; // what the sources are scanned with
    bool unknownListed = false; // the command being read listed a file that is not known here
    bool conditional = false; // the command being read runs under a condition not decided here

    // A module that Qt's qt_add_qml_module makes, whose qmldir the build writes from the
    // listings: without a build, it is written here as Qt would write it.
    struct QtModule {
        QString uri;
        QString version; // of its types: the module's major version, ".0"
        qsizetype qmldir = -1; // in findings.listed
        QVector<qsizetype> files; // its QML files, in findings.listed
    };
    QHash<QString, QtModule> qtModules; // by target
    // A module that KDE's ecm_add_qml_module makes: ECM writes its qmldir from the listings.
    struct KdeModule {
        QString uri;
        QString version;
        QString script;
        int line = 0;
        int column = 0;
        // Its qmldir's types: each line up to its file's path, the path, and the file's listing
        // in findings.listed, whose alias the path follows, if known.
        struct Type {
            QString head;
            QString path;
            qsizetype listed = -1;
        };
        QVector<Type> qmldir;
    };
    QHash<QString, KdeModule> kdeModules; // by target
    QStringList kdeTargets; // in the order that they were made

    struct Aliasable {
        qsizetype listed; // in findings.listed
        QString prefix;
        bool qml = false; // a module's QML file
    };
    QVector<Aliasable> aliasable; // what rcc renames when its file has an alias

    // What each target of the build scripts is made from, by a key that keeps the targets of
    // different .pro files apart however they are named: "pro:" and the file, or "cmake:" and
    // the target's name.
    struct Made {
        QString key;
        QString name;
        QString script;
        QString folder;
        bool executable = false;
        bool test = false;
        bool conditional = false;
    };
    QVector<Made> made;
    QHash<QString, QStringList> sourcesOf; // absolute and clean
    QHash<QString, QStringList> linksOf;
    QSet<QString> testKeys; // targets that a test runs, by key
    // What the script being read attaches a .qrc or a listed file to: a target's key, or none when
    // the build does not tell, as with qt_add_resources(VARIABLE app.qrc).
    QString owner;
    QString ownerFolder;
    struct Attachment {
        QString key;
        QString folder;
        QString qrc; // or else:
        qsizetype listed = -1;
        bool generated = false; // a .qrc that the configured build wrote
    };
    QVector<Attachment> attachments;
    QHash<QString, QVector<TypeName>> typeNamesByFile;
    QVector<CodeReference> searched; // names through QDir's search paths, once all are known
    /** Files that the build writes, absolute, and the command that writes them. */
    QHash<QString, QString> madeBy;
    /** Steps that write files no one can name here, such as execute_process() scripts. */
    QStringList unnamedGenerators;
    QSet<QString> unrunFolders; // of the CMakeLists.txt files that no top reaches
    QString NearestScriptFolder(const QString& file) const;

    // What the build compiles each target's code with, for the #if branches of its code.
    struct Given {
        BuildDefinition definition;
        bool own = true; // PRIVATE or PUBLIC
        bool exported = false; // PUBLIC or INTERFACE: for what links the target too
    };
    struct FolderGiven {
        QString folder;
        QVector<BuildDefinition> definitions;
        QSet<QString> before; // the targets already made, which a folder below does not get
    };
    struct Compiled {
        QHash<QString, QVector<Given>> byTarget; // by key
        QVector<FolderGiven> folders;
        QStringList includeFolders; // absolute
    } compiled;
    void AddCompileHandlers(CMake::Evaluator& evaluator);
    void TargetDefinitions(CMake::Evaluator& evaluator, const CMake::Call& call);
    void FolderDefinitions(CMake::Evaluator& evaluator, const CMake::Call& call);
    void IncludeFolders(CMake::Evaluator& evaluator, const CMake::Call& call);
    void QmakeCompiled(const QString& key, const QStringList& defines,
        const QStringList& includePath, const QString& folder);
    /** What the targets at @p targets of made all define, sure or not. */
    QVector<BuildDefinition> DefinitionsOf(const QVector<int>& targets) const;

    void ReadQmake(const QString& file, int depth);
    void ReadSource(const QString& file, bool python);
    void ReadForm(const QString& file);
    struct QmakeGroup {
        QVector<ScriptWord> files;
        QString prefix;
        QString base;
        QString script;
    };
    QHash<QString, QmakeGroup> groups;
    void ListGroup(const QmakeGroup& group);
    void ListKdeQmldirs();
    void WriteQtQmldirs();
    void ApplyAliases();
    void RunCMake(const QString& top, QStringList& run, QSet<QString>& ran);
    CMake::Evaluator* running = nullptr; // the evaluator of the top being read
    using ProjectHandler = void (Discovery::*)(CMake::Evaluator&, const CMake::Call&);
    void Register(CMake::Evaluator& evaluator, const QString& name, ProjectHandler handler,
        bool resources = false);
    /** What a command lists belongs to no target until it says so. */
    void BeginCommand(const CMake::Evaluator& evaluator);
    /** The .qrc files among @p words, compiled in as they stand. */
    void TakeQrcs(CMake::Evaluator& evaluator, const CMake::Call& call);

    // The handlers of the commands that make targets and attach resources to them.
    void AddTarget(CMake::Evaluator& evaluator, const CMake::Call& call);
    void TargetSources(CMake::Evaluator& evaluator, const CMake::Call& call);
    void LinkLibraries(CMake::Evaluator& evaluator, const CMake::Call& call);
    void AddTest(CMake::Evaluator& evaluator, const CMake::Call& call);
    void OtherCommand(CMake::Evaluator& evaluator, const CMake::Call& call);
    void QtResources(CMake::Evaluator& evaluator, const CMake::Call& call);
    void QtQmlModule(CMake::Evaluator& evaluator, const CMake::Call& call);
    void QtShaders(CMake::Evaluator& evaluator, const CMake::Call& call);
    void QtTranslations(CMake::Evaluator& evaluator, const CMake::Call& call);
    void SourceProperties(CMake::Evaluator& evaluator, const CMake::Call& call);
    void SetProperty(CMake::Evaluator& evaluator, const CMake::Call& call);
    void EcmQmlModule(CMake::Evaluator& evaluator, const CMake::Call& call);
    void EcmQmlSources(CMake::Evaluator& evaluator, const CMake::Call& call);
    void EcmTests(CMake::Evaluator& evaluator, const CMake::Call& call);
    void MakeTarget(const CMake::Call& call, bool executable);
    QHash<QString, QString> aliases; // ALIAS targets, to the target they name
    /** The target that @p name names, through an ALIAS or as itself. */
    QString TargetOf(const QString& name) const { return aliases.value(name, name); }
    std::function<void(CMake::Evaluator&, const CMake::Call&)> coreSetProperty;
};

} // namespace Discover

} // namespace Orvanta::Tessary::Tool

#endif // TESSARY_TOOL_PROJECT_DISCOVERY_H
