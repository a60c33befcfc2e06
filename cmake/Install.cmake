# An installation has no absolute path in it, so its folder can be moved. The module finds System/ beside
# its own folder, which is why the libraries always go into lib/.

set(include_dir include/veltrix)
set(package_dir lib/cmake/VeltrixGlobe)

foreach(name platform host earth globe)
    set_target_properties(veltrix_${name} PROPERTIES EXPORT_NAME ${name})
    target_compile_features(veltrix_${name} INTERFACE cxx_std_17)
    install(TARGETS veltrix_${name} EXPORT VeltrixGlobeTargets
        LIBRARY DESTINATION lib
        INCLUDES DESTINATION ${include_dir})
endforeach()

install(TARGETS globe-viewer mesh-lod RUNTIME DESTINATION bin)
install(TARGETS veltrix-read-check RUNTIME DESTINATION libexec)
# data/ is also the build folder of the sample map's rules, whose files name this machine's folders.
install(DIRECTORY "${PROJECT_BINARY_DIR}/System" "${PROJECT_BINARY_DIR}/data" DESTINATION .
    PATTERN CMakeFiles EXCLUDE
    PATTERN *.cmake EXCLUDE)

install(DIRECTORY libs/ DESTINATION ${include_dir} FILES_MATCHING PATTERN "*.h")

# Of the module, only what it exports.
function(install_module_headers folder)
    list(TRANSFORM ARGN REPLACE "(.+)" "src/${folder}/\\1.h" OUTPUT_VARIABLE headers)
    install(FILES ${headers} DESTINATION ${include_dir}/${folder})
endfunction()
install_module_headers(globeview CGlobePrimitiveTool EarthModel GlobeMessages IGlobeViewFactory Veltrix)
install_module_headers(helpers CGraphRoot Export PathUtil StringConvUtil)
install_module_headers(highlight IHighLightManager)
install_module_headers(manipulator
    CModelBoundingBoxNodeManager EarthRotateEvent IManipulatorObserver IManipulatorSubject INotifyThings
    ManipulatorAction ManipulatorSettings Map3DManipulator PeerList RecalculateCameraMatrixNotify TouchGestures)
install_module_headers(meshtool ISimplifyCallback LODData MeshSimplifyHelper MeshTool vtkOSGReader vtkOSGWriter)
install_module_headers(terrainhide CModifyTerrain)

include(CMakePackageConfigHelpers)
write_basic_package_version_file(VeltrixGlobeConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT VeltrixGlobeTargets NAMESPACE Veltrix:: DESTINATION ${package_dir})
install(FILES cmake/VeltrixGlobeConfig.cmake "${PROJECT_BINARY_DIR}/VeltrixGlobeConfigVersion.cmake"
    DESTINATION ${package_dir})
