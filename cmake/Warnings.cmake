# Warning flags for the compiler in use; with DISCMENU_WERROR every warning is an error.
include_guard(GLOBAL)

if(MSVC)
  add_compile_options(/W4 /utf-8)
  if(DISCMENU_WERROR)
    add_compile_options(/WX)
  endif()
else()
  # Designated initialisers name only the fields that matter; the rest take their defaults.
  add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
  if(DISCMENU_WERROR)
    add_compile_options(-Werror)
  endif()
endif()

if(DISCMENU_SANITIZE)
  if(MSVC)
    add_compile_options(/fsanitize=address)
  else()
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# ThreadSanitizer watches the player's threads (worker, watchdog, sound opening). It cannot share a
# build with AddressSanitizer, so it has a build of its own.
if(DISCMENU_TSAN)
  if(DISCMENU_SANITIZE)
    message(FATAL_ERROR "DISCMENU_TSAN and DISCMENU_SANITIZE cannot be combined: configure two builds")
  endif()
  if(MSVC)
    message(FATAL_ERROR "DISCMENU_TSAN needs GCC or Clang")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  # GCC warns that TSan does not model a lone std::atomic_thread_fence, and the picture pool orders
  # the listener's last reads of a picture before its reuse with one (runtime/ffmpeg/swscale_converter.cpp).
  # TSan has reported no race there; the warning alone would stop a -Werror build.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)
  add_link_options(-fsanitize=thread)
endif()
