# A small program that the build itself runs (the icon drawers).
#
#   add_host_tool(<name> <source> [INCLUDE_DIRS dirs...])
#
# In a native build <name> is an executable target of the build. In a cross build it is compiled
# with the build machine's own C++ compiler, so that the build never runs a program of the target
# system (a Windows program would need Wine, and a Wine prefix, while building). Either way a
# custom command runs it with COMMAND ${<name>_COMMAND} ... and DEPENDS <name>: in a cross build
# <name> is a custom target, and ${<name>_COMMAND} is the program's path.
function(add_host_tool name source)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "INCLUDE_DIRS")
  get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT CMAKE_CROSSCOMPILING)
    add_executable(${name} "${source}")
    target_link_libraries(${name} PRIVATE kovix_warnings)
    if(ARG_INCLUDE_DIRS)
      target_include_directories(${name} PRIVATE ${ARG_INCLUDE_DIRS})
    endif()
    set(${name}_COMMAND ${name} PARENT_SCOPE)
    return()
  endif()

  find_program(KOVIX_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(program "${CMAKE_CURRENT_BINARY_DIR}/${name}-host")
  set(include_args)
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    list(APPEND include_args "-I${dir}")
  endforeach()
  add_custom_command(
    OUTPUT "${program}"
    COMMAND "${KOVIX_HOST_CXX}" -std=c++17 -O1 -Wall -Wextra ${include_args}
      -MD -MF "${program}.d" -o "${program}" "${source}"
    DEPENDS "${source}"
    DEPFILE "${program}.d"
    COMMENT "Building ${name} for the build machine"
    VERBATIM)
  add_custom_target(${name} DEPENDS "${program}")
  set(${name}_COMMAND "${program}" PARENT_SCOPE)
endfunction()
