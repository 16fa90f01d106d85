# The Linux program's file laid out for a slow disc: its writable data first, the code after.
#
# The kernel reads a program from the disc in windows of 128 KiB around each page it faults in, and it faults in
# the last page of the writable data while the program is being started, before any code runs. The linker's
# usual layout puts that data last, so the first window reaches past the program's end into the menu attached
# there (and read-ahead follows it), and the loader then seeks back for the code: on a 1x drive that is about a
# second before the first picture. With the data first, everything before the first picture is one read from
# the front of the file to the end of the code, and the attached menu is read only when the menu is due.
#
# The script is the installed linker's own default for this program's options with one block moved, made
# when the build is configured, so that it follows the linker it is used with. Where the default does not
# have the shape this expects (another linker, another version), the usual layout is kept and the
# configuration says so.
#
#   discmenu_lay_out_data_first(TARGET)   for the optimised configurations (the end-to-end tests run RelWithDebInfo)

# Whether this configuration should have the layout; the end-to-end tests check that it does.
if(NOT WIN32 AND CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel|RelWithDebInfo)$")
  set(DISCMENU_DATA_FIRST_LAYOUT ON)
else()
  set(DISCMENU_DATA_FIRST_LAYOUT OFF)
endif()

function(discmenu_lay_out_data_first target)
  if(NOT DISCMENU_DATA_FIRST_LAYOUT)
    return()
  endif()
  set(folder ${CMAKE_BINARY_DIR}/data-first-layout)
  set(script ${folder}/data-first.ld)
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${folder}/probe.c "int main(void) { return 0; }\n")
  execute_process(
    COMMAND ${CMAKE_C_COMPILER} -Wl,--verbose -Wl,-z,noseparate-code ${folder}/probe.c -o ${folder}/probe
    OUTPUT_VARIABLE verbose ERROR_QUIET RESULT_VARIABLE failed)
  # The default script is printed between two lines of equals signs.
  string(FIND "${verbose}" "==================================================" first)
  if(failed OR first EQUAL -1)
    message(STATUS "discmenu: the linker printed no default script; the program keeps the usual layout")
    return()
  endif()
  math(EXPR from "${first} + 51")
  string(SUBSTRING "${verbose}" ${from} -1 rest)
  string(FIND "${rest}" "==================================================" last)
  string(SUBSTRING "${rest}" 0 ${last} default)

  # The writable data run from the line that aligns them to the line that ends them; the code starts with
  # .init. Moved before .init, the data get a page of their own, and the code starts on the next page up
  # at the same offset within the page, as the linker does for the data in the usual layout.
  string(REGEX MATCH "\n[^\n]*DATA_SEGMENT_ALIGN[^\n]*\n" align_line "${default}")
  string(REGEX MATCH "\n[^\n]*DATA_SEGMENT_END[^\n]*\n" end_line "${default}")
  string(REGEX MATCH "\n *\\.init +:" init_line "${default}")
  if(NOT align_line OR NOT end_line OR NOT init_line)
    message(STATUS "discmenu: the linker's default script has another shape; the program keeps the usual layout")
    return()
  endif()
  string(FIND "${default}" "${align_line}" data_from)
  string(FIND "${default}" "${end_line}" data_to)
  string(LENGTH "${end_line}" end_length)
  math(EXPR data_to "${data_to} + ${end_length}")
  string(FIND "${default}" "${init_line}" code_from)
  if(NOT code_from LESS data_from)
    message(STATUS "discmenu: the linker's default script has another shape; the program keeps the usual layout")
    return()
  endif()
  math(EXPR data_length "${data_to} - ${data_from}")
  string(SUBSTRING "${default}" ${data_from} ${data_length} data)
  string(SUBSTRING "${default}" 0 ${code_from} head)
  math(EXPR between_length "${data_from} - ${code_from}")
  string(SUBSTRING "${default}" ${code_from} ${between_length} code)
  string(SUBSTRING "${default}" ${data_to} -1 tail)
  set(code_page "  . = ALIGN(CONSTANT (MAXPAGESIZE)) + (. & (CONSTANT (MAXPAGESIZE) - 1));")
  file(WRITE ${script} "${head}${data}${code_page}${code}\n${tail}")

  # The script was made for these options.
  target_link_options(${target} PRIVATE "-Wl,-z,noseparate-code" "-Wl,-T,${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
