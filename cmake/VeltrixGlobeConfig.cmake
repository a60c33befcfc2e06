# Gives the target Veltrix::globe, which brings the layers Veltrix::earth, Veltrix::host and Veltrix::platform.

include(CMakeFindDependencyMacro)
find_dependency(Threads)
set(OpenGL_GL_PREFERENCE LEGACY)
find_dependency(OpenGL)
find_dependency(PkgConfig)
pkg_check_modules(OSG REQUIRED QUIET IMPORTED_TARGET openscenegraph>=3.6)

include("${CMAKE_CURRENT_LIST_DIR}/VeltrixGlobeTargets.cmake")
