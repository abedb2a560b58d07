# Installation beyond the programs themselves, one component per front end:
# gtk2 and gtk3, each installed into its own Debian package by debian/rules
# (cfgvoxtrelkandri and cfgvoxtrelkandri-gtk3).
set(CFG_FRONT_ENDS)
if(TARGET cfgVoxtrelKandri)
  list(APPEND CFG_FRONT_ENDS gtk2)
endif()
if(TARGET cfgVoxtrelKandri_gtk3)
  list(APPEND CFG_FRONT_ENDS gtk3)
endif()

# The manual page is installed compressed, as man-db and Debian policy
# expect; -n keeps the time stamp out of the bytes.
set(CFG_MAN_PAGE ${CMAKE_BINARY_DIR}/cfgVoxtrelKandri.1.gz)
add_custom_command(OUTPUT ${CFG_MAN_PAGE}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/man/cfgVoxtrelKandri.1 > ${CFG_MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/man/cfgVoxtrelKandri.1
  VERBATIM)
add_custom_target(man_page ALL DEPENDS ${CFG_MAN_PAGE})

# Each front end's component carries the manual page and the pixmaps note.
foreach(front_end IN LISTS CFG_FRONT_ENDS)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/pixmaps/README
          DESTINATION ${CMAKE_INSTALL_DATADIR}/tesslar/pixmaps COMPONENT ${front_end})
  install(FILES ${CFG_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT ${front_end})
endforeach()
