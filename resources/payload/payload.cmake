# tandu_add_payload(<name> VERSION <a.b.c.d> [ITEMS <list file>])
#
# Builds the demo payload described by the item list (default: payload-items.txt beside this
# file) into ${CMAKE_CURRENT_BINARY_DIR}/<name>: every item is made, staged under its archive item
# name in <name>/staging with a fixed file time, packed by "tandu-archive add" (switches
# TANDU_PAYLOAD_PACK_ARGS) into <name>/payload.7z and checked by tandu-payload-check against the
# manifest, both run under Wine: the build fails on a payload that lacks an item the manifest
# extracts or carries one it never uses. Adds the target <name>, which builds the archive,
# and sets the INTERNAL cache variables <name>_ARCHIVE and <name>_STAGING. The libraries carry
# VERSION in their version resources; 32-bit items are built with the i686 compiler and 64-bit
# items with the x86-64 compiler whatever width this build has, so both builds pack the same items.

set(TANDU_PAYLOAD_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")

# The packer and the checker are Windows programs of the x86-64 build, run under Wine. The
# 32-bit build cannot run its own: it takes those of the x86-64 build in TANDU_HOST_TOOLS_DIR
# (scripts/build and scripts/test build that first); without them it packs with 7zz, unchecked.
# Cache entries, so payloads added from other folders (tests) see them too.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TANDU_PAYLOAD_PACKER $<TARGET_FILE:tandu-archive> CACHE INTERNAL "")
  set(TANDU_PAYLOAD_CHECKER $<TARGET_FILE:tandu-payload-check> CACHE INTERNAL "")
  set(TANDU_PAYLOAD_TOOL_DEPENDS tandu-archive tandu-payload-check CACHE INTERNAL "")
else()
  set(TANDU_HOST_TOOLS_DIR ${CMAKE_SOURCE_DIR}/build/x64 CACHE PATH
      "x86-64 build whose tandu-archive packs and whose tandu-payload-check checks this build's payload")
  set(TANDU_PAYLOAD_PACKER ${TANDU_HOST_TOOLS_DIR}/src/archive/tool/tandu-archive.exe CACHE INTERNAL "")
  set(TANDU_PAYLOAD_CHECKER ${TANDU_HOST_TOOLS_DIR}/src/engine/tool/tandu-payload-check.exe CACHE INTERNAL "")
  set(TANDU_PAYLOAD_TOOL_DEPENDS ${TANDU_PAYLOAD_PACKER} ${TANDU_PAYLOAD_CHECKER} CACHE INTERNAL "")
  if(NOT EXISTS ${TANDU_PAYLOAD_PACKER} OR NOT EXISTS ${TANDU_PAYLOAD_CHECKER})
    message(WARNING "No x86-64 tools in ${TANDU_HOST_TOOLS_DIR}: the payload is packed with 7zz and not checked")
    set(TANDU_PAYLOAD_PACKER "" CACHE INTERNAL "")
    set(TANDU_PAYLOAD_CHECKER "" CACHE INTERNAL "")
    set(TANDU_PAYLOAD_TOOL_DEPENDS "" CACHE INTERNAL "")
  endif()
endif()

find_program(TANDU_PYTHON python3 REQUIRED)
foreach(width i686 x86_64)
  find_program(TANDU_CC_${width} ${width}-w64-mingw32-gcc-posix REQUIRED)
  find_program(TANDU_WINDRES_${width} ${width}-w64-mingw32-windres REQUIRED)
endforeach()

# One placeholder or shell-extension library: object of its kind and width, its own version
# resource, linked into <dir>/bin/<file>. Appends the library's path to <out_var>.
function(_tandu_payload_library dir kind width file description out_var)
  set(src_library32 library/placeholder_library.c)
  set(src_extension32 shell-extension/shell_extension.c)
  string(REGEX REPLACE "(32|64)$" "32" kind_base "${kind}")
  set(source ${TANDU_PAYLOAD_SOURCE_DIR}/${src_${kind_base}})
  set(header ${dir}/include/payload_version.h)
  set(object ${dir}/obj/${kind}.o)
  set(cc ${TANDU_CC_${width}})
  # Several items share one object per kind and width; the output is declared once.
  get_property(declared DIRECTORY PROPERTY _tandu_payload_objects)
  if(NOT object IN_LIST declared)
    set_property(DIRECTORY APPEND PROPERTY _tandu_payload_objects ${object})
    add_custom_command(OUTPUT ${object}
      COMMAND ${cc} -c -Os -Wall -Wextra -DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0601 -I${dir}/include
              ${source} -o ${object}
      DEPENDS ${source} ${header} VERBATIM)
  endif()

  string(REGEX REPLACE "\\.[^.]*$" "" TANDU_ITEM_STEM "${file}")
  set(TANDU_ITEM_FILE "${file}")
  set(TANDU_ITEM_DESCRIPTION "${description}")
  set(rc ${dir}/rc/${file}.rc)
  configure_file(${TANDU_PAYLOAD_SOURCE_DIR}/version/library_version.rc.in ${rc} @ONLY)
  set(res ${dir}/obj/${file}.res.o)
  add_custom_command(OUTPUT ${res}
    COMMAND ${TANDU_WINDRES_${width}} -I${dir}/include -i ${rc} -o ${res}
    DEPENDS ${rc} ${header} VERBATIM)

  # A fixed image base: ld's automatic one is derived from the output's path, which differs
  # between two folders that build the same commit.
  set(link_flags -shared -s -static-libgcc -Wl,--no-insert-timestamp -Wl,--disable-auto-image-base)
  if(width STREQUAL "i686")
    list(APPEND link_flags -Wl,--kill-at)  # undecorated stdcall export names
  endif()
  set(library ${dir}/bin/${file})
  add_custom_command(OUTPUT ${library}
    COMMAND ${cc} ${link_flags} -o ${library} ${object} ${res} -ladvapi32
    DEPENDS ${object} ${res} VERBATIM)
  set(${out_var} ${library} PARENT_SCOPE)
endfunction()

function(tandu_add_payload name)
  cmake_parse_arguments(P "" "VERSION;ITEMS" "" ${ARGN})
  if(NOT P_ITEMS)
    set(P_ITEMS ${TANDU_PAYLOAD_SOURCE_DIR}/payload-items.txt)
  endif()
  if(NOT P_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "tandu_add_payload(${name}): VERSION must be four numbers, got '${P_VERSION}'")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(MAKE_DIRECTORY ${dir}/obj ${dir}/bin)
  set(TANDU_VERSION ${P_VERSION})
  string(REPLACE "." "," TANDU_VERSION_COMMAS "${P_VERSION}")
  configure_file(${TANDU_PAYLOAD_SOURCE_DIR}/version/payload_version.h.in ${dir}/include/payload_version.h @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${P_ITEMS})

  set(generators ${TANDU_PAYLOAD_SOURCE_DIR}/generators)
  set(staging_list "")
  set(item_files "")
  set(target_deps "")
  set(icons "")
  set(languages "")
  file(STRINGS ${P_ITEMS} lines ENCODING UTF-8)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    string(REPLACE "|" ";" fields "${line}")
    list(TRANSFORM fields STRIP)
    list(LENGTH fields count)
    list(GET fields 0 item)
    list(GET fields 1 kind)
    set(arg "")
    if(count GREATER 2)
      list(GET fields 2 arg)
    endif()
    string(REPLACE "\\" "/" rel "${item}")
    get_filename_component(file "${rel}" NAME)

    if(kind STREQUAL "target")
      set(source "$<TARGET_FILE:${arg}>")
      list(APPEND target_deps ${arg})
    elseif(kind MATCHES "^(library|extension)(32|64)$")
      if(CMAKE_MATCH_2 STREQUAL "32")
        set(width i686)
      else()
        set(width x86_64)
      endif()
      _tandu_payload_library(${dir} ${kind} ${width} "${file}" "${arg}" source)
    elseif(kind STREQUAL "icon")
      set(source ${dir}/generated/${rel})
      list(APPEND icons ${source})
    elseif(kind STREQUAL "language")
      set(source ${dir}/generated/${rel})
      list(APPEND languages ${source})
    elseif(kind STREQUAL "guide")
      set(source ${dir}/generated/${rel})
      add_custom_command(OUTPUT ${source}
        COMMAND ${TANDU_PYTHON} ${generators}/make_guide_pdf.py ${source}
        DEPENDS ${generators}/make_guide_pdf.py VERBATIM)
    else()
      message(FATAL_ERROR "${P_ITEMS}: unknown kind '${kind}' for item '${item}'")
    endif()
    list(APPEND item_files ${source})
    string(APPEND staging_list "${rel}|${source}\n")
  endforeach()

  if(icons)
    add_custom_command(OUTPUT ${icons}
      COMMAND ${TANDU_PYTHON} ${generators}/make_icons.py ${icons}
      DEPENDS ${generators}/make_icons.py VERBATIM)
  endif()
  if(languages)
    add_custom_command(OUTPUT ${languages}
      COMMAND ${TANDU_PYTHON} ${generators}/make_languages.py ${languages}
      DEPENDS ${generators}/make_languages.py VERBATIM)
  endif()

  file(GENERATE OUTPUT ${dir}/staging-list.txt CONTENT "${staging_list}")
  set(archive ${dir}/payload.7z)
  set(staging ${dir}/staging)
  set(pack_script ${TANDU_PAYLOAD_SOURCE_DIR}/pack_payload.cmake)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -DLIST=${dir}/staging-list.txt -DSTAGING=${staging} -DARCHIVE=${archive}
            -DSEVENZIP=${TANDU_7ZZ} "-DARGS=${TANDU_PAYLOAD_PACK_ARGS}"
            -DWINE_RUN=${CMAKE_BINARY_DIR}/wine-run -DWINE_PREFIX=${CMAKE_BINARY_DIR}/wineprefix-tools
            -DPACKER=${TANDU_PAYLOAD_PACKER}
            -DCHECKER=${TANDU_PAYLOAD_CHECKER} -P ${pack_script}
    DEPENDS ${item_files} ${target_deps} ${dir}/staging-list.txt ${pack_script} ${TANDU_PAYLOAD_TOOL_DEPENDS}
    COMMENT "Packing ${name}" VERBATIM)
  add_custom_target(${name} DEPENDS ${archive})
  set(${name}_ARCHIVE ${archive} CACHE INTERNAL "")
  set(${name}_STAGING ${staging} CACHE INTERNAL "")
endfunction()

# tandu_add_client_payload(<name> DIR <folder>)
#
# Packs every file under <folder> (folders become "\"-separated item names) the way
# tandu_add_payload packs the demo items, and checks the archive the same way: the build stops
# with the names of the items the manifest extracts and the folder lacks, and of the files it
# never uses. Adds the target <name> and the same cache variables. A file added to or removed
# from the folder makes the build configure again.
function(tandu_add_client_payload name)
  cmake_parse_arguments(P "" "DIR" "" ${ARGN})
  get_filename_component(client "${P_DIR}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${client}")
    message(FATAL_ERROR "TANDU_CLIENT_DIR: '${P_DIR}' is not a folder")
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${client}/*")
  if(NOT files)
    message(FATAL_ERROR "TANDU_CLIENT_DIR: '${client}' holds no file")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(archive ${dir}/payload.7z)
  set(staging ${dir}/staging)
  set(pack_script ${TANDU_PAYLOAD_SOURCE_DIR}/pack_payload.cmake)
  # The folder's listing, rewritten only when it changes: a file taken away makes no dependency
  # newer than the archive, this list does.
  string(REPLACE ";" "\n" listing "${files}")
  file(CONFIGURE OUTPUT ${dir}/client-files.txt CONTENT "${listing}\n" @ONLY)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -DCLIENT_DIR=${client} -DSTAGING=${staging} -DARCHIVE=${archive}
            -DSEVENZIP=${TANDU_7ZZ} "-DARGS=${TANDU_PAYLOAD_PACK_ARGS}"
            -DWINE_RUN=${CMAKE_BINARY_DIR}/wine-run -DWINE_PREFIX=${CMAKE_BINARY_DIR}/wineprefix-tools
            -DPACKER=${TANDU_PAYLOAD_PACKER}
            -DCHECKER=${TANDU_PAYLOAD_CHECKER} -P ${pack_script}
    DEPENDS ${files} ${dir}/client-files.txt ${pack_script} ${TANDU_PAYLOAD_TOOL_DEPENDS}
    COMMENT "Packing ${name} from ${client}" VERBATIM)
  add_custom_target(${name} DEPENDS ${archive})
  set(${name}_ARCHIVE ${archive} CACHE INTERNAL "")
  set(${name}_STAGING ${staging} CACHE INTERNAL "")
endfunction()

# tandu_read_file_version(<file> <out_var>): the four numbers of the file's version resource
# (its fixed part's FILEVERSION) as "a.b.c.d", read with the x86-64 windres, which reads 32-bit
# and 64-bit images alike; "" with a warning for a file without a version resource. A missing
# file stops the configuration.
function(tandu_read_file_version file out_var)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "No ${file}: the client folder lacks the client's program (TANDU_CLIENT_PROGRAM)")
  endif()
  execute_process(COMMAND ${TANDU_WINDRES_x86_64} -i ${file} -O rc
                  RESULT_VARIABLE rc OUTPUT_VARIABLE script ERROR_VARIABLE errors)
  if(NOT rc EQUAL 0 OR NOT script MATCHES "FILEVERSION ([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+)")
    message(WARNING "${file} has no version resource: the setup needs TANDU_SETUP_VERSION ${errors}")
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  set(${out_var} "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}" PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()
