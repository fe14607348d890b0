# Installing the game like any desktop program, and its Debian package:
# the program in games/, content/ (without its tools) under
# share/fingertrail/, a desktop entry with its icons, a man page made from
# --help, and the guide, the README, the copyright and the changelog under
# share/doc/fingertrail/. The program finds its content relative to its own
# folder, so an install or an unpacked package works wherever its tree lies.
include(GNUInstallDirs)
# A game's program goes where Debian puts games.
set(FT_INSTALL_GAMESDIR games)

set(FT_DATA_DEST ${CMAKE_INSTALL_DATADIR}/fingertrail)
# Where the package installs (the man page names its documentation there).
set(FT_PACKAGE_PREFIX /usr)
file(RELATIVE_PATH FT_INSTALLED_CONTENT ${CMAKE_INSTALL_PREFIX}/${FT_INSTALL_GAMESDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/fingertrail/content)
target_compile_definitions(ft_app PRIVATE FT_INSTALLED_CONTENT="${FT_INSTALLED_CONTENT}"
                                          FT_VERSION="${PROJECT_VERSION}")

# The man page, from the program's own --help and --version, with a last
# section naming the installed documentation.
find_program(FT_HELP2MAN help2man REQUIRED)
set(FT_MAN_PAGE ${CMAKE_BINARY_DIR}/fingertrail.6.gz)
set(FT_MAN_INCLUDE ${CMAKE_BINARY_DIR}/fingertrail.h2m)
file(WRITE ${FT_MAN_INCLUDE}
     "[SEE ALSO]\n"
     "The guide for parents and teachers (the games, the records, the settings, take-turn and kiosk\n"
     "mode, where the data is kept), the input scripts --input replays and the README are in\n"
     ".I ${FT_PACKAGE_PREFIX}/${CMAKE_INSTALL_DOCDIR}/\n"
     "(guide.md, input-scripts.md and README.md), or ${CMAKE_INSTALL_DOCDIR}/ under the\n"
     "prefix of an install of your own.\n")
# A cross build runs its program through the emulator (cmake/arm64-toolchain.cmake).
set(FT_HELP_PROGRAM $<TARGET_FILE:fingertrail>)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(FT_HELP_PROGRAM ${CMAKE_BINARY_DIR}/emulated/fingertrail)
  file(WRITE ${FT_HELP_PROGRAM}
       "#!/bin/sh\nexec ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_BINARY_DIR}/fingertrail \"$@\"\n")
  file(CHMOD ${FT_HELP_PROGRAM} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
add_custom_command(
  OUTPUT ${FT_MAN_PAGE}
  COMMAND ${FT_HELP2MAN} --no-info --section=6 --source=Fingertrail
          "--name=a touch-screen game of pre-writing hand movements for young children"
          --include=${FT_MAN_INCLUDE} --output=${CMAKE_BINARY_DIR}/fingertrail.6
          ${FT_HELP_PROGRAM}
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/fingertrail.6
  DEPENDS fingertrail ${CMAKE_SOURCE_DIR}/app/options.cpp ${FT_MAN_INCLUDE}
  COMMENT "Man page from fingertrail --help"
  VERBATIM)
# The changelog, compressed without a time stamp so every build's is the same.
set(FT_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${FT_CHANGELOG}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/install/changelog > ${FT_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/install/changelog
  VERBATIM)
add_custom_target(fingertrail_man ALL DEPENDS ${FT_MAN_PAGE} ${FT_CHANGELOG})

install(TARGETS fingertrail RUNTIME DESTINATION ${FT_INSTALL_GAMESDIR})
# The input scripts under content/scripts/ are the tests' and demos' own:
# the game never reads them.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${FT_DATA_DEST}/content
        PATTERN tools EXCLUDE PATTERN scripts EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/install/fingertrail.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/content/art/icon/fingertrail-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME fingertrail.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/content/art/icon/fingertrail.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${FT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The kiosk session of a classroom stand (docs/guide.md), installed but not
# enabled: the package runs no maintainer script.
install(FILES ${CMAKE_SOURCE_DIR}/install/fingertrail-kiosk@.service
        DESTINATION lib/systemd/system)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/guide.md
              ${CMAKE_SOURCE_DIR}/docs/input-scripts.md ${CMAKE_SOURCE_DIR}/install/copyright
              ${FT_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack -G DEB` in a build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fingertrail)
set(CPACK_PACKAGE_VENDOR "Fingertrail developers")
set(CPACK_PACKAGE_CONTACT "Fingertrail developers <fingertrail@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-screen game of pre-writing hand movements for young children")
# Read whole, as one string: the text holds a `;`, which CMake would take for
# a list separator if the lines were given one by one (the Install test reads
# the description back from the package).
file(READ ${CMAKE_SOURCE_DIR}/install/description CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX ${FT_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL aarch64)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan does not see them: the fonts the
# text is set in, the OpenGL drivers the drawing (also headless) runs on, and
# FFmpeg's libraries (engine/media/ffmpeg_library.h), by the packages named
# after the sonames the game was built with.
set(FT_FFMPEG_PACKAGES)
foreach(library avutil swresample swscale avcodec avformat)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${library}_VERSION}")
  if(NOT major)
    message(FATAL_ERROR "no version of lib${library} from pkg-config")
  endif()
  string(APPEND FT_FFMPEG_PACKAGES ", lib${library}${major}")
endforeach()
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-core, fonts-noto-cjk, libegl1, libgl1, libegl-mesa0, libgl1-mesa-dri${FT_FFMPEG_PACKAGES}")
# The kiosk session's compositor.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cage")
include(CPack)
