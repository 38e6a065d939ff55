# Install layout and packages: the two programs, their man pages, their shell
# completions and the documents, as cmake --install, a .deb and a .tar.gz lay
# them out on Linux, and a .zip on Windows.
include(GNUInstallDirs)

set(docs ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE)
set(pages tarvosk qoriven)

if(WIN32)
  # One flat folder: the programs, the documents, the man pages as HTML that
  # any browser shows (UTF-8, the other characters as references), where text
  # would carry overstrikes and LF ends.
  install(TARGETS tarvosk qoriven RUNTIME DESTINATION .)
  # Text for Windows, with the CR LF ends that every Notepad shows; the
  # README speaks of the command prompt, not of apt and man.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.TXT README.TXT NEWLINE_STYLE CRLF @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.TXT NEWLINE_STYLE CRLF @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.TXT ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.TXT DESTINATION .)
  find_program(MANDOC mandoc)
  if(MANDOC)
    foreach(page ${pages})
      add_custom_command(OUTPUT ${page}.html
                         COMMAND ${MANDOC} -Thtml -Ios=Windows ${PROJECT_SOURCE_DIR}/man/${page}.1 > ${page}.html
                         DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1 VERBATIM)
      list(APPEND page_files ${CMAKE_CURRENT_BINARY_DIR}/${page}.html)
    endforeach()
    add_custom_target(man_html ALL DEPENDS ${page_files})
    install(FILES ${page_files} DESTINATION .)
  else()
    message(WARNING "mandoc not found: the .zip will hold no man pages")
  endif()
  set(CPACK_GENERATOR ZIP)
else()
  install(TARGETS tarvosk qoriven RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Compressed as Debian wants them (-n: no time stamp, so builds repeat).
  find_program(GZIP gzip)
  foreach(page ${pages})
    set(source ${PROJECT_SOURCE_DIR}/man/${page}.1)
    if(GZIP)
      add_custom_command(OUTPUT ${page}.1.gz COMMAND ${GZIP} -9nc ${source} > ${page}.1.gz DEPENDS ${source}
                         VERBATIM)
      list(APPEND page_files ${CMAKE_CURRENT_BINARY_DIR}/${page}.1.gz)
    else()
      list(APPEND page_files ${source})
    endif()
  endforeach()
  if(GZIP)
    add_custom_command(OUTPUT changelog.gz
                       COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > changelog.gz
                       DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
    list(APPEND docs ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
    add_custom_target(man_pages ALL DEPENDS ${page_files} changelog.gz)
  endif()
  install(FILES ${page_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${docs} ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Where bash-completion and zsh look for a command's completions: bash's
  # loads share/bash-completion/completions/NAME at the first Tab after NAME.
  foreach(tool tarvosk qoriven)
    install(FILES ${PROJECT_SOURCE_DIR}/completions/aldomix.bash
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${tool})
    install(FILES ${PROJECT_SOURCE_DIR}/completions/_${tool} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
  endforeach()
  # Debian's zsh searches site-functions under /usr/local only, and a
  # package's functions in vendor-completions: the .deb moves them there.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/deb_zsh_completions.cmake)
  set(CPACK_ALDOMIX_ZSH_DIR ${CMAKE_INSTALL_DATADIR}/zsh)
  set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_PACKAGE_NAME aldomix-filters)
set(CPACK_PACKAGE_VENDOR "The TARVOSK and QORIVEN authors")
set(CPACK_PACKAGE_CONTACT "The TARVOSK and QORIVEN authors <maintainers@aldomix-filters.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "deadline and meeting memos from an Aldomix schedule")
set(CPACK_PACKAGE_DESCRIPTION
    "Two console filters for the schedule kept by the Aldomix menu program.
tarvosk lists the important deadlines that are due, with the days left;
qoriven copies the lines that mention a meeting. Both read the host's
Shift_JIS schedule data file and write memo text that the host shows.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
