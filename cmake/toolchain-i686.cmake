# Cross build for Windows with the mingw-w64 compilers (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TANDU_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${TANDU_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TANDU_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${TANDU_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TANDU_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# A compiler cache, where scripts/bootstrap installed one: rebuilds and fresh clones compile
# only what changed.
find_program(TANDU_CCACHE ccache)
if(TANDU_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TANDU_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TANDU_CCACHE})
endif()
