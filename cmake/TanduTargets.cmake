# Helpers shared by the modules' CMakeLists.

# Every test executable runs through Wine (see cmake/wine-run.in).
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# tandu_add_module(NAME [DEPENDS module ...] [LIBS lib ...] [EXCLUDE file.cpp ...])
# The static library tandu_NAME from src/NAME/*.cpp; every module's headers are included as
# "module/header.h" from src. DEPENDS names the modules it may use: the one check of the layers is
# tests/layering_test (cmake/check_layers.cmake), which fails on an include of any other module
# from the module's sources or tests.
function(tandu_add_module name)
  cmake_parse_arguments(M "" "" "DEPENDS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(file IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_library(tandu_${name} STATIC ${sources})
  target_include_directories(tandu_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  list(TRANSFORM M_DEPENDS PREPEND tandu_ OUTPUT_VARIABLE module_libraries)
  # PRIVATE: a static library's dependencies are still linked into its users.
  target_link_libraries(tandu_${name} PRIVATE ${module_libraries} ${M_LIBS})
  list(JOIN M_DEPENDS "," deps)
  set_property(GLOBAL APPEND PROPERTY TANDU_MODULE_LAYERS "${name}:${deps}")
endfunction()

# tandu_add_test(NAME SOURCES a.cpp ... LIBS lib ... [DEPENDS target ...] [RESOURCES x.rc] [TIMEOUT s])
# A GoogleTest executable, run by ctest under Wine. Fixtures it needs (DEPENDS) are built first.
function(tandu_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;DEPENDS;RESOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_RESOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tandu_testsupport tandu_testmain)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  tandu_watch_test_timeouts()
endfunction()

# The watchdog of support/test_main.cpp and wine-run end a test before ctest would, so they must
# know the entry's TIMEOUT (TANDU_TEST_TIMEOUT). At the end of the folder's CMakeLists.txt, when
# every entry has its last TIMEOUT and ENVIRONMENT, each entry of the folder is given its own.
function(tandu_watch_test_timeouts)
  get_property(deferred DIRECTORY PROPERTY TANDU_TIMEOUTS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY TANDU_TIMEOUTS_DEFERRED TRUE)
    cmake_language(DEFER CALL _tandu_pass_test_timeouts)
  endif()
endfunction()

function(_tandu_pass_test_timeouts)
  get_property(entries DIRECTORY PROPERTY TESTS)
  foreach(entry IN LISTS entries)
    get_test_property(${entry} TIMEOUT timeout)
    if(NOT timeout)
      set(timeout 300)
      set_tests_properties(${entry} PROPERTIES TIMEOUT ${timeout})
    endif()
    set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT "TANDU_TEST_TIMEOUT=${timeout}")
  endforeach()
endfunction()

# tandu_split_test(EXE NAME FILTER): the cases of EXE (a tandu_add_test) that match the
# GoogleTest FILTER run as a ctest entry NAME of their own, with EXE's TIMEOUT unless set later;
# EXE's own entry runs the others.
function(tandu_split_test exe name filter)
  # Every split of one executable is left out of its own entry (the last GTEST_FILTER counts).
  get_property(split GLOBAL PROPERTY tandu_split_${exe})
  list(APPEND split ${filter})
  set_property(GLOBAL PROPERTY tandu_split_${exe} ${split})
  list(JOIN split ":" excluded)
  set_property(TEST ${exe} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${excluded}")
  add_test(NAME ${name} COMMAND ${exe} --gtest_filter=${filter} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  get_test_property(${exe} TIMEOUT timeout)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
endfunction()
