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
