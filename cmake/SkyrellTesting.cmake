# Shared test material lives beside the repository (../shared); tests skip
# cleanly when it is absent. A checkout elsewhere (a git worktree) can point
# at it with -DSKYRELL_SHARED_DIR=...
set(SKYRELL_SHARED_DIR "${CMAKE_SOURCE_DIR}/../shared" CACHE PATH "Shared test material")
get_filename_component(SKYRELL_SHARED_DIR "${SKYRELL_SHARED_DIR}" ABSOLUTE)

# skyrell_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(skyrell_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  # Shared test helpers are included as "support/...".
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    SKYRELL_SHARED_DIR="${SKYRELL_SHARED_DIR}"
    SKYRELL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    SKYRELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software"
    TIMEOUT ${SKYRELL_TEST_TIMEOUT})
endfunction()

# Adds a folder when it has a CMakeLists.txt. SKYRELL_EXCLUDE (a list of
# folder names) leaves some out, for building parts while others are in progress.
set(SKYRELL_EXCLUDE "" CACHE STRING "Folders to leave out of the build (development aid)")
function(skyrell_optional_subdirectory dir)
  get_filename_component(leaf ${dir} NAME)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(rel IN_LIST SKYRELL_EXCLUDE)
    return()
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()
