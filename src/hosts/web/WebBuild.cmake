# Settings of the web build (emcmake cmake -S . -B build-web), read before the
# program's libraries are defined so that they are compiled the same way.

# The program's failures are C++ exceptions; emscripten leaves catching them
# out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# What the page downloads: a release is built for size. -Os rather than -Oz,
# which inlines so little that many more functions can be on the stack while
# the program waits and Asyncify instruments them all (larger in the end);
# -flto lets the linker drop and merge across the libraries; emmalloc is a
# smaller allocator than dlmalloc and the program's few allocations at a time
# do not need more. Together 681 KB of WebAssembly become 488 KB.
add_compile_options($<$<CONFIG:Release>:-Os> $<$<CONFIG:Release>:-flto>)
add_link_options($<$<CONFIG:Release>:-Os> $<$<CONFIG:Release>:-flto> -sMALLOC=emmalloc)

# The font table generator runs on the build machine, so it is compiled by the
# machine's own C++ compiler rather than to WebAssembly.
find_program(PACEWARD_BUILD_CXX NAMES c++ g++ clang++ REQUIRED)
set(PSF_TO_CP437 ${CMAKE_BINARY_DIR}/psf_to_cp437)
add_custom_command(
  OUTPUT ${PSF_TO_CP437}
  COMMAND ${PACEWARD_BUILD_CXX} -std=c++20 -O1 -I${CMAKE_SOURCE_DIR}/src
          ${CMAKE_SOURCE_DIR}/tools/psf_to_cp437.cpp ${CMAKE_SOURCE_DIR}/src/platform/CodePage437.cpp
          -lz -o ${PSF_TO_CP437}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/psf_to_cp437.cpp ${CMAKE_SOURCE_DIR}/src/platform/CodePage437.cpp
  COMMENT "Building the font table generator for the build machine")
