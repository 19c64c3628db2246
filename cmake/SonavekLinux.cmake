# The libraries of the Linux adapters: libmpg123 decodes, PulseAudio plays and sets the volume
# (ALSA as the volume's fallback), xcb grabs the desktop-wide keys on X11 (XInput reads their
# releases, XFixes tells when the tray or another copy's keys go, XKB leaves out the releases of
# a held key's repeats), and D-Bus carries the media
# player interface, the StatusNotifier tray's watch and the desktop portal's shortcuts.
find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET GLOBAL libmpg123 libsyn123)
add_library(Mpg123::Mpg123 ALIAS PkgConfig::MPG123)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET GLOBAL libpulse)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET GLOBAL alsa)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-keysyms)
pkg_check_modules(XCB_XINPUT REQUIRED IMPORTED_TARGET GLOBAL xcb-xinput)
pkg_check_modules(XCB_XFIXES REQUIRED IMPORTED_TARGET GLOBAL xcb-xfixes)
pkg_check_modules(XCB_XKB REQUIRED IMPORTED_TARGET GLOBAL xcb-xkb)

function(sonavek_link_system_libraries target)
    target_link_libraries(${target} PUBLIC Qt6::DBus
        PRIVATE Mpg123::Mpg123 PkgConfig::PULSE PkgConfig::ALSA PkgConfig::XCB
                PkgConfig::XCB_XINPUT PkgConfig::XCB_XFIXES PkgConfig::XCB_XKB)
endfunction()
