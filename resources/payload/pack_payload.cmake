# Stages the payload items, packs them into one 7z archive with our own tool and checks the
# archive against the manifest; the same bytes for the same items.
#   cmake -DLIST=<staging list>|-DCLIENT_DIR=<folder> -DSTAGING=<folder> -DARCHIVE=<.7z> -DARGS="<add switches>"
#         -DWINE_RUN=<wine-run> -DWINE_PREFIX=<folder> -DPACKER=<tandu-archive.exe> -DCHECKER=<tandu-payload-check.exe>
#         [-DSEVENZIP=<7zz>] -P pack_payload.cmake
# The staging list has one "<archive item path>|<built file>" line per item; CLIENT_DIR stands
# for a list of every file under that folder. ARGS are the
# switches of "tandu-archive add" (--solid, --level N). PACKER and CHECKER run under Wine
# (WINE_RUN); without a PACKER the items are packed with SEVENZIP (Debian's 7zz, the same
# settings) and not checked.
set(file_time "2025-01-01 00:00:00 UTC")  # every staged file gets this time, so the archive is reproducible

file(REMOVE_RECURSE ${STAGING})
file(REMOVE ${ARCHIVE})
if(CLIENT_DIR)
  # Every file of the client folder, in one fixed order (sorted by name, whatever the folder's
  # listing order is).
  file(GLOB_RECURSE client_files LIST_DIRECTORIES false RELATIVE "${CLIENT_DIR}" "${CLIENT_DIR}/*")
  list(SORT client_files)
  set(lines "")
  foreach(file IN LISTS client_files)
    list(APPEND lines "${file}|${CLIENT_DIR}/${file}")
  endforeach()
else()
  file(STRINGS ${LIST} lines ENCODING UTF-8)
endif()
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
  message(FATAL_ERROR "pack_payload: ${LIST}${CLIENT_DIR} names no item")
endif()

execute_process(COMMAND touch -d "${file_time}" ${items} WORKING_DIRECTORY ${STAGING} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pack_payload: touch failed (${rc})")
endif()

separate_arguments(switches UNIX_COMMAND "${ARGS}")
if(NOT PACKER)
  # Fallback: Debian's 7zz with the same settings (non-solid or solid LZMA2 at the level given).
  set(sevenzip_switches -t7z -m0=lzma2 -ms=off)
  list(FIND switches "--solid" solid)
  if(solid GREATER -1)
    set(sevenzip_switches -t7z -m0=lzma2 -ms=on)
  endif()
  list(FIND switches "--level" at)
  if(at GREATER -1)
    math(EXPR at "${at} + 1")
    list(GET switches ${at} level)
    list(APPEND sevenzip_switches -mx=${level})
  endif()
  execute_process(COMMAND ${SEVENZIP} a ${sevenzip_switches} -bd -bso0 -bsp0 ${ARCHIVE} -- ${items}
                  WORKING_DIRECTORY ${STAGING} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pack_payload: ${SEVENZIP} failed (${rc})")
  endif()
  return()
endif()

# The tools run in a Wine prefix of their own, which test runs (they make theirs afresh) leave alone.
set(ENV{TANDU_WINEPREFIX} "${WINE_PREFIX}")
# Windows paths for the programs under Wine: drive Z: is the file system's root.
function(windows_path out path)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()
windows_path(archive_w "${ARCHIVE}")
set(items_w "")
foreach(item IN LISTS items)
  string(REPLACE "/" "\\" item "${item}")
  list(APPEND items_w "${item}")
endforeach()
get_filename_component(packer_dir "${PACKER}" DIRECTORY)
windows_path(library_w "${packer_dir}/7zxa.dll")

execute_process(COMMAND ${WINE_RUN} ${PACKER} add ${archive_w} ${switches} --root . ${items_w}
                WORKING_DIRECTORY ${STAGING} RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT rc EQUAL 0 OR NOT EXISTS ${ARCHIVE})
  message(FATAL_ERROR "pack_payload: tandu-archive add failed (${rc}):\n${output}")
endif()
execute_process(COMMAND ${WINE_RUN} ${CHECKER} ${archive_w} --lib ${library_w}
                RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT rc EQUAL 0)
  file(REMOVE ${ARCHIVE})
  message(FATAL_ERROR "pack_payload: the payload does not match the manifest (${rc}):\n${output}")
endif()
