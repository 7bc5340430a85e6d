# `cpack -G DEB` in the build folder makes a Debian package of what
# `cmake --install` puts under the prefix.
set(WENU_PACKAGE_MAINTAINER "Wenu Desktop <wenu-desktop@example.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wenu-desktop)
set(CPACK_PACKAGE_VENDOR Wenu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${WENU_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Productivity assistant in a floating panel at the screen's edge")
set(CPACK_PACKAGE_DESCRIPTION
    "Wenu keeps tasks and events on calendar days, projects, habits and notes in a panel at the\n"
    "left edge of the screen, with an assistant that plans and reviews the day and focus work\n"
    "sessions with a timer, a task queue and distraction warnings. The sign-in is kept in the\n"
    "system keyring (Secret Service).")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# Without debugging symbols the package is a twentieth of the build's size.
set(CPACK_STRIP_FILES ON)

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries (dpkg-shlibdeps); the rest is what they
# load or read at run time: the speech model and the panel's typeface.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pocketsphinx-en-us, fonts-inter")
# A Secret Service for the sign-in, xdg-open for the browser, colour emoji in texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | libkf5wallet-bin, xdg-utils, fonts-noto-color-emoji")
configure_file(${PROJECT_SOURCE_DIR}/data/debian/postinst.in ${PROJECT_BINARY_DIR}/debian/postinst @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/postrm.in ${PROJECT_BINARY_DIR}/debian/postrm @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/postinst ${PROJECT_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
