# Shared settings for the project's own targets.

# Warnings on our own code; errors with ORVAN_WERROR (the test command sets it for the test build and an optimised
# build). GCC 12's optimiser warns falsely (-Wrestrict, -Wstringop-overread/-overflow) inside the standard library on
# a few idioms: "." + a temporary string, a one-letter literal assigned to a string, a vector grown by insert. Spell
# them otherwise ('.' + Name, Text = '+', a vector sized first).
set(ORVAN_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
if(ORVAN_WERROR)
  list(APPEND ORVAN_WARNINGS -Werror)
endif()

if(ORVAN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

add_link_options(LINKER:--no-undefined)

# orvan_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library of our own code; its folder is on the include path of its users.
function(orvan_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A layer whose first unit is not written yet.
    set(ARG_SOURCES ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORVAN_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# orvan_test(name SOURCES ... LIBS ...)
# A GoogleTest program registered with CTest; its main gives it a private HOME, XDG_* and TMPDIR.
function(orvan_test name)
  if(NOT ORVAN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORVAN_WARNINGS})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} orvan_testmain_gui GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} orvan_testmain GTest::gtest GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE ORVAN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# orvan_tests_in(prefix [GUI] LIBS ...)
# Every tests/*Test.cpp beside the calling CMakeLists.txt becomes one test program named prefix_<file stem>;
# files named *GuiTest.cpp (or every file, with GUI) get the test main that creates a QApplication.
function(orvan_tests_in prefix)
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*Test.cpp)
  foreach(src IN LISTS test_sources)
    get_filename_component(stem ${src} NAME_WE)
    if(ARG_GUI OR stem MATCHES "GuiTest$")
      orvan_test(${prefix}_${stem} GUI SOURCES ${src} LIBS ${ARG_LIBS})
    else()
      orvan_test(${prefix}_${stem} SOURCES ${src} LIBS ${ARG_LIBS})
    endif()
  endforeach()
endfunction()

# orvan_glob_sources(var): the .cpp files beside the calling CMakeLists.txt.
macro(orvan_glob_sources var)
  file(GLOB ${var} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
endmacro()

option(ORVAN_FUZZ "Build fuzz targets as libFuzzer programs (needs clang)" OFF)
if(ORVAN_FUZZ)
  # Coverage for the code under test, not only for the harness.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# orvan_fuzz_target(name SOURCES ... LIBS ...): a fuzz target whose corpus lives in fuzz/corpus/<name>/.
function(orvan_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORVAN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  if(ORVAN_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/FuzzReplayMain.cpp)
    if(ORVAN_BUILD_TESTS AND EXISTS ${corpus})
      add_test(NAME fuzz_${name} COMMAND ${name} ${corpus})
    endif()
  endif()
endfunction()

# orvan_program_version(target): the project's version as the program's version block (platform/os/OsVersion.h).
function(orvan_program_version target)
  set(file ${PROJECT_BINARY_DIR}/ProgramVersion.cpp)
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(ORVAN_VERSION_${part} ${PROJECT_VERSION_${part}})
    if("${ORVAN_VERSION_${part}}" STREQUAL "")
      set(ORVAN_VERSION_${part} 0)
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ProgramVersion.cpp.in ${file} @ONLY)
  target_sources(${target} PRIVATE ${file})
endfunction()
