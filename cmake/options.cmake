# One place for the warning and sanitizer settings of every target.
function(tonequil_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wold-style-cast)
  # clang's -Wconversion also takes in sign conversions, which GCC's leaves
  # out; the two compilers hold the code to the same rule.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
  if(TONEQUIL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TONEQUIL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
