# Installing and packaging: `cmake --install` (or `make install PREFIX=...`) puts the four
# programs in bin/, the desktop entry, the AppStream metainfo, the icon (PNG 48, 128 and
# 256 px and the SVG, drawn at build time from the window icon's table) and a man page
# for each program under share/. `make package` makes a Debian package of the same tree
# with CPack; its dependencies are what dpkg-shlibdeps finds the programs linked against.
# Included from the top CMakeLists.txt once the programs exist.

include(GNUInstallDirs)

set(TAVRO8_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(TAVRO8_ICON_FILES
  ${TAVRO8_ICON_DIR}/hicolor/48x48/apps/tavro8.png
  ${TAVRO8_ICON_DIR}/hicolor/128x128/apps/tavro8.png
  ${TAVRO8_ICON_DIR}/hicolor/256x256/apps/tavro8.png
  ${TAVRO8_ICON_DIR}/hicolor/scalable/apps/tavro8.svg)
add_custom_command(
  OUTPUT ${TAVRO8_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:tavro8_image_gen> --app-icon ${TAVRO8_ICON_DIR}
  DEPENDS tavro8_image_gen
  COMMENT "Drawing the program's icon for the desktop"
  VERBATIM)
add_custom_target(tavro8_icons ALL DEPENDS ${TAVRO8_ICON_FILES})

install(TARGETS tavro8 tavro8-sim tavro8-scene tavro8-osc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop entry also tells an installed program that it is one (core/base/settings_paths).
install(FILES ${CMAKE_SOURCE_DIR}/dist/tavro8.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/tavro8.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.tavro8.tavro8.metainfo.xml)
install(DIRECTORY ${TAVRO8_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/docs/man/tavro8.1 ${CMAKE_SOURCE_DIR}/docs/man/tavro8-sim.1
              ${CMAKE_SOURCE_DIR}/docs/man/tavro8-scene.1 ${CMAKE_SOURCE_DIR}/docs/man/tavro8-osc.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The OSC bridge's systemd user unit, where the user manager looks for units of the
# prefix. Its ExecStart names the installed program, so it is written when installing:
# the prefix of `cmake --install --prefix` and of the package is chosen after the build.
install(CODE "
  set(TAVRO8_OSC_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tavro8-osc\")
  configure_file(\"${CMAKE_SOURCE_DIR}/dist/tavro8-osc.service\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/tavro8-osc.service\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/tavro8-osc.service\")
")
# The font inside the program comes with its licence.
install(FILES ${CMAKE_SOURCE_DIR}/assets/font/LICENSE-wqy-microhei.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavro8)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control surface for the TAVRO8 digital mixer")
set(CPACK_PACKAGE_DESCRIPTION "Runs the TAVRO8 26-channel digital mixer over the network, with a stand-in for the mixer (tavro8-sim), a scene file tool (tavro8-scene) and a bridge to Open Sound Control (tavro8-osc).")
set(CPACK_PACKAGE_CONTACT "TAVRO8 maintainers <maintainers@tavro8.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugin at run time, where dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
