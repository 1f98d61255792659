# Debian packages from the install components, split as Debian splits a C++ library:
# `cpack -G DEB` in the build directory. The libraries' own dependencies come from
# dpkg-shlibdeps; what the loader cannot see (the Mesa EGL vendor, the fonts, NumPy) is named.
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for Debian's multiarch library directory.
set(VORN_PACKAGE_CONTACT "vorn3d developers <vorn3d@localhost>" CACHE STRING
    "Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorn3d)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VORN_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D graph component: surfaces, parametric surfaces and curves")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# dpkg-shlibdeps finds the package's own libraries in the build tree.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
foreach(library vorn3d vorn3d_qt vorn3d_pages)
  if(TARGET ${library})
    get_target_property(directory ${library} BINARY_DIR)
    list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${directory})
  endif()
endforeach()

set(CPACK_COMPONENTS_ALL Runtime Development Tools)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvorn3d1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri, fonts-dejavu-core")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "vorn3d 3D graph component: shared library")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvorn3d-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "vorn3d 3D graph component: headers, CMake package and pkg-config file")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vorn3d-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_TOOLS_DEPENDS Runtime)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "vorn3d 3D graph component: the command line vorn3d and the viewer vorn3d-view")

if(TARGET vorn3d_qt)
  list(APPEND CPACK_COMPONENTS_ALL QtRuntime QtDevelopment)
  set(CPACK_DEBIAN_QTRUNTIME_PACKAGE_NAME libvorn3d-qt1)
  set(CPACK_DEBIAN_QTRUNTIME_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_COMPONENT_QTRUNTIME_DEPENDS Runtime)
  set(CPACK_COMPONENT_QTRUNTIME_DESCRIPTION "vorn3d 3D graph component: Qt 6 widget library")
  set(CPACK_DEBIAN_QTDEVELOPMENT_PACKAGE_NAME libvorn3d-qt-dev)
  set(CPACK_DEBIAN_QTDEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_QTDEVELOPMENT_PACKAGE_DEPENDS qt6-base-dev)
  set(CPACK_COMPONENT_QTDEVELOPMENT_DEPENDS Development QtRuntime)
  set(CPACK_COMPONENT_QTDEVELOPMENT_DESCRIPTION
      "vorn3d 3D graph component: Qt 6 widget headers, CMake component qt, pkg-config file")
  set(CPACK_COMPONENT_TOOLS_DEPENDS Runtime QtRuntime)
endif()

if(TARGET vorn3d_python)
  list(APPEND CPACK_COMPONENTS_ALL Python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-vorn3d)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # The module is built for one interpreter version (its suffix names it: .cpython-311-...).
  get_target_property(suffix vorn3d_python SUFFIX)
  string(REGEX REPLACE "^\\.cpython-3([0-9]+)-.*" "\\1" minor "${suffix}")
  math(EXPR next "${minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= 3.${minor}), python3 (<< 3.${next}), python3-numpy")
  set(CPACK_COMPONENT_PYTHON_DEPENDS Runtime)
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION "vorn3d 3D graph component: Python 3 module")
endif()

include(CPack)
