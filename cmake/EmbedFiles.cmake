# Builds files into a program as byte arrays.
#
#   embed_files(<target> NAMESPACE <ns> FILES <name>=<path> ...)
#
# For every <name>=<path> pair a source file is generated at build time in the
# binary dir and added to <target>. It defines
#
#   namespace <ns> {
#   extern const std::uint8_t <name>[];      // the file's bytes
#   extern const std::size_t <name>_size;    // their count
#   }
#
# <name> must be a C++ identifier; <ns> may be nested ("art::data"); a relative
# <path> is taken from the current source dir, and may be the output of a custom
# command of the same folder. The sources are made by running
# this same file with `cmake -P`, so changing an embedded file rebuilds them.

# ---- script mode: cmake -DEMBED_INPUT=... -DEMBED_OUTPUT=... -P EmbedFiles.cmake
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED EMBED_OUTPUT)
  foreach(var IN ITEMS EMBED_INPUT EMBED_OUTPUT EMBED_NAME EMBED_NAMESPACE)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "EmbedFiles: ${var} not given")
    endif()
  endforeach()

  file(READ "${EMBED_INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_len)
  math(EXPR size "${hex_len} / 2")

  if(size EQUAL 0)
    set(bytes "0")
  else()
    # 16 bytes a line, each as 0xNN,
    string(REPEAT "[0-9a-f]" 32 line)
    string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "\n$" "" bytes "${bytes}")
  endif()

  file(WRITE "${EMBED_OUTPUT}.tmp"
"// Made by EmbedFiles.cmake from ${EMBED_INPUT}; do not edit.
#include <cstddef>
#include <cstdint>

namespace ${EMBED_NAMESPACE} {

extern const std::uint8_t ${EMBED_NAME}[];
extern const std::size_t ${EMBED_NAME}_size;

alignas(16) const std::uint8_t ${EMBED_NAME}[] = {
${bytes}
};
const std::size_t ${EMBED_NAME}_size = ${size};

}  // namespace ${EMBED_NAMESPACE}
")
  file(RENAME "${EMBED_OUTPUT}.tmp" "${EMBED_OUTPUT}")
  return()
endif()

# ---- configure mode ----------------------------------------------------------
include_guard(GLOBAL)

function(embed_files target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAMESPACE" "FILES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "embed_files: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_NAMESPACE MATCHES "^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")
    message(FATAL_ERROR "embed_files: NAMESPACE must be a C++ namespace name, got '${arg_NAMESPACE}'")
  endif()
  if(NOT arg_FILES)
    message(FATAL_ERROR "embed_files: no FILES given")
  endif()

  set(script "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  string(REPLACE "::" "_" ns_dir "${arg_NAMESPACE}")
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}/${ns_dir}")

  foreach(entry IN LISTS arg_FILES)
    if(NOT entry MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$")
      message(FATAL_ERROR "embed_files: '${entry}' is not <name>=<path>")
    endif()
    set(name "${CMAKE_MATCH_1}")
    cmake_path(ABSOLUTE_PATH CMAKE_MATCH_2 BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
               NORMALIZE OUTPUT_VARIABLE path)
    # A file another rule of this folder makes exists only at build time.
    get_source_file_property(generated "${path}" GENERATED)
    if(NOT generated AND (NOT EXISTS "${path}" OR IS_DIRECTORY "${path}"))
      message(FATAL_ERROR "embed_files: ${path} (for ${name}) is not a file")
    endif()

    set(out "${out_dir}/${name}.cpp")
    add_custom_command(
      OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}"
              "-DEMBED_INPUT=${path}"
              "-DEMBED_OUTPUT=${out}"
              "-DEMBED_NAME=${name}"
              "-DEMBED_NAMESPACE=${arg_NAMESPACE}"
              -P "${script}"
      DEPENDS "${path}" "${script}"
      COMMENT "Embedding ${path}"
      VERBATIM)
    target_sources(${target} PRIVATE "${out}")
  endforeach()
endfunction()
