# Everything third-party comes in as an imported target, so that its headers count as system headers.

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

set(OpenGL_GL_PREFERENCE LEGACY) # what OpenSceneGraph itself is linked to
find_package(OpenGL REQUIRED)
find_package(X11 REQUIRED)
pkg_check_modules(OSG REQUIRED IMPORTED_TARGET openscenegraph>=3.6)

find_package(GDAL CONFIG REQUIRED)
find_package(GEOS CONFIG REQUIRED)
pkg_check_modules(GeographicLib REQUIRED IMPORTED_TARGET geographiclib)
find_package(CURL REQUIRED)

find_package(pugixml CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

find_package(VTK 9.1 CONFIG REQUIRED COMPONENTS CommonCore CommonDataModel CommonExecutionModel CommonMisc
    FiltersCore IOCore)
find_package(Eigen3 CONFIG REQUIRED)

set(VELTRIX_VCGLIB_DIR "$ENV{VELTRIX_VCGLIB_DIR}" CACHE PATH
    "The folder that holds vcglib's vcg/ and wrap/, or empty for the one that scripts/setup fetches")
set(vcglib_dir "${PROJECT_SOURCE_DIR}/build/vcglib")
if(VELTRIX_VCGLIB_DIR)
    set(vcglib_dir "${VELTRIX_VCGLIB_DIR}")
endif()
if(NOT EXISTS "${vcglib_dir}/vcg/complex/complex.h")
    message(FATAL_ERROR "No vcglib in ${vcglib_dir}: run scripts/fetch-vcglib, or set VELTRIX_VCGLIB_DIR")
endif()
add_library(vcglib::vcglib INTERFACE IMPORTED)
target_include_directories(vcglib::vcglib INTERFACE "${vcglib_dir}")
target_link_libraries(vcglib::vcglib INTERFACE Eigen3::Eigen)
