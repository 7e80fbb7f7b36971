# What the programs need where they are installed. The viewer and the disc
# tool find their helper programs and the view module beside themselves, so
# all of them lie in one folder and bin/ holds links to the two programs.
include(GNUInstallDirs)
set(SKYRELL_INSTALL_APPDIR ${CMAKE_INSTALL_LIBDIR}/skyrell-viewer)

# skyrell_install_program(TARGET): into the program folder, linked from bin/.
function(skyrell_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${SKYRELL_INSTALL_APPDIR})
  # Relative, so that the tree works under any prefix and inside the package.
  file(RELATIVE_PATH target_path /${CMAKE_INSTALL_BINDIR} /${SKYRELL_INSTALL_APPDIR}/${target})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    message(STATUS \"Installing: \${link} -> ${target_path}\")
    file(CREATE_LINK \"${target_path}\" \"\${link}\" SYMBOLIC)
  ")
endfunction()

# skyrell_install_manual(PAGE.1): compressed at build time, as Debian keeps them.
function(skyrell_install_manual page)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([1-9])$" "\\1" section ${name})
  set(compressed ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9n -c '${CMAKE_CURRENT_SOURCE_DIR}/${page}' > '${compressed}'"
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${page}
    COMMENT "Compressing the manual page ${name}"
    VERBATIM)
  add_custom_target(man-${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
