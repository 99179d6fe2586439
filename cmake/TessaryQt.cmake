# Chooses the Qt that everything builds against, and names it once for every target:
#   TESSARY_QT          Qt5 or Qt6, the prefix of every Qt target (${TESSARY_QT}::Core)
#   TESSARY_QT_REGEXP   the target that provides QRegExp: Qt5::Core, or Qt6::Core5Compat
#   TESSARY_SUFFIX      "" for Qt 5 and "-qt6" for Qt 6, so that both builds install side by side
#   TESSARY_PACKAGE     the CMake package name: Tessary, or TessaryQt6
set(TESSARY_QT_MAJOR_VERSION "" CACHE STRING "The Qt to build with: 5 or 6 (empty: Qt 6 if found)")
set_property(CACHE TESSARY_QT_MAJOR_VERSION PROPERTY STRINGS "" 5 6)

if(TESSARY_QT_MAJOR_VERSION STREQUAL "")
    find_package(Qt6 6.2 QUIET COMPONENTS Core Core5Compat)
    if(Qt6_FOUND)
        set(TESSARY_QT_MAJOR 6)
    else()
        set(TESSARY_QT_MAJOR 5)
    endif()
elseif(TESSARY_QT_MAJOR_VERSION MATCHES "^[56]$")
    set(TESSARY_QT_MAJOR ${TESSARY_QT_MAJOR_VERSION})
else()
    message(FATAL_ERROR "TESSARY_QT_MAJOR_VERSION is '${TESSARY_QT_MAJOR_VERSION}'; use 5 or 6")
endif()

set(TESSARY_QT Qt${TESSARY_QT_MAJOR})
if(TESSARY_QT_MAJOR EQUAL 6)
    find_package(Qt6 6.2 REQUIRED COMPONENTS Core Core5Compat)
    set(TESSARY_QT_REGEXP Qt6::Core5Compat)
    set(TESSARY_SUFFIX -qt6)
    set(TESSARY_PACKAGE TessaryQt6)
else()
    find_package(Qt5 5.15 REQUIRED COMPONENTS Core)
    set(TESSARY_QT_REGEXP Qt5::Core)
    set(TESSARY_SUFFIX "")
    set(TESSARY_PACKAGE Tessary)
endif()
message(STATUS "Tessary: building with Qt ${${TESSARY_QT}Core_VERSION} "
    "(TESSARY_QT_MAJOR_VERSION=${TESSARY_QT_MAJOR_VERSION}; empty takes Qt 6 when found)")
