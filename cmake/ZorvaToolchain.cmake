# Compiler checks, sanitizers, linker and debug-information choices.

# g++ 12 destroys by-value arguments of a call inside co_await twice, so the
# application code, which awaits such calls everywhere, needs clang (16 and
# newer compile the pattern correctly; tests/app/platform/async checks it).
# The bridge has no coroutines and also builds with g++ and mingw-w64.
if(ZORVA_BUILD_APP AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "The application code needs clang >= 16 (g++ miscompiles "
    "co_await on calls with by-value arguments); ./dev configures clang++-16")
endif()
if(ZORVA_BUILD_APP AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  message(FATAL_ERROR "The application code needs clang >= 16")
endif()

option(ZORVA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(ZORVA_SANITIZE)
  set(_zorva_san -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_compile_options(${_zorva_san})
  add_link_options(${_zorva_san})
endif()
# The sanitizer build is the test build: line tables give every sanitizer
# report and stack trace its file:line and cost a quarter less compile time
# than full debug information. Turn this on to see variables in a debugger.
option(ZORVA_FULL_DEBUG_INFO "Full debug information in the sanitizer build" OFF)
if(ZORVA_SANITIZE AND NOT ZORVA_FULL_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options($<$<CONFIG:Debug>:-gline-tables-only>)
endif()

# Every function in a section of its own in the optimised build, so that the
# program's link can put the code that start-up runs side by side
# (runner/CMakeLists.txt) instead of spread over every page.
if(NOT ZORVA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT CMAKE_CROSSCOMPILING)
  add_compile_options(-ffunction-sections)
endif()

# No function may be compiled to no bytes at all. Optimised, the resume part
# of a coroutine that never suspends is only "unreachable" and comes out
# empty, so its frame description starts where the next function starts;
# lld keeps one entry of the unwinder's search table per address, may keep
# the empty one, and the function after it then cannot be unwound through:
# its exceptions end in std::terminate. A trap instruction where code is
# unreachable gives every function at least two bytes and so an address of
# its own. scripts/check-unwind-table.py checks the program's link for it.
if(NOT ZORVA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-mllvm -trap-unreachable")
endif()

# Inline functions stay out of the shared libraries' symbol tables: every
# user compiles its own copy anyway, and the test build's libapp.so otherwise
# exports some 138,000 of them, which every test program's link reads (a
# link 0.8-1.1 s -> 0.6-0.8 s). Static locals of inline functions keep their
# default visibility, so a function's one instance stays one.
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# A faster linker where one is installed.
find_program(ZORVA_MOLD mold)
if(ZORVA_MOLD AND NOT CMAKE_CROSSCOMPILING)
  add_link_options(-fuse-ld=mold)
endif()

# Debug information in .dwo files beside the objects: the linker does not
# copy it, and the sanitizers' symbolizer still finds it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT CMAKE_CROSSCOMPILING)
  add_compile_options($<$<OR:$<CONFIG:Debug>,$<CONFIG:RelWithDebInfo>>:-gsplit-dwarf>)
endif()
