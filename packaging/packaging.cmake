# Installation beyond the programs themselves, and one Debian package per front
# end: cfgvoxtrelkandri (GTK 2) and cfgvoxtrelkandri-gtk3 (GTK 3).  Both
# install /usr/bin/cfgVoxtrelKandri, so they conflict with and replace each
# other; the GTK 3 one also provides cfgvoxtrelkandri, so that whatever needs
# the program is content with either.
# A package for each front end that is built.
set(CFG_FRONT_ENDS)
if(TARGET cfgVoxtrelKandri)
  list(APPEND CFG_FRONT_ENDS gtk2)
endif()
if(TARGET cfgVoxtrelKandri_gtk3)
  list(APPEND CFG_FRONT_ENDS gtk3)
endif()
set(CFG_PACKAGE_gtk2 cfgvoxtrelkandri)
set(CFG_PACKAGE_gtk3 cfgvoxtrelkandri-gtk3)

# Manual pages and the Debian changelog are installed compressed, as man-db
# and Debian policy expect; -n keeps the time stamp out of the bytes.
function(cfg_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
set(CFG_MAN_PAGE ${CMAKE_BINARY_DIR}/cfgVoxtrelKandri.1.gz)
set(CFG_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
cfg_gzip(${PROJECT_SOURCE_DIR}/man/cfgVoxtrelKandri.1 ${CFG_MAN_PAGE})
cfg_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${CFG_CHANGELOG})
add_custom_target(man_page ALL DEPENDS ${CFG_MAN_PAGE} ${CFG_CHANGELOG})

# Each package carries the manual page and the pixmaps note; the Debian
# documents go only into packages, not into a plain `cmake --install`.
foreach(front_end IN LISTS CFG_FRONT_ENDS)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/pixmaps/README
          DESTINATION ${CMAKE_INSTALL_DATADIR}/tesslar/pixmaps COMPONENT ${front_end})
  install(FILES ${CFG_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT ${front_end})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CFG_CHANGELOG}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CFG_PACKAGE_${front_end}}
          COMPONENT ${front_end} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${CFG_FRONT_ENDS})
set(CPACK_PACKAGE_NAME cfgvoxtrelkandri)
set(CPACK_PACKAGE_VENDOR "Voxtrel Kandri")
set(CPACK_PACKAGE_CONTACT "Voxtrel Kandri maintainers <maintainers@voxtrel-kandri.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://tesslar.example/")
# A native package: the version has no Debian revision.
set(CPACK_DEBIAN_PACKAGE_SOURCE cfgvoxtrelkandri)
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps works out Depends from the libraries each program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The installed program searches the pixmaps directory under the prefix it was
# built for, so the package uses that same prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")

set(CFG_DESCRIPTION_BODY
    "program that the Voxtrel Kandri PlayStation GPU plug-in starts to edit its
settings file gpuVoxtrelKandri.cfg in the current directory (mode CFG), or to
show its About window (mode ABOUT). A save replaces only the numbers of the
thirty settings it knows; every other byte of the file stays as it was.")
# The first line is the synopsis; CPack indents the rest.
set(CPACK_DEBIAN_GTK2_PACKAGE_NAME ${CFG_PACKAGE_gtk2})
set(CPACK_DEBIAN_GTK2_DESCRIPTION
    "configuration dialog of the Voxtrel Kandri PSX GPU plug-in (GTK 2)
cfgVoxtrelKandri, in this package built with GTK 2, is the stand-alone
${CFG_DESCRIPTION_BODY}")
set(CPACK_DEBIAN_GTK2_PACKAGE_CONFLICTS ${CFG_PACKAGE_gtk3})
set(CPACK_DEBIAN_GTK2_PACKAGE_REPLACES ${CFG_PACKAGE_gtk3})
set(CPACK_DEBIAN_GTK3_PACKAGE_NAME ${CFG_PACKAGE_gtk3})
set(CPACK_DEBIAN_GTK3_DESCRIPTION
    "configuration dialog of the Voxtrel Kandri PSX GPU plug-in (GTK 3)
cfgVoxtrelKandri, in this package built with GTK 3, is the stand-alone
${CFG_DESCRIPTION_BODY}")
# GTK 3's own theme draws the check marks and radio bullets from SVG files,
# which libgtk-3-0 only recommends the loader of; without it the window prints
# a warning and the buttons show no state.
set(CPACK_DEBIAN_GTK3_PACKAGE_DEPENDS librsvg2-common)
set(CPACK_DEBIAN_GTK3_PACKAGE_CONFLICTS ${CFG_PACKAGE_gtk2})
set(CPACK_DEBIAN_GTK3_PACKAGE_REPLACES ${CFG_PACKAGE_gtk2})
set(CPACK_DEBIAN_GTK3_PACKAGE_PROVIDES "${CFG_PACKAGE_gtk2} (= ${PROJECT_VERSION})")
include(CPack)
