# Run by CPack on the staged files of each package, before it is made. In
# the .deb, zsh's completions go where Debian's zsh looks for those of a
# package: its $fpath has site-functions only under /usr/local.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(zsh ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_ALDOMIX_ZSH_DIR})
  file(RENAME ${zsh}/site-functions ${zsh}/vendor-completions)
endif()
