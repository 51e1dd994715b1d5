# Run by CPack on the staged package tree: the desktop entry and the icons go where
# desktops look for them, /usr/share, rather than beside the program in /opt/tillora.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_INSTALL_PREFIX}/share")
if(NOT IS_DIRECTORY "${staged}")
    message(FATAL_ERROR "no desktop files staged at ${staged}")
endif()
file(MAKE_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/usr")
file(RENAME "${staged}" "${CPACK_TEMPORARY_DIRECTORY}/usr/share")
