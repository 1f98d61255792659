# Install rules, by component:
#   Runtime        libvorn3d.so.1
#   QtRuntime      libvorn3d_qt.so.1
#   Development    the public headers, libvorn3d.so, the CMake package vorn3d, vorn3d.pc
#   QtDevelopment  <vorn3d/qt/GraphWidget.h>, libvorn3d_qt.so, the package's component qt,
#                  vorn3d-qt.pc
#   Tools          the programs vorn3d and vorn3d-view with their man pages
#   Python         the module vorn3d with its type stub vorn3d.pyi
# The programs and the Python module find the libraries relative to themselves, so that an
# install under any prefix runs without LD_LIBRARY_PATH.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VORN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/vorn3d)
# The libraries only the viewer uses (the property pages) are private to the programs.
set(VORN_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/vorn3d)
# Debian's python3 imports modules from /usr/lib/python3/dist-packages.
set(VORN_INSTALL_PYTHONDIR lib/python3/dist-packages CACHE STRING
    "Where the Python module vorn3d is installed, relative to the prefix")

# The run path of a target installed into dir: the library directories relative to it.
function(vorn_set_install_rpath target dir)
  file(RELATIVE_PATH libdir /${dir} /${CMAKE_INSTALL_LIBDIR})
  file(RELATIVE_PATH privatedir /${dir} /${VORN_INSTALL_PRIVATE_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${libdir};$ORIGIN/${privatedir}")
endfunction()

# Installs the headers that `roots` include, followed through their quoted includes, so that the
# installed set is exactly what the public headers need (see InstallHeaders.cmake).
function(vorn_install_public_headers component)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ROOTS;SKIP_ROOTS")
  install(CODE "
    set(VORN_HEADER_ROOTS \"${arg_ROOTS}\")
    set(VORN_HEADER_SKIP_ROOTS \"${arg_SKIP_ROOTS}\")
    set(VORN_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
    set(VORN_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallHeaders.cmake\")"
    COMPONENT ${component})
endfunction()

# Writes a pkg-config file at install time, when the prefix is known.
function(vorn_install_pkg_config name component)
  install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
    set(includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(version \"${PROJECT_VERSION}\")
    # One file per destination, so that installs into several places may run at once.
    string(MD5 destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(file \"${CMAKE_BINARY_DIR}/pkgconfig/\${destination}/${name}.pc\")
    configure_file(\"${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in\" \"\${file}\" @ONLY)
    file(INSTALL \"\${file}\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")"
    COMPONENT ${component})
endfunction()

# The library and its package.
add_library(vorn3d::vorn3d ALIAS vorn3d)
set_target_properties(vorn3d PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION 1 EXPORT_NAME vorn3d)
target_compile_features(vorn3d PUBLIC cxx_std_20)
# Headers are included as <vorn3d/vorn3d.h>; the headers it includes name each other from the
# source tree's root, which is include/vorn3d once installed.
target_include_directories(vorn3d PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/vorn3d>)
install(TARGETS vorn3d EXPORT vorn3dTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
vorn_install_public_headers(Development ROOTS include/vorn3d/vorn3d.h)
install(EXPORT vorn3dTargets NAMESPACE vorn3d:: DESTINATION ${VORN_INSTALL_CMAKEDIR}
        COMPONENT Development)
configure_package_config_file(cmake/vorn3dConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/vorn3dConfig.cmake INSTALL_DESTINATION ${VORN_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/vorn3dConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cmake/vorn3dConfig.cmake
              ${CMAKE_BINARY_DIR}/cmake/vorn3dConfigVersion.cmake
        DESTINATION ${VORN_INSTALL_CMAKEDIR} COMPONENT Development)
vorn_install_pkg_config(vorn3d Development)

# The Qt widget as the package's component qt.
if(TARGET vorn3d_qt)
  add_library(vorn3d::qt ALIAS vorn3d_qt)
  set_target_properties(vorn3d_qt PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION 1 EXPORT_NAME qt)
  install(TARGETS vorn3d_qt EXPORT vorn3dQtTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT QtRuntime
            NAMELINK_COMPONENT QtDevelopment)
  vorn_install_public_headers(QtDevelopment ROOTS include/vorn3d/qt/GraphWidget.h
                              SKIP_ROOTS include/vorn3d/vorn3d.h)
  install(EXPORT vorn3dQtTargets NAMESPACE vorn3d:: DESTINATION ${VORN_INSTALL_CMAKEDIR}
          COMPONENT QtDevelopment)
  vorn_install_pkg_config(vorn3d-qt QtDevelopment)
endif()

# The programs.
install(TARGETS vorn3d-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tools)
vorn_set_install_rpath(vorn3d-cli ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/vorn3d.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Tools)
if(TARGET vorn3d-view)
  install(TARGETS vorn3d-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Tools)
  install(TARGETS vorn3d_pages
    LIBRARY DESTINATION ${VORN_INSTALL_PRIVATE_LIBDIR} COMPONENT Tools NAMELINK_SKIP)
  set_target_properties(vorn3d_pages PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION 1)
  vorn_set_install_rpath(vorn3d_pages ${VORN_INSTALL_PRIVATE_LIBDIR})
  vorn_set_install_rpath(vorn3d-view ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/vorn3d-view.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Tools)
endif()

# The Python module with its stub.
if(TARGET vorn3d_python)
  install(TARGETS vorn3d_python LIBRARY DESTINATION ${VORN_INSTALL_PYTHONDIR} COMPONENT Python)
  install(FILES ${CMAKE_BINARY_DIR}/python/vorn3d.pyi
          DESTINATION ${VORN_INSTALL_PYTHONDIR} COMPONENT Python)
  vorn_set_install_rpath(vorn3d_python ${VORN_INSTALL_PYTHONDIR})
endif()
