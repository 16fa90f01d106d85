# Fails when a Windows program file lacks its version texts or an icon image of 16, 32, 48 or 256
# pixels. The resources are read back by the binutils' windres, which needs no Windows to run, so the
# 32-bit program, which this machine cannot run, is checked too (the 64-bit one is also read by the
# system's own calls in win32_unit_tests).
#   cmake -DPROGRAM=discmenu.exe -DWINDRES=i686-w64-mingw32-windres -DVERSION=0.1 -P check_resources.cmake
execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -O rc OUTPUT_VARIABLE resources RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the resources of ${PROGRAM}")
endif()
set(missing)
foreach(text IN ITEMS "\"FileDescription\", \"Start-up program of a book's disc\"" "\"ProductName\", \"discmenu\""
                      "\"FileVersion\", \"${VERSION}\"" "\"ProductVersion\", \"${VERSION}\""
                      "\"LegalCopyright\", \"Copyright (C) the discmenu authors\"" "\"Translation\", 0x409, 1200")
  string(FIND "${resources}" "VALUE ${text}" at)
  if(at EQUAL -1)
    list(APPEND missing "VALUE ${text}")
  endif()
endforeach()
# windres lists a group icon's images as "width height colors pad" in octal escapes; 256 is written 0.
foreach(size IN ITEMS 020 040 060 000)
  string(FIND "${resources}" "\"\\${size}\\${size}\\000\\000\"" at)
  if(at EQUAL -1)
    list(APPEND missing "an icon image of width \\${size}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${PROGRAM} lacks: ${missing}")
endif()
message(STATUS "${PROGRAM} has its version texts and icon images")
