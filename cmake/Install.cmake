include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(packageFolder ${CMAKE_INSTALL_LIBDIR}/cmake/Veltrane)

install(TARGETS veltrane EXPORT Veltrane INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES resources/OrvoFormatsRes DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/orvo include/veltrane TYPE INCLUDE)

install(EXPORT Veltrane NAMESPACE Veltrane:: FILE VeltraneConfig.cmake DESTINATION ${packageFolder})
write_basic_package_version_file(VeltraneConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VeltraneConfigVersion.cmake DESTINATION ${packageFolder})

# The paths are relative to the file itself, so that the installed tree can be moved.
file(RELATIVE_PATH libraryToIncludes ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/veltrane.pc.in veltrane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/veltrane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
