# Compiles a resource script into the standard .res image and embeds it in a target.
#
#   add_resource_image(<target> <script.rc> [INCLUDE_DIRS dirs...] [DEPENDS files...])
#
# Runs windres on the script with the host C preprocessor, with RC_INVOKED defined as resource
# compilers do, and no system include path at all: a script includes only files of this tree,
# such as "framework/core/win_constants.h", searched from the top of the tree, the script's own folder
# and INCLUDE_DIRS. The default code page is UTF-8, so scripts are written in UTF-8 and may say so
# with #pragma code_page(65001).
#
# On Windows the script is compiled into an object in the COFF form, and <target> is an INTERFACE
# library that links that object: whatever links <target> carries the resources in its own
# resource section, where the system (the shell's icon and version, the framework through the
# system's resource functions) finds them. Elsewhere <target> becomes an OBJECT library whose one
# generated source holds the image's bytes and hands them to AfxRegisterResourceImage during
# static initialisation; whatever links <target> has the image. windres runs again when the script or anything it includes through the
# preprocessor changes (a dependency file written by the preprocessor); files that windres opens
# itself (ICON, BITMAP and similar statements) must be listed in DEPENDS.
#
# This file is also its own build-time helper: run with -P, it turns a .res file into that
# generated source (RES_FILE, OUTPUT_FILE).

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${RES_FILE}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length EQUAL 0)
    message(FATAL_ERROR "The resource image ${RES_FILE} is empty")
  endif()
  math(EXPR byte_count "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes to a line keeps the generated source readable in a debugger. (CMake's
  # regular expressions have no counted repetition, so the pattern is spelled out.)
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_pattern)
  string(REGEX REPLACE "(${line_pattern})" "\\1\n    " bytes "${bytes}")
  string(STRIP "${bytes}" bytes)
  file(WRITE "${OUTPUT_FILE}"
"// Generated from a compiled resource script; do not edit.
#include \"framework/resources/resource_image.h\"

namespace {

const unsigned char kResourceImage[${byte_count}] = {
    ${bytes}
};

struct ResourceImageRegistration
{
    ResourceImageRegistration() { AfxRegisterResourceImage(kResourceImage, sizeof kResourceImage); }
};

const ResourceImageRegistration g_registration;

}
")
  return()
endif()

set(KOVIX_RESOURCE_SCRIPT_HELPER "${CMAKE_CURRENT_LIST_FILE}")

function(add_resource_image target script)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "INCLUDE_DIRS;DEPENDS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_resource_image: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  find_program(KOVIX_WINDRES NAMES x86_64-w64-mingw32-windres windres)
  if(NOT KOVIX_WINDRES)
    message(FATAL_ERROR
      "add_resource_image: the resource compiler x86_64-w64-mingw32-windres was not found. "
      "Install the Debian package binutils-mingw-w64-x86-64 (scripts/install-deps does).")
  endif()
  find_program(KOVIX_RC_PREPROCESSOR NAMES cpp)
  if(NOT KOVIX_RC_PREPROCESSOR)
    message(FATAL_ERROR "add_resource_image: the C preprocessor cpp was not found.")
  endif()

  get_filename_component(script_path "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${script_path}")
    message(FATAL_ERROR "add_resource_image: no resource script ${script_path}")
  endif()
  get_filename_component(script_dir "${script_path}" DIRECTORY)
  get_filename_component(script_name "${script_path}" NAME_WE)

  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources")
  set(res_file "${out_dir}/${script_name}.res")
  set(dep_file "${out_dir}/${script_name}.res.d")
  set(source_file "${out_dir}/${target}_image.cpp")
  file(MAKE_DIRECTORY "${out_dir}")

  set(include_args "-I${KOVIX_SOURCE_ROOT}" "-I${script_dir}")
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND include_args "-I${dir}")
  endforeach()
  set(depends)
  foreach(file IN LISTS ARG_DEPENDS)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND depends "${file}")
  endforeach()

  if(WIN32)
    set(output_file "${out_dir}/${script_name}.res.obj")
    set(output_format coff)
  else()
    set(output_file "${res_file}")
    set(output_format res)
  endif()
  add_custom_command(
    OUTPUT "${output_file}"
    COMMAND "${KOVIX_WINDRES}"
      "--preprocessor=${KOVIX_RC_PREPROCESSOR}"
      --preprocessor-arg=-xc
      --preprocessor-arg=-nostdinc
      --preprocessor-arg=-DRC_INVOKED
      --preprocessor-arg=-MD
      --preprocessor-arg=-MF
      "--preprocessor-arg=${dep_file}"
      --preprocessor-arg=-MT
      "--preprocessor-arg=${output_file}"
      ${include_args}
      --codepage=65001
      --input-format=rc --output-format=${output_format}
      "--input=${script_path}" "--output=${output_file}"
    MAIN_DEPENDENCY "${script_path}"
    DEPENDS ${depends}
    DEPFILE "${dep_file}"
    WORKING_DIRECTORY "${script_dir}"
    COMMENT "Compiling resource script ${script_name}.rc"
    VERBATIM)

  if(WIN32)
    add_custom_target(${target}_compiled DEPENDS "${output_file}")
    add_library(${target} INTERFACE)
    add_dependencies(${target} ${target}_compiled)
    target_link_libraries(${target} INTERFACE "${output_file}")
    return()
  endif()

  add_custom_command(
    OUTPUT "${source_file}"
    COMMAND "${CMAKE_COMMAND}" "-DRES_FILE=${res_file}" "-DOUTPUT_FILE=${source_file}"
      -P "${KOVIX_RESOURCE_SCRIPT_HELPER}"
    DEPENDS "${res_file}" "${KOVIX_RESOURCE_SCRIPT_HELPER}"
    COMMENT "Embedding resource image ${script_name}.res"
    VERBATIM)

  add_library(${target} OBJECT "${source_file}")
  target_include_directories(${target} PRIVATE "${KOVIX_SOURCE_ROOT}")
  target_link_libraries(${target} PRIVATE kovix_warnings)
endfunction()
