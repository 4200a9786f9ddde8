# Tests of the writing side and of volumes: a volume set written by 7zz (the tree stored in
# 1 MiB volumes, split.7z.001 ... 004), and a stand-in self-extracting stub.
add_custom_command(OUTPUT ${fx}/split.7z.001
  COMMAND sh -c "rm -f \"$0\".*" ${fx}/split.7z
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${TANDU_7ZZ} a -t7z -bso0 -bsp0 -mx=0 -v1m ${fx}/split.7z ${tree_items}
  WORKING_DIRECTORY ${fx}/tree
  DEPENDS ${fx}/tree.stamp
  VERBATIM)
add_custom_command(OUTPUT ${fx}/stub.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:sfx_stub_window> ${fx}/stub.exe
  DEPENDS sfx_stub_window)
add_custom_target(archive_creation_fixtures DEPENDS ${fx}/split.7z.001 ${fx}/stub.exe)
add_dependencies(archive_creation_fixtures archive_fixture_tree)

tandu_add_test(archive_creation_test
  SOURCES archive_creation_test.cpp volume_test.cpp archive_fixture.cpp unix_7zz.cpp
  LIBS tandu_archive tandu_uidriver
  DEPENDS archive_fixtures archive_creation_fixtures
  TIMEOUT 600)
# The full library (with the out-archive handler) beside the test, as the tool keeps it.
add_custom_command(TARGET archive_creation_test POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TANDU_7ZIP_DIR}/win/${TANDU_ARCH}/7z.dll ${fx}/7z.dll)

tandu_add_test(archive_tool_create_test
  SOURCES tool_create_test.cpp tool_runner.cpp archive_fixture.cpp unix_7zz.cpp
  LIBS tandu_archive
  DEPENDS archive_fixtures archive_creation_fixtures tandu-archive)
target_compile_definitions(archive_tool_create_test PRIVATE TANDU_TOOL_DIR=L"${tool_dir}/")
