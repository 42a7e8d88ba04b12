# SPDX-License-Identifier: MIT
# Installation (cmake --install) and the Debian package (cpack -G DEB).
# The game looks for its assets in PREFIX/share/skylift beside PREFIX/games/skylift.
include(GNUInstallDirs)

set(SKYLIFT_APP_ID com.skylift.rescue)
set(PKG_DIR ${CMAKE_SOURCE_DIR}/packaging)

# Debian wants manual pages and the changelog compressed, without a time stamp.
find_program(GZIP gzip REQUIRED)
set(SKYLIFT_GZ_DIR ${CMAKE_BINARY_DIR}/packaging)
# The manual page in each language (packaging/skylift.LANG.6) goes where man looks for
# that language: PREFIX/share/man/LANG/man6/skylift.6.gz.
set(SKYLIFT_MAN_LANGUAGES de es)
set(SKYLIFT_GZ_PAIRS "skylift.6|skylift.6.gz" "changelog|changelog.gz")
foreach(lang ${SKYLIFT_MAN_LANGUAGES})
  list(APPEND SKYLIFT_GZ_PAIRS "skylift.${lang}.6|${lang}/skylift.6.gz")
endforeach()
foreach(pair ${SKYLIFT_GZ_PAIRS})
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 in)
  list(GET pair 1 out)
  get_filename_component(out_dir ${SKYLIFT_GZ_DIR}/${out} DIRECTORY)
  add_custom_command(OUTPUT ${SKYLIFT_GZ_DIR}/${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${GZIP} -9nc ${PKG_DIR}/${in} > ${SKYLIFT_GZ_DIR}/${out}
    DEPENDS ${PKG_DIR}/${in} VERBATIM)
  list(APPEND SKYLIFT_GZ_FILES ${SKYLIFT_GZ_DIR}/${out})
endforeach()
add_custom_target(skylift_packaging ALL DEPENDS ${SKYLIFT_GZ_FILES})

# Debian keeps games in PREFIX/games; the assets are found from there just the same.
set(SKYLIFT_INSTALL_BINDIR games CACHE STRING "Where the game's binary is installed, under the prefix")
install(TARGETS skylift RUNTIME DESTINATION ${SKYLIFT_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skylift)
install(DIRECTORY ${CMAKE_BINARY_DIR}/locale DESTINATION ${CMAKE_INSTALL_DATADIR}/skylift)
install(DIRECTORY ${CMAKE_BINARY_DIR}/navmesh DESTINATION ${CMAKE_INSTALL_DATADIR}/skylift FILES_MATCHING PATTERN "*.navmesh")
install(FILES ${PKG_DIR}/${SKYLIFT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PKG_DIR}/${SKYLIFT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PKG_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${SKYLIFT_GZ_DIR}/skylift.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(lang ${SKYLIFT_MAN_LANGUAGES})
  install(FILES ${SKYLIFT_GZ_DIR}/${lang}/skylift.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${lang}/man6)
endforeach()
install(FILES ${PKG_DIR}/copyright ${SKYLIFT_GZ_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skylift)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skylift)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Skylift)
set(CPACK_PACKAGE_CONTACT "Skylift <dev@skylift.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "helicopter rescue game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Skylift is a single-player 3D helicopter rescue game. Fly through ten\n levels against the clock: lift stranded people and animals into the\n craft with the lift beam, fly through rings, dodge hurdles, water,\n traffic and gunners, and land on marked spots. Plays by keyboard,\n mouse, gamepad and touch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://skylift.example/)
# Shared libraries come from dpkg-shlibdeps; the fonts are read and OpenGL is
# opened (through libepoxy) at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
