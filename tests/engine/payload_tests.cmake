# The demo payload as the installation meets it: the archive read by Windows 7-Zip, the stand-in
# libraries and programs, the data files. A second payload with another version shows that the
# version reaches every library.
set(payload_v2_version 1.3.0.7)
tandu_add_payload(engine_payload_v2 VERSION ${payload_v2_version})

# Fixtures next to the test: both payloads' staged items, the product archive, the Windows 7-Zip.
set(fixtures ${CMAKE_CURRENT_BINARY_DIR})
add_custom_command(OUTPUT ${fixtures}/payload/payload.7z ${fixtures}/payload-v2/payload.7z
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${fixtures}/payload ${fixtures}/payload-v2
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TANDU_PAYLOAD_STAGING} ${fixtures}/payload/staging
  COMMAND ${CMAKE_COMMAND} -E copy ${TANDU_PAYLOAD_ARCHIVE} ${fixtures}/payload/payload.7z
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${engine_payload_v2_STAGING} ${fixtures}/payload-v2/staging
  COMMAND ${CMAKE_COMMAND} -E copy ${engine_payload_v2_ARCHIVE} ${fixtures}/payload-v2/payload.7z
  COMMAND ${CMAKE_COMMAND} -E make_directory ${fixtures}/7zip
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TANDU_7ZIP_DIR}/win/${TANDU_ARCH}/7z.exe ${TANDU_7ZIP_DIR}/win/${TANDU_ARCH}/7z.dll
          ${fixtures}/7zip
  DEPENDS ${TANDU_PAYLOAD_ARCHIVE} ${engine_payload_v2_ARCHIVE} tandu_payload engine_payload_v2 VERBATIM)
add_custom_target(engine_payload_fixtures DEPENDS ${fixtures}/payload/payload.7z ${fixtures}/payload-v2/payload.7z)

tandu_add_test(engine_payload_test SOURCES payload_test.cpp LIBS tandu_engine version ole32 oleaut32 uuid
               DEPENDS engine_payload_fixtures)
target_compile_definitions(engine_payload_test PRIVATE
  "TANDU_PAYLOAD_VERSION=L\"${TANDU_PAYLOAD_VERSION}\"" "TANDU_PAYLOAD_V2_VERSION=L\"${payload_v2_version}\"")
# The installation tests register the same stand-in extensions under the same key. Wine's 32-bit
# side puts its own msvcr71.dll (which has no version resource) in place of a file of that name,
# even one loaded as data from a full path; "native" makes it read the payload's file, as Windows does.
set_tests_properties(engine_payload_test PROPERTIES RESOURCE_LOCK tandu_product
                     ENVIRONMENT "TANDU_EXTRA_DLLOVERRIDES=msvcr71=n")
