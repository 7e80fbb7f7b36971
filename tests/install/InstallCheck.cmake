# cmake -P InstallCheck.cmake with BUILD_DIR, PREFIX, BINDIR, APPDIR, DATADIR,
# MANDIR, PROGRAMS, DEMO_DISC, VIEWER_PAGE, DISC_PAGE (see CMakeLists.txt).
set(failures 0)
macro(fail what)
  message(SEND_ERROR "${what}")
  math(EXPR failures "${failures} + 1")
endmacro()

# run(NAME EXPECTED-EXIT COMMAND...): runs a command, keeps its output in NAME_out / NAME_err.
function(run name expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${name}_out "${out}" PARENT_SCOPE)
  set(${name}_err "${err}" PARENT_SCOPE)
  if(NOT "${rc}" STREQUAL "${expected}")
    message(SEND_ERROR "${ARGN}: exit ${rc}, expected ${expected}\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run(install 0 ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

# The files.
set(expected
  ${BINDIR}/skyrell-viewer ${BINDIR}/skyrell-disc
  ${MANDIR}/man1/skyrell-viewer.1.gz ${MANDIR}/man1/skyrell-disc.1.gz
  ${DATADIR}/applications/skyrell-viewer.desktop
  ${DATADIR}/metainfo/example.skyrell.viewer.metainfo.xml
  ${DATADIR}/icons/hicolor/scalable/apps/skyrell-viewer.svg
  ${DATADIR}/icons/hicolor/48x48/apps/skyrell-viewer.png
  ${DATADIR}/icons/hicolor/256x256/apps/skyrell-viewer.png)
foreach(program ${PROGRAMS})
  list(APPEND expected ${APPDIR}/${program})
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    fail("not installed: ${file}")
  endif()
endforeach()

# The icons are the size their folder says (a PNG's width and height follow its signature).
foreach(size 48 256)
  set(png ${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/skyrell-viewer.png)
  if(EXISTS ${png})
    file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
    math(EXPR hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" hex ${hex})
    string(LENGTH ${hex} digits)
    math(EXPR pad "8 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    if(NOT header STREQUAL "${zeros}${hex}${zeros}${hex}")
      fail("${png} is not ${size} x ${size} px (${header})")
    endif()
  endif()
endforeach()

# The programs in bin/ lead to the folder that holds the helpers and the
# module, which the programs look for beside themselves.
foreach(program skyrell-viewer skyrell-disc)
  file(REAL_PATH ${PREFIX}/${BINDIR}/${program} real)
  get_filename_component(folder ${real} DIRECTORY)
  file(REAL_PATH ${PREFIX}/${APPDIR} appdir)
  if(NOT folder STREQUAL appdir)
    fail("${BINDIR}/${program} leads to ${folder}, not to ${appdir}")
  endif()
endforeach()

# Installed files name no library that is only in the build.
find_program(LDD ldd)
if(LDD)
  foreach(program ${PROGRAMS})
    execute_process(COMMAND ${LDD} ${PREFIX}/${APPDIR}/${program} OUTPUT_VARIABLE libs ERROR_QUIET)
    if(libs MATCHES "not found" OR libs MATCHES "${BUILD_DIR}")
      fail("${program} does not find its libraries once installed:\n${libs}")
    endif()
  endforeach()
endif()

# The installed programs run, and find their helpers: the disc check reads
# every catalogue through the reader program, the index reads page texts
# through their extractor.
set(viewer ${PREFIX}/${BINDIR}/skyrell-viewer)
set(tool ${PREFIX}/${BINDIR}/skyrell-disc)
run(viewer_version 0 ${viewer} --version)
run(tool_version 0 ${tool} --version)
foreach(name viewer_version tool_version)
  if(NOT ${name}_out MATCHES "^skyrell-(viewer|disc) \\(Skyrell CD Viewer\\) [0-9]+\\.[0-9]+")
    fail("--version says: ${${name}_out}")
  endif()
endforeach()
run(check 0 ${tool} check ${DEMO_DISC})
set(cache ${PREFIX}/cache)
run(index 0 ${CMAKE_COMMAND} -E env XDG_CACHE_HOME=${cache} HOME=${PREFIX} ${tool} index ${DEMO_DISC} aip)
if(NOT index_out MATCHES "aip")
  fail("index reports nothing of aip: ${index_out}")
endif()

# GNU conventions: --help to standard output with exit 0; an unknown
# option is answered on standard error with a short usage and exit 2.
run(viewer_help 0 ${viewer} --help)
run(tool_help 0 ${tool} --help)
run(viewer_bad 2 ${viewer} --no-such-option)
run(tool_bad 2 ${tool} --no-such-option)
foreach(name viewer_help tool_help)
  if(NOT ${name}_out MATCHES "^Usage:" OR NOT ${name}_err STREQUAL "")
    fail("${name}: ${${name}_out}${${name}_err}")
  endif()
endforeach()
foreach(name viewer_bad tool_bad)
  if(NOT ${name}_out STREQUAL "" OR NOT ${name}_err MATCHES "no-such-option.*Usage:.*--help")
    fail("${name}: ${${name}_out}${${name}_err}")
  endif()
endforeach()

# Every option --help names is in the manual page.
foreach(pair "viewer_help;${VIEWER_PAGE}" "tool_help;${DISC_PAGE}")
  list(GET pair 0 name)
  list(GET pair 1 page)
  file(READ ${page} roff)
  string(REPLACE "\\-" "-" roff "${roff}")
  # Brackets would hold a CMake list together; the options are all that matters here.
  string(REGEX REPLACE "[][]" " " help "${${name}_out}")
  string(REGEX MATCHALL "(^|[ \n,|])--?[a-z][a-z-]*" options "${help}")
  list(LENGTH options count)
  if(count LESS 2)
    fail("${name} names no options: ${${name}_out}")
  endif()
  foreach(option ${options})
    string(REGEX REPLACE "^[ \n,|]" "" option "${option}")
    string(FIND "${roff}" "${option}" at)
    if(at LESS 0)
      fail("${page} does not tell of ${option}")
    endif()
  endforeach()
endforeach()

# The desktop's own validators, where they are installed.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  run(desktop 0 ${DESKTOP_FILE_VALIDATE} ${PREFIX}/${DATADIR}/applications/skyrell-viewer.desktop)
  if(NOT desktop_out STREQUAL "")
    fail("desktop-file-validate: ${desktop_out}")
  endif()
else()
  message(STATUS "desktop-file-validate is not installed: the desktop file is not validated")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  run(metainfo 0 ${APPSTREAMCLI} validate --no-net ${PREFIX}/${DATADIR}/metainfo/example.skyrell.viewer.metainfo.xml)
else()
  message(STATUS "appstreamcli is not installed: the metainfo is not validated")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} problems with the installed tree")
endif()
