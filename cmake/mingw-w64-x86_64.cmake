# Cross-compiles kovix for 64-bit Windows with Debian's mingw-w64 GCC in its posix thread model
# (googletest needs std::mutex, which the win32 thread model lacks). The run time is linked
# statically, so the executables need no compiler DLL beside them. Test executables run through
# Wine, found on PATH.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOVIX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOVIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOVIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KOVIX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KOVIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

find_program(KOVIX_WINE wine)
if(KOVIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KOVIX_WINE})
endif()
