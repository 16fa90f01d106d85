# Writes a C++ source that puts the menu's pictures, one after the other, into a section of the program's file that
# is not loaded with the program, and records their sizes (see menu_pictures_in_file.cpp):
#   cmake -DPICTURES=<file>|<file>|... -DOUTPUT=<file.cpp> -P MenuPicturesSection.cmake
string(REPLACE "|" ";" pictures "${PICTURES}")
set(incbins "")
set(sizes "")
foreach(picture IN LISTS pictures)
  if(picture MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "MenuPicturesSection: ${picture}: the path cannot be named in assembly")
  endif()
  file(SIZE "${picture}" size)
  string(APPEND incbins "        \".incbin \\\"${picture}\\\"\\n\"\n")
  string(APPEND sizes "    ${size},\n")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Made by art/MenuPicturesSection.cmake; do not edit.
#include \"art/menu_pictures_section.h\"

// Flags \"\": the section is in the file but not in the program's memory image.
__asm__(\".pushsection .discmenu.menu_pictures,\\\"\\\",@progbits\\n\"
${incbins}        \".popsection\\n\");

const char art::section::name[] = \".discmenu.menu_pictures\";
const std::uint32_t art::section::sizes[art::menuPictureCount] = {
${sizes}};
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
