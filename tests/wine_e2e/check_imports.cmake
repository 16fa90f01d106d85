# Fails when the Windows program imports a DLL that is not one of Windows 7's KnownDLLs. Windows
# looks for any other DLL beside the program first, where a disc copied into Downloads may lie next
# to anything; such DLLs are loaded at run time by full path in the system folder instead.
#   cmake -DPROGRAM=discmenu.exe -DOBJDUMP=x86_64-w64-mingw32-objdump -P check_imports.cmake
cmake_policy(SET CMP0057 NEW)
set(known_dlls advapi32 clbcatq comdlg32 difxapi gdi32 iertutil imagehlp imm32 kernel32 lpk msctf msvcrt normaliz
    nsi ole32 oleaut32 psapi rpcrt4 sechost setupapi shell32 shlwapi urlmon user32 usp10 wininet wldap32 ws2_32)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read the import table of ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "no imports found in ${PROGRAM}: the check would pass for nothing")
endif()
set(unknown)
foreach(line IN LISTS imports)
  string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL].*" "\\1" name "${line}")
  string(TOLOWER "${name}" name)
  if(NOT name IN_LIST known_dlls)
    list(APPEND unknown ${name})
  endif()
endforeach()
if(unknown)
  message(FATAL_ERROR "${PROGRAM} imports DLLs that are not KnownDLLs: ${unknown}")
endif()
message(STATUS "${PROGRAM} imports only KnownDLLs: ${imports}")
