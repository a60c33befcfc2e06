# Language level, sanitizers, and a build folder that is laid out as an installation is.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib")
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")

set(VELTRIX_SANITIZERS "" CACHE STRING "The argument of -fsanitize=, or empty for none")
if(VELTRIX_SANITIZERS)
    add_compile_options(-fsanitize=${VELTRIX_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${VELTRIX_SANITIZERS})
    # The instrumentation makes GCC see uninitialised values inside the standard library, as in <regex>.
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()

# Both only make the build quicker, so it goes on without them.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold VELTRIX_HAVE_MOLD)
if(VELTRIX_HAVE_MOLD)
    add_link_options(-fuse-ld=mold)
endif()
