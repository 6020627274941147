# The Debian package (make deb): CPack packs the installed tree of this build
# into fonted_VERSION_ARCH.deb. The version is the project's, the one
# --version prints; the dependencies are worked out from the binaries by
# dpkg-shlibdeps (from dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fonted)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${FONTED_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven editor for stroke fonts")
set(CPACK_PACKAGE_DESCRIPTION
    "fonted edits single-line stroke fonts for pen plotters, engravers, laser
and CNC machines and retro software. Each glyph is a short program of bytes
that draws polylines and cubic Bezier curves on a 256 by 256 grid; the editor
shows the bytes as a coloured hexadecimal listing beside the drawing, on a
320 by 200, 16-colour screen in a window, and is used with the keyboard alone.

The package holds the editor (fonted), a headless runner that drives it with
scripted keys and writes its screen and state (fonted-replay), and a tool
that imports and exports Hershey, SVG and CAD single-line fonts and draws
specimens (fonted-font).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FONTED_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)

# The package, its contents and lintian's verdict on it (skipped, with the
# reason, where dpkg-deb, dpkg-shlibdeps, lintian, man or
# desktop-file-validate is missing).
if(FONTED_TESTS AND TARGET fonted)
    add_test(NAME debian_package
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../tests/package/package_test.sh
                     ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
    set_tests_properties(debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
