# The fuzz targets: one file per target, fuzz/targets/fuzz_<name>.cpp, with its seed
# inputs in fuzz/corpus/<name>/ and the inputs of faults found and fixed in
# fuzz/crashes/<name>/. A new target is a new file (and a seed folder): the glob picks
# it up in both builds.
#   - the ordinary build (top CMakeLists.txt) links each with replay_main.cpp into
#     fuzz_replay_<name> and adds the ctest test fuzz_replay_<name> (label fuzz), which
#     runs the seeds and the kept crash inputs once;
#   - the fuzzing build (fuzz/CMakeLists.txt, clang, `make fuzz`) links each with
#     libFuzzer under the address and undefined-behaviour checkers into fuzz_<name>.
# Seeds made at build time (the head of the built volume) lie in <build>/fuzz/seeds/<name>/.
# Targets use the test support (fake transport, fake clock, model reset) and take the
# built resource volume from TAVRO8_VOLUME_FILE.

file(GLOB TAVRO8_FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${TAVRO8_SOURCE_ROOT}/fuzz/targets/fuzz_*.cpp)
set(TAVRO8_FUZZ_SUPPORT
  ${TAVRO8_SOURCE_ROOT}/tests/support/fake_clock.cpp
  ${TAVRO8_SOURCE_ROOT}/tests/support/fake_link.cpp)

# tavro8_add_fuzz_targets(<libraries> <REPLAY|LIBFUZZER> <volume image>): the libraries
# are the core and the OSC bridge's (a list, "tavro_osc;tavro_core").
function(tavro8_add_fuzz_targets core mode volume)
  set(names "")
  # The support (and the replay's main) is compiled once for all targets.
  if(mode STREQUAL "REPLAY")
    add_library(tavro8_fuzz_support STATIC ${TAVRO8_FUZZ_SUPPORT} ${TAVRO8_SOURCE_ROOT}/fuzz/replay_main.cpp)
  else()
    add_library(tavro8_fuzz_support STATIC ${TAVRO8_FUZZ_SUPPORT})
  endif()
  target_include_directories(tavro8_fuzz_support PUBLIC ${TAVRO8_SOURCE_ROOT} ${TAVRO8_SOURCE_ROOT}/tests)
  target_link_libraries(tavro8_fuzz_support PUBLIC ${core})
  foreach(source ${TAVRO8_FUZZ_TARGET_SOURCES})
    get_filename_component(stem ${source} NAME_WE)  # fuzz_<name>
    string(REGEX REPLACE "^fuzz_" "" name ${stem})
    if(mode STREQUAL "REPLAY")
      set(target fuzz_replay_${name})
      add_executable(${target} ${source})
    else()
      set(target fuzz_${name})
      add_executable(${target} ${source})
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    endif()
    target_include_directories(${target} PRIVATE ${TAVRO8_SOURCE_ROOT} ${TAVRO8_SOURCE_ROOT}/tests)
    target_compile_definitions(${target} PRIVATE TAVRO8_VOLUME_FILE="${volume}")
    target_link_libraries(${target} PRIVATE tavro8_fuzz_support)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    if(mode STREQUAL "REPLAY")
      add_test(NAME ${target}
               COMMAND ${target} ${TAVRO8_SOURCE_ROOT}/fuzz/corpus/${name} ${CMAKE_BINARY_DIR}/fuzz/seeds/${name}
                       ${TAVRO8_SOURCE_ROOT}/fuzz/crashes/${name})
      set_tests_properties(${target} PROPERTIES LABELS fuzz)
    endif()
    list(APPEND names ${target})
  endforeach()
  set(TAVRO8_FUZZ_TARGETS ${names} PARENT_SCOPE)
endfunction()
