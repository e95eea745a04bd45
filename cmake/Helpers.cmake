# Small helpers so that adding a source or test file never needs a CMake edit.

# hs_glob_sources(<out-var> <dir>...) : every .cpp below the given folders.
function(hs_glob_sources out)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# hs_include_root(<target> <PUBLIC|PRIVATE> <folder>...) : the target's include path is a folder of
# its own in the build tree holding a link to each given top-level folder and nothing else, so that a
# library cannot include a layer above it: `#include "screens/ui_manager.h"` does not compile in
# gameplay/. Lower layers arrive through the libraries it links. (An include that walks out through
# '..' reaches the real tree; the include table, checked before anything compiles, refuses those.)
function(hs_include_root target scope)
  set(root ${PROJECT_BINARY_DIR}/include_roots/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
  if(TARGET include_table_check)
    add_dependencies(${target} include_table_check)
  endif()
endfunction()

# The game's libraries, linked whole wherever they are linked (a library linked whole in one place
# and plainly in another cannot be linked at all).
set_property(GLOBAL PROPERTY HS_GAME_LIBS "")

# hs_link_game(<target> <PUBLIC|PRIVATE|INTERFACE> <libs>...) : links game libraries whole, others plainly.
function(hs_link_game target scope)
  get_property(game_libs GLOBAL PROPERTY HS_GAME_LIBS)
  set(items)
  foreach(lib ${ARGN})
    if(lib IN_LIST game_libs)
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND items ${lib})
      else()
        list(APPEND items "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
      endif()
    else()
      list(APPEND items ${lib})
    endif()
  endforeach()
  target_link_libraries(${target} ${scope} ${items})
endfunction()

# hs_game_library(<name> <deps>...) : the game library of folder <name>/ (every .cpp below it),
# static and linked whole; an interface library while the folder has no sources.
function(hs_game_library name)
  hs_glob_sources(srcs ${PROJECT_SOURCE_DIR}/${name})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_compile_options(${name} PRIVATE ${HS_WARNINGS})
    hs_include_root(${name} PUBLIC ${name})
    hs_link_game(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    hs_link_game(${name} INTERFACE ${ARGN})
  endif()
  set_property(GLOBAL APPEND PROPERTY HS_GAME_LIBS ${name})
endfunction()

# hs_test_dir(<name> <dir> <libs>...) : one gtest program for a folder of tests.
function(hs_test_dir name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/test_environment.cpp)
  target_compile_options(${name} PRIVATE ${HS_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  hs_link_game(${name} PRIVATE ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${HS_WRAPPED_LIBS})
  target_compile_definitions(${name} PRIVATE
    HS_SOURCE_DIR="${PROJECT_SOURCE_DIR}" HS_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # One label: the library (test_gameplay: "gameplay") or the engine's module (test_engine_core:
  # "engine/core"); `ctest -L` takes a pattern, so `-L engine` runs every module's tests.
  string(REGEX REPLACE "^test_" "" label ${name})
  string(REGEX REPLACE "^engine_" "engine/" label ${label})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} ENVIRONMENT "HS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# hs_bench(<name> <libs>...) : a Google Benchmark program from bench/<name>.cpp, next to the game.
function(hs_bench name)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/bench/${name}.cpp)
  target_compile_options(${name} PRIVATE ${HS_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  hs_link_game(${name} PRIVATE ${ARGN})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${HS_WRAPPED_LIBS})
  target_compile_definitions(${name} PRIVATE HS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()
