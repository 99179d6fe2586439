# tessary_add_resource_check(TARGET app QRC app.qrc [more.qrc ...] ROOTS qrc:/qml/main.qml [...]
#                            [IMPORT_PATHS dir ...] [USED glob ...] [SARIF out.sarif]
#                            [CONFIG tessary.json] [BASELINE baseline.json])
#
# Adds the target <app>_tessary_check, which runs the tessary tool with --check over the given
# .qrc files and fails the build on a missing reference, and adds it to all_tessary_check. The
# tool's diagnostics reach the build log unchanged, so that IDEs jump to them.
#
# A TARGET made with qt_add_qml_module, or given resources with qt_add_resources, brings the .qrc
# files that Qt generates for it in the build folder; QRC then adds to them, and may be left out.
#
# CONFIG names the project's tessary.json, which may give the .qrc files and the roots instead;
# without it, a tessary.json above the current source folder applies. With BASELINE, only
# findings that the baseline does not hold fail the build.
function(tessary_add_resource_check)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;SARIF;CONFIG;BASELINE"
        "QRC;ROOTS;IMPORT_PATHS;USED")
    if(NOT arg_TARGET)
        message(FATAL_ERROR "tessary_add_resource_check: TARGET is required")
    endif()
    set(qmlModule FALSE)
    if(TARGET ${arg_TARGET})
        get_target_property(uri ${arg_TARGET} QT_QML_MODULE_URI)
        if(uri)
            set(qmlModule TRUE)
        endif()
    endif()
    if(((NOT arg_QRC AND NOT qmlModule) OR NOT arg_ROOTS) AND NOT arg_CONFIG)
        message(FATAL_ERROR
            "tessary_add_resource_check(${arg_TARGET}): QRC and ROOTS are required without CONFIG")
    endif()
    if(NOT TARGET Tessary::tessary)
        message(FATAL_ERROR "tessary_add_resource_check: the tessary tool was not installed")
    endif()

    set(command $<TARGET_FILE:Tessary::tessary> --check)
    set(depends "")
    foreach(qrc IN LISTS arg_QRC)
        get_filename_component(qrc "${qrc}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND command --qrc "${qrc}")
        list(APPEND depends "${qrc}")
    endforeach()
    foreach(option CONFIG BASELINE)
        if(arg_${option})
            get_filename_component(file "${arg_${option}}" ABSOLUTE
                BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
            string(TOLOWER "${option}" name)
            list(APPEND command --${name} "${file}")
            list(APPEND depends "${file}")
        endif()
    endforeach()
    if(TARGET ${arg_TARGET})
        # Known once the build is generated, so that resources added after this call count too.
        # Each is read with the build's source folder and the build folder as its root.
        set(generated "$<TARGET_PROPERTY:${arg_TARGET},_qt_generated_qrc_files>")
        set(each "$<SEMICOLON>--build-dir$<SEMICOLON>")
        list(APPEND command "$<$<BOOL:${generated}>:--build-dir$<SEMICOLON>$<JOIN:${generated},${each}>>")
    endif()
    foreach(path IN LISTS arg_IMPORT_PATHS)
        list(APPEND command --import-path "${path}")
    endforeach()
    foreach(glob IN LISTS arg_USED)
        list(APPEND command --used "${glob}")
    endforeach()
    if(arg_SARIF)
        get_filename_component(sarif "${arg_SARIF}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
        list(APPEND command --format sarif --output "${sarif}")
    else()
        # The tree is for people; the build log needs only the diagnostics on stderr.
        list(APPEND command --format list --output /dev/null)
    endif()
    list(APPEND command ${arg_ROOTS})

    add_custom_target(${arg_TARGET}_tessary_check
        COMMAND ${command}
        DEPENDS ${depends}
        WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
        COMMENT "Checking the resources of ${arg_TARGET}"
        COMMAND_EXPAND_LISTS
        VERBATIM)
    if(NOT TARGET all_tessary_check)
        add_custom_target(all_tessary_check)
    endif()
    add_dependencies(all_tessary_check ${arg_TARGET}_tessary_check)
endfunction()
