# Writes the desktop entry at install time, when the program's final place is known:
# TILLORA_DESKTOP_IN (the template) and TILLORA_DESKTOP_OUT (a file in the build tree)
# are set by the install step before this script runs.
set(TILLORA_EXEC "${CMAKE_INSTALL_PREFIX}/plotkeep")
# A path with blanks or quoting characters has to be quoted on the Exec line.
if(TILLORA_EXEC MATCHES "[ \t\"'\\\\$`]")
    string(REPLACE "\\" "\\\\\\\\" TILLORA_EXEC "${TILLORA_EXEC}")
    string(REPLACE "\"" "\\\\\"" TILLORA_EXEC "${TILLORA_EXEC}")
    string(REPLACE "$" "\\\\$" TILLORA_EXEC "${TILLORA_EXEC}")
    string(REPLACE "`" "\\\\`" TILLORA_EXEC "${TILLORA_EXEC}")
    set(TILLORA_EXEC "\"${TILLORA_EXEC}\"")
endif()
string(REPLACE "%" "%%" TILLORA_EXEC "${TILLORA_EXEC}")
configure_file("${TILLORA_DESKTOP_IN}" "${TILLORA_DESKTOP_OUT}" @ONLY)
file(INSTALL "${TILLORA_DESKTOP_OUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
