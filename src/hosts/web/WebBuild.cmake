# Settings of the web build (emcmake cmake -S . -B build-web), read before the
# program's libraries are defined so that they are compiled the same way.

# The program's failures are C++ exceptions; emscripten leaves catching them
# out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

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
