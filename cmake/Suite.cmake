# How the suite declares its tests and programs.

# suite_test(<folder> <name> [BARE] [LIBRARIES <lib>...] [SOURCES <file>...])
# tests/<folder>/<name>.cpp becomes the executable and CTest test
# <folder>_<name>, run on the offscreen platform. It links the test support
# (temporary database, fixed clock, scripted message boxes) and LIBRARIES;
# BARE links only LIBRARIES and Qt Test, for tests of a layer on its own.
function(suite_test folder name)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "BARE" "" "LIBRARIES;SOURCES")
  set(dir ${SUITE_TESTS_DIR}/${folder})
  set(target ${folder}_${name})
  list(TRANSFORM ARG_SOURCES PREPEND ${dir}/)
  add_executable(${target} ${dir}/${name}.cpp ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_BARE)
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} Qt6::Test)
  else()
    target_link_libraries(${target} PRIVATE testsupport ${ARG_LIBRARIES})
  endif()
  add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 120)
  set_property(GLOBAL APPEND PROPERTY SUITE_DECLARED_TESTS ${folder}/${name}.cpp)
endfunction()

# suite_program(<folder> PROGRAM <executable>... SOURCES <file>...
#               [COMMON <layer>...] [LIBRARIES <lib>...] [TESTS <test>...]
#               [TEST_SOURCES <file>...])
# Called from <folder>/CMakeLists.txt. SOURCES (everything but the entries)
# make the library <folder>_lib, which links the common library (only the
# layers named in COMMON, e.g. common_widgets, when given) and LIBRARIES (e.g.
# Qt6::Multimedia); main.cpp makes the executable PROGRAM in build/bin/. A
# folder of several programs names them all, each made from <executable>.cpp.
# Each name in TESTS is tests/<folder>/<name>.cpp linking <folder>_lib;
# TEST_SOURCES are fixtures in tests/<folder>/ compiled into each of them.
function(suite_program folder)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "PROGRAM;SOURCES;COMMON;LIBRARIES;TESTS;TEST_SOURCES")
  if(NOT ARG_PROGRAM OR NOT ARG_SOURCES)
    message(FATAL_ERROR "suite_program(${folder}): PROGRAM and SOURCES are required")
  endif()
  add_library(${folder}_lib STATIC ${ARG_SOURCES})
  target_include_directories(${folder}_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT ARG_COMMON)
    set(ARG_COMMON common)
  endif()
  target_link_libraries(${folder}_lib PUBLIC ${ARG_COMMON} ${ARG_LIBRARIES})
  list(LENGTH ARG_PROGRAM programs)
  foreach(program IN LISTS ARG_PROGRAM)
    if(programs EQUAL 1)
      add_executable(${program} main.cpp)
    else()
      add_executable(${program} ${program}.cpp)
    endif()
    target_link_libraries(${program} PRIVATE ${folder}_lib)
  endforeach()
  foreach(name IN LISTS ARG_TESTS)
    suite_test(${folder} ${name} LIBRARIES ${folder}_lib SOURCES ${ARG_TEST_SOURCES})
  endforeach()
endfunction()

# Fails the configuration when a tests/<folder>/test_*.cpp was declared by no
# suite_test or suite_program call, so no test is silently left out.
function(suite_check_tests)
  get_property(declared GLOBAL PROPERTY SUITE_DECLARED_TESTS)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${SUITE_TESTS_DIR} ${SUITE_TESTS_DIR}/test_*.cpp)
  set(missing)
  foreach(file IN LISTS found)
    if(NOT file IN_LIST declared)
      list(APPEND missing ${file})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  tests/" text)
    message(FATAL_ERROR "Tests that no CMake call declares:\n  tests/${text}\n"
                        "List them in TESTS of the folder's suite_program() or in tests/CMakeLists.txt.")
  endif()
endfunction()

# suite_check_gui_free(<library>...)
# Fails the configuration when a named library links Qt Widgets or Gui,
# itself or through any library it links, so the layers meant to build
# without widgets stay so. Called once every target exists.
function(suite_check_gui_free)
  set(failures)
  foreach(library IN LISTS ARGN)
    if(NOT TARGET ${library})
      message(FATAL_ERROR "suite_check_gui_free: no library named ${library}")
    endif()
    # Breadth first, so the chain reported is a shortest one.
    set(queue ${library})
    set(seen ${library})
    string(MAKE_C_IDENTIFIER "${library}" key)
    set(chain_${key} ${library})
    set(found)
    while(queue AND NOT found)
      list(POP_FRONT queue current)
      string(MAKE_C_IDENTIFIER "${current}" key)
      set(chain "${chain_${key}}")
      get_target_property(aliased ${current} ALIASED_TARGET)
      if(aliased)
        set(current ${aliased})
      endif()
      get_target_property(imported ${current} IMPORTED)
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
      if(NOT links)
        set(links)
      endif()
      if(NOT imported)
        get_target_property(own ${current} LINK_LIBRARIES)
        if(own)
          list(APPEND links ${own})
        endif()
      endif()
      foreach(link IN LISTS links)
        # Markers of a call from another folder carry no library.
        if(link MATCHES "^::@")
          continue()
        endif()
        # Static libraries pass private links on as $<LINK_ONLY:...>.
        while(link MATCHES "^\\$<LINK_ONLY:(.*)>$")
          set(link "${CMAKE_MATCH_1}")
        endwhile()
        if(link MATCHES "Qt6?::(Widgets|Gui)([^A-Za-z0-9_]|$)|Qt6(Widgets|Gui)([^A-Za-z0-9_]|$)")
          set(found "${chain} -> ${link}")
          break()
        endif()
        if(link MATCHES "\\$<" OR NOT TARGET "${link}" OR link IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${link})
        list(APPEND queue ${link})
        string(MAKE_C_IDENTIFIER "${link}" key)
        set(chain_${key} "${chain} -> ${link}")
      endforeach()
    endwhile()
    if(found)
      list(APPEND failures "${found}")
    endif()
  endforeach()
  if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Libraries meant to build without widgets link Qt Widgets or Gui:\n  ${text}\n"
                        "Move what needs them to a widgets layer "
                        "(platform_widgets, common_startup, common_widgets).")
  endif()
endfunction()
