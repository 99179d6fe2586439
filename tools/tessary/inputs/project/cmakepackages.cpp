// What only the machine that configures knows: what find_package() and pkg-config find, what the
// compiler takes, what a target's properties hold, and what FetchContent fetches.

#include "inputs/project/cmakeeval_p.h"

namespace Orvanta::Tessary::Tool::CMake {

namespace {

// What find_package() finds is not known here, but for the Qt that the profile chooses; a
// package that the build requires is found, or the configure would stop.
void FindPackage(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& name = words.at(0);
    const bool required = words.contains(QLatin1String("REQUIRED"));
    QStringList names { name };
    const qsizetype namesAt = words.indexOf(QLatin1String("NAMES"));
    if (namesAt > 0) {
        names.clear();
        static const QStringList keywords { QStringLiteral("COMPONENTS"),
            QStringLiteral("REQUIRED"), QStringLiteral("CONFIG"), QStringLiteral("QUIET"),
            QStringLiteral("OPTIONAL_COMPONENTS"), QStringLiteral("NO_MODULE"),
            QStringLiteral("PATHS"), QStringLiteral("HINTS"), QStringLiteral("EXACT") };
        for (qsizetype i = namesAt + 1; i < words.size() && !keywords.contains(words.at(i)); ++i)
            names.append(words.at(i));
    }
    const bool qtPackage = name == QLatin1String("Qt") || name == QLatin1String("QT")
        || names.contains(QLatin1String("Qt5")) || names.contains(QLatin1String("Qt6"));
    if (qtPackage) {
        // The profile's Qt where the project lets the machine choose; the one it requires else.
        int major = evaluator.Setup().profile.qtMajor;
        QString qt = QStringLiteral("Qt") + QString::number(major);
        if (!names.contains(qt) && name != QLatin1String("Qt") && name != QLatin1String("QT")) {
            if (!required) {
                evaluator.Set(name + QStringLiteral("_FOUND"), QStringLiteral("FALSE"));
                return;
            }
            major = names.contains(QLatin1String("Qt6")) ? 6 : 5;
            qt = QStringLiteral("Qt") + QString::number(major);
        }
        evaluator.Set(name + QStringLiteral("_FOUND"), QStringLiteral("TRUE"));
        evaluator.Set(qt + QStringLiteral("_FOUND"), QStringLiteral("TRUE"));
        evaluator.Set(QStringLiteral("QT_VERSION_MAJOR"), QString::number(major));
        evaluator.Set(name + QStringLiteral("_VERSION_MAJOR"), QString::number(major));
        evaluator.Set(qt + QStringLiteral("_VERSION_MAJOR"), QString::number(major));
        evaluator.AddUnknownPrefix(qt);
        evaluator.AddUnknownPrefix(name + QLatin1Char('_'));
        evaluator.AddUnknownPrefix(QStringLiteral("QT_VERSION"));
        return;
    }
    if (required)
        evaluator.Set(name + QStringLiteral("_FOUND"), QStringLiteral("TRUE"));
    evaluator.AddUnknownPrefix(name + QLatin1Char('_'));
    evaluator.AddUnknownPrefix(name.toUpper() + QLatin1Char('_'));
}

// pkg_check_modules(PREFIX [REQUIRED] ... MODULE...) and pkg_search_module(): what pkg-config
// finds is the machine's, but a REQUIRED module that is not found stops the configure, so past
// the call it was found.
void PkgConfigModules(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const QString& prefix = words.at(0);
    if (words.contains(QLatin1String("REQUIRED")))
        evaluator.Set(prefix + QStringLiteral("_FOUND"), QStringLiteral("1"));
    evaluator.AddUnknownPrefix(prefix + QLatin1Char('_'));
}

// get_target_property() and the like, whose answer a configure gives.
void UnknownFirst(Evaluator& evaluator, const Call& call)
{
    if (!call.arguments.isEmpty())
        evaluator.Set(call.arguments.constFirst().text, Evaluator::Unknown());
}

// check_include_file(h VAR), check_symbol_exists(s files VAR)...: a probe of the compiler.
void Check(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    int at = 1;
    if (call.name == QLatin1String("check_symbol_exists")
        || call.name == QLatin1String("check_cxx_symbol_exists")
        || call.name == QLatin1String("check_struct_has_member"))
        at = 2;
    else if (call.name == QLatin1String("check_library_exists"))
        at = 3;
    if (at < words.size())
        evaluator.Set(words.at(at), Evaluator::Unknown());
}

// FetchContent_Declare(name SOURCE_DIR d ...) and ExternalProject_Add(): the folder is filled by
// the build, from elsewhere.
void Fetch(Evaluator& evaluator, const Call& call)
{
    const QStringList words = call.Texts();
    if (words.isEmpty())
        return;
    const qsizetype at = words.indexOf(QLatin1String("SOURCE_DIR"));
    const QString name = words.at(0).toLower();
    if (at > 0 && at + 1 < words.size())
        evaluator.AddFetched(evaluator.AbsoluteInBuild(words.at(at + 1)));
    else
        evaluator.AddFetched(evaluator.Get(QStringLiteral("CMAKE_BINARY_DIR"))
            + QStringLiteral("/_deps/") + name + QStringLiteral("-src"));
    evaluator.Set(name + QStringLiteral("_SOURCE_DIR"), Evaluator::Unknown());
    evaluator.Set(name + QStringLiteral("_POPULATED"), Evaluator::Unknown());
}

} // namespace

void AddPackageHandlers(Evaluator& evaluator)
{
    evaluator.SetHandler(QStringLiteral("find_package"), FindPackage);
    evaluator.SetHandler(QStringLiteral("pkg_check_modules"), PkgConfigModules);
    evaluator.SetHandler(QStringLiteral("pkg_search_module"), PkgConfigModules);
    evaluator.SetHandler(QStringLiteral("fetchcontent_declare"), Fetch);
    evaluator.SetHandler(QStringLiteral("externalproject_add"), Fetch);
    for (const char* name : { "get_target_property", "get_source_file_property",
             "get_test_property", "get_cmake_property", "site_name", "try_compile", "try_run",
             "find_program", "find_library", "find_path", "find_file" })
        evaluator.SetHandler(QLatin1String(name), UnknownFirst);
    for (const char* name : { "check_include_file", "check_include_file_cxx", "check_include_files",
             "check_function_exists", "check_symbol_exists", "check_cxx_symbol_exists",
             "check_library_exists", "check_cxx_compiler_flag", "check_c_compiler_flag",
             "check_cxx_source_compiles", "check_c_source_compiles", "check_cxx_source_runs",
             "check_type_size", "check_struct_has_member", "check_compiler_flag",
             "check_linker_flag", "check_ipo_supported" })
        evaluator.SetHandler(QLatin1String(name), Check);
}

} // namespace Orvanta::Tessary::Tool::CMake
