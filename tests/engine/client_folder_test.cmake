# A product team's client folder packed the way TANDU_CLIENT_DIR packs it: the complete folder
# (the demo payload's items) packs and passes the check; a folder that lacks an item the
# manifest extracts, and one with a file and a folder the manifest never uses, stop the build
# with those names.
#   cmake -DITEMS=<folder of the demo items> -DWORK=<scratch folder> -DPACK_SCRIPT=<pack_payload.cmake>
#         -DPACKER=... -DCHECKER=... -DWINE_RUN=... -DWINE_PREFIX=... -DARGS=... -P client_folder_test.cmake
function(pack case out_rc out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCLIENT_DIR=${WORK}/${case} -DSTAGING=${WORK}/${case}-staging
                          -DARCHIVE=${WORK}/${case}.7z "-DARGS=${ARGS}" -DWINE_RUN=${WINE_RUN}
                          -DWINE_PREFIX=${WINE_PREFIX} -DPACKER=${PACKER} -DCHECKER=${CHECKER} -P ${PACK_SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

function(fail what text)
  message(FATAL_ERROR "${what}\n--- output:\n${text}")
endfunction()

file(REMOVE_RECURSE ${WORK})
foreach(case complete missing extra)
  file(COPY ${ITEMS}/ DESTINATION ${WORK}/${case})
endforeach()
file(REMOVE ${WORK}/missing/Support.dll "${WORK}/missing/Icon/state_err.ico")
file(WRITE ${WORK}/extra/notes.txt "not the product's\n")
file(WRITE ${WORK}/extra/Extras/readme.txt "not the product's either\n")

pack(complete rc text)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/complete.7z)
  fail("the complete client folder was refused (${rc})" "${text}")
endif()

# The case's folder is refused, names each pattern in the message (which wraps long lines: any
# white space between the words) and leaves no archive behind.
function(expect_refused case what)
  pack(${case} rc text)
  if(rc EQUAL 0)
    fail("${what} was packed" "${text}")
  endif()
  foreach(name IN LISTS ARGN)
    if(NOT text MATCHES "${name}")
      fail("not named: ${name}" "${text}")
    endif()
  endforeach()
  if(EXISTS ${WORK}/${case}.7z)
    fail("a refused archive was left behind" "${text}")
  endif()
endfunction()

expect_refused(missing "a client folder without Support.dll"
  "lacks[ \r\n]+an[ \r\n]+item[^:]*:[ \r\n]+Support.dll" "lacks[ \r\n]+an[ \r\n]+item[^:]*:[ \r\n]+Icon.state_err.ico")
expect_refused(extra "a client folder with files the manifest never uses"
  "never[ \r\n]+extracts:[ \r\n]+notes.txt" "never[ \r\n]+extracts:[ \r\n]+Extras.readme.txt")
file(REMOVE_RECURSE ${WORK})
