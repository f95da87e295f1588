# Tessarock: helpers shared by the folder builds.

# tess_folder_library(<name> [DEPS ...] [EXCLUDE file ...])
# A static library of every .cpp in the calling folder (not its subfolders).
function(tess_folder_library name)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex IN LISTS A_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name}: no sources yet.\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  target_compile_definitions(${name} PUBLIC TESSAROCK_GAME_DIR="${TESSAROCK_GAME_DIR}"
                             TESSAROCK_VERSION="${PROJECT_VERSION}")
endfunction()

# tess_test(<name> DEPS ...)
# One GoogleTest executable of every *_test.cpp in the calling folder, run headless by CTest.
function(tess_test name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  # The web build leaves out, by name, what cannot exist under node (cmake/web.cmake says why):
  # a whole suite, one source file, or one test.
  set(left_out "")
  if(EMSCRIPTEN)
    foreach(skipped IN LISTS TESSAROCK_WEB_SKIPPED_TESTS)
      string(REGEX REPLACE ":.*" "" skipped_name "${skipped}")
      if(skipped_name STREQUAL name)
        return()
      elseif(skipped_name MATCHES "\\.cpp$")
        list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/${skipped_name})
      elseif(skipped_name MATCHES "\\.")
        list(APPEND left_out ${skipped_name})
      endif()
    endforeach()
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} tess_test_main GTest::gtest)
  set(filter "")
  if(EMSCRIPTEN)
    target_link_options(${name} PRIVATE ${TESSAROCK_WEB_TEST_LINK_OPTIONS})
    if(left_out)
      list(JOIN left_out ":" filter)
      set(filter "-${filter}")
    endif()
  endif()
  gtest_discover_tests(${name}
    TEST_FILTER "${filter}"
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600)
endfunction()

# tess_fuzz(<name> SOURCES ... DEPS ... [SEEDS seed_writer.cpp])
# A libFuzzer target fuzz_<name>. With SEEDS, also fuzz_<name>_seeds: a program that writes the
# starting corpus into the folder given as its one argument. The test command runs the seed writer,
# then the fuzzer for a fixed time on that folder; any crash, leak or sanitizer report fails it.
function(tess_fuzz name)
  cmake_parse_arguments(A "" "SEEDS" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${name} ${A_SOURCES})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS})
  if(A_SEEDS)
    add_executable(fuzz_${name}_seeds ${A_SEEDS})
    target_link_libraries(fuzz_${name}_seeds PRIVATE ${A_DEPS})
  endif()
endfunction()
