# `cmake --install` and CPack: the game, its tools, a desktop entry, our own icon and the
# documentation. The original files are never part of a package.
include(GNUInstallDirs)

set(korvalen_programs korvalen korvalen-replay korvalen-dump)
# The demo installation writer lets a player try the engine before finding the original files.
if(TARGET korvalen-synth)
    list(APPEND korvalen_programs korvalen-synth)
endif()
install(TARGETS ${korvalen_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/korvalen.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/korvalen.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/CONTROLS.md
              ${PROJECT_SOURCE_DIR}/docs/REPLAY.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvalen-re)

set(CPACK_PACKAGE_NAME korvalen-re)
set(CPACK_PACKAGE_VENDOR "Korvalen RE")
set(CPACK_PACKAGE_CONTACT "Korvalen RE developers <korvalen-re@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Engine for the DOS game In Korvalen; needs your own copy of the original files")
set(CPACK_PACKAGE_DESCRIPTION
    "Plays In Korvalen from the player's own GAME.LAB, KORVALEN.EXE and DATA folder, which are \
not included. Comes with korvalen-dump (pictures, levels and maps of the original files), \
korvalen-replay and korvalen-synth (a demo installation of generated content).")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link, as the system's own tool finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debug information stays in the build; players get the smaller programs.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
