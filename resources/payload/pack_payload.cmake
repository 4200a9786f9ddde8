# Stages the payload items and packs them into one 7z archive, the same bytes for the same items.
#   cmake -DLIST=<staging list> -DSTAGING=<folder> -DARCHIVE=<.7z> -DSEVENZIP=<7zz> -DARGS="<switches>" -P pack_payload.cmake
# The staging list has one "<archive item path>|<built file>" line per item.
set(file_time "2025-01-01 00:00:00 UTC")  # every staged file gets this time, so the archive is reproducible

file(REMOVE_RECURSE ${STAGING})
file(REMOVE ${ARCHIVE})
file(STRINGS ${LIST} lines ENCODING UTF-8)
set(items "")
foreach(line IN LISTS lines)
  string(FIND "${line}" "|" bar)
  string(SUBSTRING "${line}" 0 ${bar} item)
  math(EXPR from "${bar} + 1")
  string(SUBSTRING "${line}" ${from} -1 source)
  get_filename_component(folder "${STAGING}/${item}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${source}" "${STAGING}/${item}")
  file(CHMOD "${STAGING}/${item}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND items "${item}")
endforeach()
if(NOT items)
  message(FATAL_ERROR "pack_payload: ${LIST} names no item")
endif()

execute_process(COMMAND touch -d "${file_time}" ${items} WORKING_DIRECTORY ${STAGING} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pack_payload: touch failed (${rc})")
endif()

separate_arguments(switches UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${SEVENZIP} a ${switches} -bd -bso0 -bsp0 ${ARCHIVE} -- ${items}
                WORKING_DIRECTORY ${STAGING} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pack_payload: ${SEVENZIP} failed (${rc})")
endif()
