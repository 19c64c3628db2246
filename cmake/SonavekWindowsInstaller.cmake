# The Windows installer, dist/Sonavek-<version>-win64-setup.exe, built with NSIS from the
# program and everything it loads (packaging/windows/).
find_program(MAKENSIS makensis REQUIRED)

# The compilers' own runtime, which every program they build loads.
include(${CMAKE_CURRENT_LIST_DIR}/SonavekWindowsRuntime.cmake)
sonavek_find_mingw_runtime(sonavek_runtime_dlls ${CMAKE_CXX_COMPILER} ${SONAVEK_MINGW_TRIPLET})

# libmpg123's DLLs lie beside its import libraries' prefix.
get_filename_component(sonavek_mpg123_prefix "${MPG123_INCLUDE_DIR}" DIRECTORY)
set(sonavek_mpg123_dlls
    "${sonavek_mpg123_prefix}/bin/libmpg123-0.dll" "${sonavek_mpg123_prefix}/bin/libsyn123-0.dll")

# The licences of what ships beside the program: Debian's record of each source package's
# copyright and licences (the DLLs are built from exactly those sources) and the licence
# texts it refers to.
set(sonavek_licences
    "Qt=/usr/share/doc/libqt6core6/copyright"
    "Qt=/usr/share/common-licenses/LGPL-3"
    "Qt=/usr/share/common-licenses/GPL-3"
    "libmpg123=/usr/share/doc/libmpg123-0/copyright"
    "libmpg123=/usr/share/common-licenses/LGPL-2.1")

# Lists go to the staging script joined with "|": a ";" would split the command's arguments.
string(JOIN "|" sonavek_dlls ${sonavek_mpg123_dlls} ${sonavek_runtime_dlls})
string(JOIN "|" sonavek_licences ${sonavek_licences})

set(sonavek_stage ${PROJECT_BINARY_DIR}/installer-stage)
set(sonavek_setup
    ${PROJECT_SOURCE_DIR}/dist/Sonavek-${PROJECT_VERSION}-win64-setup.exe)
add_custom_command(OUTPUT ${sonavek_setup}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${sonavek_stage} -DPROGRAM=$<TARGET_FILE:sonavek>
        -DICON=${SONAVEK_WINDOWS_ICON}
        "-DDLLS=$<TARGET_FILE:Qt6::Core>|$<TARGET_FILE:Qt6::Gui>|$<TARGET_FILE:Qt6::Widgets>|${sonavek_dlls}"
        -DPLATFORM_PLUGIN=$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
        -DSTYLE_PLUGIN=$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
        "-DLICENCES=${sonavek_licences}" -DSTRIP=${CMAKE_STRIP}
        -P ${PROJECT_SOURCE_DIR}/packaging/windows/stage.cmake
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_SOURCE_DIR}/dist
    COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${sonavek_stage}
        -DOUTFILE=${sonavek_setup} ${PROJECT_SOURCE_DIR}/packaging/windows/sonavek.nsi
    DEPENDS sonavek ${PROJECT_SOURCE_DIR}/packaging/windows/sonavek.nsi
        ${PROJECT_SOURCE_DIR}/packaging/windows/stage.cmake ${SONAVEK_WINDOWS_ICON}
    COMMENT "Windows installer: dist/Sonavek-${PROJECT_VERSION}-win64-setup.exe"
    VERBATIM)
add_custom_target(sonavek_installer ALL DEPENDS ${sonavek_setup})
set(SONAVEK_WINDOWS_SETUP ${sonavek_setup})
