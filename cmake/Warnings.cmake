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
