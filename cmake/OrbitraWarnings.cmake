# Warnings for our own targets; third-party headers come in as system includes.
function(orbitra_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT ORBITRA_SANITIZE)
    # Only the plain build turns warnings into errors: sanitizer builds trip GCC false positives.
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
