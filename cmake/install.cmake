# Installing the game like any desktop program, and its Debian package:
# the program in bin/, content/ (without its tools) under
# share/fingertrail/, a desktop entry with its icon and a man page made from
# --help. The program finds its content relative to its own folder, so an
# install or an unpacked package works wherever its tree lies.
include(GNUInstallDirs)

set(FT_DATA_DEST ${CMAKE_INSTALL_DATADIR}/fingertrail)
file(RELATIVE_PATH FT_INSTALLED_CONTENT ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/fingertrail/content)
target_compile_definitions(ft_app PRIVATE FT_INSTALLED_CONTENT="${FT_INSTALLED_CONTENT}"
                                          FT_VERSION="${PROJECT_VERSION}")

# The man page, from the program's own --help and --version.
find_program(FT_HELP2MAN help2man REQUIRED)
set(FT_MAN_PAGE ${CMAKE_BINARY_DIR}/fingertrail.6.gz)
add_custom_command(
  OUTPUT ${FT_MAN_PAGE}
  COMMAND ${FT_HELP2MAN} --no-info --section=6 --source=Fingertrail
          "--name=a touch-screen game of pre-writing hand movements for young children"
          --output=${CMAKE_BINARY_DIR}/fingertrail.6 $<TARGET_FILE:fingertrail>
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/fingertrail.6
  DEPENDS fingertrail ${CMAKE_SOURCE_DIR}/app/options.cpp
  COMMENT "Man page from fingertrail --help"
  VERBATIM)
add_custom_target(fingertrail_man ALL DEPENDS ${FT_MAN_PAGE})

install(TARGETS fingertrail RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${FT_DATA_DEST}/content
        PATTERN tools EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/install/fingertrail.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/content/art/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME fingertrail.png)
install(FILES ${FT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package: `cpack -G DEB` in a build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fingertrail)
set(CPACK_PACKAGE_VENDOR "Fingertrail developers")
set(CPACK_PACKAGE_CONTACT "Fingertrail developers <fingertrail@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-screen game of pre-writing hand movements for young children")
set(CPACK_PACKAGE_DESCRIPTION
    "Children of three to six trace dotted lines, arcs and waves behind a walking\n"
    "ladybug, rub pictures into view, wipe away dots, colour and drag pieces onto\n"
    "their places. Thai, English and Chinese; a records board for parents, a\n"
    "take-turn mode and a kiosk mode for classroom stands.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan does not see them: the fonts the
# text is set in, and the OpenGL drivers the drawing (also headless) runs on.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-core, fonts-noto-cjk, libegl1, libgl1, libegl-mesa0, libgl1-mesa-dri")
include(CPack)
