# Debian packages with CPack (cpack -G DEB, in a build configured with CMAKE_INSTALL_PREFIX=/usr),
# split as Debian splits a library, one set for each Qt:
#   library       libtessary-qt6-1 / libtessary1     the shared library, named for its soname
#   development   libtessary-qt6-dev / libtessary-dev  headers, CMake package, pkg-config file
#   tool          tessary / tessary-qt5              the command-line tool
# Their dependencies on Debian's own libraries come from dpkg-shlibdeps (dpkg-dev); those on each
# other name this version exactly. The two tools install one /usr/bin/tessary, so they conflict.
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VENDOR "Tessary developers")
set(CPACK_PACKAGE_CONTACT "Tessary developers")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
# The debugging symbols stay in the build.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library development)
if(TESSARY_BUILD_TOOLS)
    list(APPEND CPACK_COMPONENTS_ALL tool)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tool's own library is found where the build made it, and depended on as a component.
get_target_property(libraryFolder tessary BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${libraryFolder})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)

if(TESSARY_QT_MAJOR EQUAL 6)
    set(qtDevelopment qt6-base-dev)
    set(toolPackage tessary)
    set(otherTool tessary-qt5)
else()
    set(qtDevelopment qtbase5-dev)
    set(toolPackage tessary-qt5)
    set(otherTool tessary)
endif()
# Debian names a library's package for its soname, with a '-' before a version that follows a
# digit: libtessary.so.1 is libtessary1, and libtessary-qt6.so.1 libtessary-qt6-1.
set(soname tessary${TESSARY_SUFFIX})
if(soname MATCHES "[0-9]$")
    set(libraryPackage lib${soname}-${PROJECT_VERSION_MAJOR})
else()
    set(libraryPackage lib${soname}${PROJECT_VERSION_MAJOR})
endif()

set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "Gathers Qt ${TESSARY_QT_MAJOR} resources with what their \
text refers to\nThe shared library of Tessary, built for Qt ${TESSARY_QT_MAJOR}.")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${libraryPackage})

set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Gathers Qt ${TESSARY_QT_MAJOR} resources: development \
files\nThe headers, the CMake package ${TESSARY_PACKAGE} and the pkg-config file of Tessary, built \
for Qt ${TESSARY_QT_MAJOR}.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME lib${soname}-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ${qtDevelopment})

set(CPACK_COMPONENT_TOOL_DEPENDS library)
set(CPACK_DEBIAN_TOOL_DESCRIPTION "Checks the resource references of Qt ${TESSARY_QT_MAJOR} \
applications\nThe tessary command-line tool: what a QML application's resources pull in, broken \
references, what is bundled but unused, and reports for people and CI.")
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME ${toolPackage})
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOL_PACKAGE_CONFLICTS ${otherTool})

include(CPack)
