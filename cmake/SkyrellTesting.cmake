# Shared test material lives beside the repository (../shared); tests skip
# cleanly when it is absent.
get_filename_component(SKYRELL_SHARED_DIR "${CMAKE_SOURCE_DIR}/../shared" ABSOLUTE)

# skyrell_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(skyrell_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    SKYRELL_SHARED_DIR="${SKYRELL_SHARED_DIR}"
    SKYRELL_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    SKYRELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software"
    TIMEOUT 600)
endfunction()
