# The clips the reader-conformance table plays, made with the host's ffmpeg into ${clip_folder}, which the including
# list sets; the target reader_conformance_clips makes them all. Every reader meets the same files.
find_program(FFMPEG_PROGRAM ffmpeg REQUIRED)

# The filter graph is passed by the name of the variable that holds it: its streams are separated by semicolons,
# which would split it as an argument.
function(discmenu_clip_command name graph_variable)
  add_custom_command(OUTPUT ${clip_folder}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${clip_folder}
    COMMAND ${FFMPEG_PROGRAM} -v error -nostdin -y -filter_complex "${${graph_variable}}" ${ARGN} ${clip_folder}/${name}
    DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY discmenu_clips ${clip_folder}/${name})
endfunction()

# A Motion JPEG clip at ten pictures a second, one picture per colour, and as long a mono 16-bit PCM tone at
# 22050 Hz (its peaks at 2048) unless SILENT is given.
function(discmenu_clip name size)
  cmake_parse_arguments(CLIP "SILENT" "" "COLOURS" ${ARGN})
  # One stream of the first colour, each later picture painted over in its own colour. The painting is done in
  # RGB, so that the colours are exactly those given before the encoder's own conversion.
  list(LENGTH CLIP_COLOURS count)
  math(EXPR milliseconds "${count} * 100")
  list(GET CLIP_COLOURS 0 first)
  set(graph "color=c=0x${first}:s=${size}:r=10:d=${milliseconds}ms,format=rgb24")
  set(index 0)
  foreach(colour IN LISTS CLIP_COLOURS)
    if(index GREATER 0)
      string(APPEND graph ",drawbox=c=0x${colour}:t=fill:enable='eq(n,${index})'")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND graph ",format=yuvj420p[v]")
  set(maps -map [v])
  if(NOT CLIP_SILENT)
    string(APPEND graph ";sine=f=440:r=22050:d=${milliseconds}ms,volume=0.5[a]")
    list(APPEND maps -map [a] -c:a pcm_s16le)
  endif()
  discmenu_clip_command(${name} graph ${maps} -c:v mjpeg -q:v 2)
endfunction()

set(palette C83C28 28A0DC 202020 E0E0E0 30C040 D0C030 8040B0 808080 20E0C0 F07010)
discmenu_clip(colours_640x360.avi 640x360 COLOURS ${palette})
discmenu_clip(odd_426x240.avi 426x240 COLOURS C83C28 28A0DC 202020 E0E0E0)
discmenu_clip(large_1280x720.avi 1280x720 COLOURS 30C040 8040B0 SILENT)
# Sound alone: half a second of stereo tone at 16000 Hz.
set(tone "sine=f=440:r=16000:d=500ms,volume=0.5,pan=stereo|c0=c0|c1=c0[a]")
discmenu_clip_command(tone_only.avi tone -map [a] -c:a pcm_s16le)
# A slideshow: three pictures, one every seven seconds, and no sound.
set(slides "color=c=0x30C040:s=64x48:r=1/7:d=21,format=yuvj420p[v]")
discmenu_clip_command(slides_7s.avi slides -map [v] -c:v mjpeg -q:v 2)
get_property(clips GLOBAL PROPERTY discmenu_clips)
add_custom_target(reader_conformance_clips ALL DEPENDS ${clips})
