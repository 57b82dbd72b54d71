# Helpers that keep each area's CMakeLists short: an area is one static library made of every
# source in its folder.

# omr_unity(<target> [files...]) — compiles the target's sources sixteen to a unit: most of a
# unit's time goes to parsing the same standard and project headers, so batching roughly halves
# a cold build (CI on small machines). The files named are compiled alone, since their
# file-local names clash with another file's or they carry their own compile options.
function(omr_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  if(ARGN)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES
                                SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# omr_add_area(<target> DEPS <libs...> [SEPARATE <files...>]) — builds lib<target> from *.cpp in
# the current folder, sixteen files to a unit (omr_unity; SEPARATE as there).
function(omr_add_area target)
  cmake_parse_arguments(A "" "" "DEPS;SEPARATE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)  # an area not written yet still links
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${A_DEPS})
  omr_unity(${target} ${A_SEPARATE})
endfunction()

# omr_test_program(<target>) — links a test executable at a fixed address: ctest runs every test
# as its own process, and under the sanitizers a position-independent test program spent more
# than half of each start relocating its two million pointers to the sanitizers' metadata.
function(omr_test_program target)
  target_link_options(${target} PRIVATE -no-pie)
endfunction()

# omr_add_tests(<target> DEPS <libs...> [SEPARATE <files...>] [SERIAL <tests...>]) — one GoogleTest
# executable from *.cpp in the folder. Test files are compiled sixteen to a unit: each repeats the same
# test-framework and library headers, and one unit parses them once, which roughly halves the
# suites' build time (CI on small machines). SEPARATE names files compiled alone, since their
# file-local helpers share names with another file's. SERIAL names tests that run alone.
function(omr_add_tests target)
  cmake_parse_arguments(A "" "" "DEPS;SEPARATE;SERIAL" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  omr_unity(${target} ${A_SEPARATE})
  target_link_libraries(${target} PRIVATE omr_test_main omr_test_support ${A_DEPS} GTest::gtest GTest::gmock)
  omr_test_program(${target})
  omr_discover_tests(${target} ${A_SERIAL})
endfunction()

# omr_discover_tests(<target>) — registers the suite's tests with CTest, each labelled with the
# executable's name (so that a run can pick suites: scripts/test.sh, .ci/run) and run in
# OMR_TEST_ENV. gtest_discover_tests hands its PROPERTIES on as one flat list, so the environment's
# entries would split apart and shift the pairs after them: with four entries the label was lost
# and a run of the suite by label ran nothing. The properties are set instead by a script that
# CTest includes after the discovered tests. Tests named after the target run alone (RUN_SERIAL):
# those that watch state every process of the user shares, which another test's run may change.
# Listing the tests starts the executable, under the sanitizers too: its bound is a guard for a
# loaded machine, not CMake's default of 5 s.
function(omr_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       TEST_LIST ${target}_TESTS)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
  file(WRITE "${script}"
       "if(${target}_TESTS)\n"
       "  set_tests_properties(\${${target}_TESTS} PROPERTIES\n"
       "    ENVIRONMENT_MODIFICATION \"${OMR_TEST_ENV}\" LABELS ${target})\n"
       "endif()\n")
  foreach(serial IN LISTS ARGN)
    # list(FIND), not IN_LIST: CTest reads the script under the old policies.
    file(APPEND "${script}"
         "list(FIND ${target}_TESTS \"${serial}\" found)\n"
         "if(NOT found EQUAL -1)\n"
         "  set_tests_properties(\"${serial}\" PROPERTIES RUN_SERIAL TRUE)\n"
         "endif()\n")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# omr_replay_fuzz_cases() — hands the folder's kept fuzz cases to its fuzz_replay_test.cpp alone:
# a path of this checkout on every object would make each checkout compile them anew.
function(omr_replay_fuzz_cases)
  set_source_files_properties(fuzz_replay_test.cpp PROPERTIES COMPILE_DEFINITIONS
    OMR_FUZZ_CASES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fuzz_cases")
endfunction()
