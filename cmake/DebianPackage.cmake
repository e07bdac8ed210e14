# The Debian package of kovix and kovix-renumber, made with CPack from the install rules:
#
#   cpack --config <build>/CPackConfig.cmake -B <build>/packages
#
# gives kovix_<version>_<architecture>.deb with both programs, the desktop entry, the icons, the
# man pages and the completions under /usr. Its dependencies are read by dpkg-shlibdeps from the
# libraries the programs link (the Qt libraries among them), so that they follow the build.
# scripts/test-package builds it, checks it with lintian and installs and removes it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovix)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "kovix developers <kovix@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own control file, not the newest dpkg's (which older systems refuse).
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "renumber a run of numbered files into an unbroken sequence")
# The extended description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "kovix puts a run of numbered files (img003.jpg, img007.jpg, img012.jpg)
back into an unbroken sequence (img001.jpg, img002.jpg, img003.jpg),
in ascending or descending order, with a chosen digit width. The files
move through a work folder, so that no entry is ever overwritten or
lost, and an interrupted renaming is completed by the next one.

This package holds the dialog program kovix and the command-line
program kovix-renumber.")
# Debian's rules for what a package carries beside the programs: the man pages compressed with
# gzip -9n, a copyright file and a changelog; they are made in the staging folder.
set(KOVIX_DEBIAN_DOC_SOURCE "${CMAKE_CURRENT_LIST_DIR}/debian")
set(KOVIX_DEBIAN_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/DebianPackageFiles.cmake.in"
  "${CMAKE_BINARY_DIR}/DebianPackageFiles.cmake" @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_BINARY_DIR}/DebianPackageFiles.cmake")
include(CPack)
