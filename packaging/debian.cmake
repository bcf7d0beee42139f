# Debian packages made by CPack (`cpack -G DEB`, see scripts/package.sh).
#
# The browser module has a package of its own, korvelpop-browser, which the
# agent's package only recommends. The module is the one piece that links Qt
# WebEngine, a browser engine of well over a hundred megabytes installed; the
# agent runs fully without it and hides the browser's menu item. apt installs
# recommendations by default, so an ordinary install still gets the browser,
# and a lean desktop can leave it out. (Idle memory is the same either way: the
# module is only loaded when the window is first opened.)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvelpop)
set(CPACK_PACKAGE_VENDOR "KorvelPop")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(KORVEL_PACKAGE_MAINTAINER "KorvelPop developers <korvelpop@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(CPACK_PACKAGE_CONTACT "${KORVEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Installed under /usr with DESTDIR, so the autostart entry's absolute
# /etc/xdg/autostart lands inside the package and not on the build machine.
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
# Packages carry stripped binaries; the build folder keeps the debugging ones.
set(CPACK_STRIP_FILES ON)
# Library dependencies are computed from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL agent)
set(CPACK_DEBIAN_AGENT_PACKAGE_NAME korvelpop)
# The first line of each description is the package's synopsis.
set(CPACK_DEBIAN_AGENT_DESCRIPTION "Tray notification agent for the Korvel groupware portal
KorvelPop lives in the tray and announces unread mail, schedule entries
that start soon, message-board messages and approval requests of the
Korvel portal with a balloon, an animated icon and an alarm sound. It
starts at every login.")
# The window system plugin is loaded at run time, so dpkg-shlibdeps cannot
# see it; without it the agent cannot open a single window. The windows are
# laid out for the metrics of IPA P Gothic: with another Japanese font their
# captions are cut (the settings window's idle check to "…「不在」を通").
set(CPACK_DEBIAN_AGENT_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic")
# The Wayland idle source opens libwayland-client when first asked on a
# Wayland session, so dpkg-shlibdeps cannot see it either.
set(CPACK_DEBIAN_AGENT_PACKAGE_RECOMMENDS "libwayland-client0")
# A file under /etc belongs to the administrator: kept on upgrade, and on
# removal until purged. Its TryExec line keeps a left-over entry from failing.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian-agent/conffiles "/etc/xdg/autostart/${KORVEL_APP_ID}.desktop\n")
set(CPACK_DEBIAN_AGENT_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian-agent/conffiles)

if(KORVEL_BROWSER)
  list(APPEND CPACK_COMPONENTS_ALL browser)
  set(CPACK_DEBIAN_BROWSER_PACKAGE_NAME korvelpop-browser)
  set(CPACK_DEBIAN_BROWSER_DESCRIPTION "Portal browser window for KorvelPop
The built-in browser window of the KorvelPop agent, which opens the
Korvel portal logged in. Built on Qt WebEngine; without this package
the agent hides the browser's menu item.")
  set(CPACK_DEBIAN_AGENT_PACKAGE_RECOMMENDS "korvelpop-browser, libwayland-client0")
  # The module only works in the agent of the very same build.
  set(CPACK_DEBIAN_BROWSER_PACKAGE_DEPENDS
      "korvelpop (= ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
  set(CPACK_DEBIAN_BROWSER_PACKAGE_SECTION net)
endif()

include(CPack)
