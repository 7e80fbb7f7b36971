# -DSKYRELL_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (tools/dev/test.sh --sanitize uses a build
# folder of its own). SKYRELL_SANITIZED tells the code, which lifts the
# catalogue reader's address-space cap: ASan reserves terabytes at start.
option(SKYRELL_SANITIZE "Build with ASan and UBSan" OFF)
if(SKYRELL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(SKYRELL_SANITIZED)
  # Instrumented code runs several times slower.
  set(SKYRELL_TEST_TIMEOUT 1800 CACHE STRING "Time limit of one test, in seconds")
else()
  set(SKYRELL_TEST_TIMEOUT 600 CACHE STRING "Time limit of one test, in seconds")
endif()
