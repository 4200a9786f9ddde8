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
  # The watchdog of support/test_main.cpp ends the executable before ctest would.
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TANDU_TEST_TIMEOUT=${T_TIMEOUT}")
endfunction()

# tandu_split_test(EXE NAME FILTER): the cases of EXE (a tandu_add_test) that match the
# GoogleTest FILTER run as a ctest entry NAME of their own; EXE's own entry runs the others.
function(tandu_split_test exe name filter)
  # Every split of one executable is left out of its own entry (the last GTEST_FILTER counts).
  get_property(split GLOBAL PROPERTY tandu_split_${exe})
  list(APPEND split ${filter})
  set_property(GLOBAL PROPERTY tandu_split_${exe} ${split})
  list(JOIN split ":" excluded)
  set_property(TEST ${exe} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${excluded}")
  add_test(NAME ${name} COMMAND ${exe} --gtest_filter=${filter} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
