# Installation beyond the program itself, and the Debian package.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pixmaps/README
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tesslar/pixmaps)
# Manual pages are installed compressed, as man-db expects.
set(CFG_MAN_PAGE ${CMAKE_BINARY_DIR}/cfgVoxtrelKandri.1.gz)
add_custom_command(OUTPUT ${CFG_MAN_PAGE}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/man/cfgVoxtrelKandri.1 > ${CFG_MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/man/cfgVoxtrelKandri.1
  VERBATIM)
add_custom_target(man_page ALL DEPENDS ${CFG_MAN_PAGE})
install(FILES ${CFG_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cfgvoxtrelkandri)
set(CPACK_PACKAGE_VENDOR "Voxtrel Kandri")
set(CPACK_PACKAGE_CONTACT "Voxtrel Kandri maintainers <maintainers@voxtrel-kandri.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configuration dialog of the Voxtrel Kandri PSX GPU plug-in")
# CPack puts the summary first and indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "cfgVoxtrelKandri is the stand-alone GTK 2 program that the Voxtrel Kandri
PlayStation GPU plug-in starts to edit its settings file gpuVoxtrelKandri.cfg
in the current directory (mode CFG), or to show its About window (mode ABOUT).
A save replaces only the numbers of the thirty settings it knows; every other
byte of the file stays as it was.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps works out Depends from the libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The installed program searches the pixmaps directory under the prefix it was
# built for, so the package uses that same prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
include(CPack)
