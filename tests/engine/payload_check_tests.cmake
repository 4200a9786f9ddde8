# The build's payload check (tandu-payload-check) on the shipped payload and on payloads that
# lack an item or carry one too many.
file(RELATIVE_PATH payload_check_dir ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_BINARY_DIR}/src/engine/tool)
tandu_add_test(engine_payload_check_test SOURCES payload_check_test.cpp LIBS tandu_archive
               DEPENDS engine_payload_fixtures tandu-payload-check)
target_compile_definitions(engine_payload_check_test PRIVATE TANDU_CHECK_DIR=L"${payload_check_dir}/")
