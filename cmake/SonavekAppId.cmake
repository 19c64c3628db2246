# Reads the program's reverse-DNS id from src/desktop/app_identity.h into SONAVEK_APP_ID, so the
# installed desktop entry, icons and metadata carry the same id as the running program.
set(_identity_header ${PROJECT_SOURCE_DIR}/src/desktop/app_identity.h)
file(STRINGS ${_identity_header} _app_id_line
    REGEX "appId = QStringLiteral\\(\"[A-Za-z0-9_.-]+\"\\)")
if(NOT _app_id_line MATCHES "QStringLiteral\\(\"([A-Za-z0-9_.-]+)\"\\)")
    message(FATAL_ERROR "No appId = QStringLiteral(\"...\") in ${_identity_header}")
endif()
set(SONAVEK_APP_ID ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_identity_header})
