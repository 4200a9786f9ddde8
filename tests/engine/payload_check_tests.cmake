# The build's payload check (tandu-payload-check) on the shipped payload and on payloads that
# lack an item or carry one too many.
file(RELATIVE_PATH payload_check_dir ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_BINARY_DIR}/src/engine/tool)
tandu_add_test(engine_payload_check_test SOURCES payload_check_test.cpp LIBS tandu_archive
               DEPENDS engine_payload_fixtures tandu-payload-check)
target_compile_definitions(engine_payload_check_test PRIVATE TANDU_CHECK_DIR=L"${payload_check_dir}/")

# A client folder given to the build (TANDU_CLIENT_DIR): complete, lacking items, with extra files.
add_test(NAME engine_client_folder_test
         COMMAND ${CMAKE_COMMAND} -DITEMS=${TANDU_PAYLOAD_STAGING} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/client-folders
                 -DPACK_SCRIPT=${TANDU_PAYLOAD_SOURCE_DIR}/pack_payload.cmake "-DARGS=${TANDU_PAYLOAD_PACK_ARGS}"
                 -DPACKER=$<TARGET_FILE:tandu-archive> -DCHECKER=$<TARGET_FILE:tandu-payload-check>
                 -DWINE_RUN=${CMAKE_BINARY_DIR}/wine-run -DWINE_PREFIX=${CMAKE_BINARY_DIR}/wineprefix-tools
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/client_folder_test.cmake)
set_tests_properties(engine_client_folder_test PROPERTIES TIMEOUT 300)
