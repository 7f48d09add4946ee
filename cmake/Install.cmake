# What `cmake --install` puts where, and the Debian package CPack builds from it.
#
#   bin/Vellaro, bin/vellaro-cli            the programs
#   lib/vellaro/libvellaro-app.so           the library every window engine runs (private)
#   share/applications/vellaro.desktop      the desktop entry, with the overlay toggle action
#   share/icons/hicolor/{48x48,128x128,scalable}/apps/vellaro.*
#
# The fonts and the knowledge files are compiled into the library as resources, so nothing else
# is needed at run time.

# The same run path in the build tree, where the library lies as it will be installed: nothing
# is edited at install. (Editing needs a build-tree run path with an empty entry at its end, which
# the loader reads as the current directory.)
set_target_properties(Vellaro vellaro-cli PROPERTIES
  INSTALL_RPATH "$ORIGIN/../${VELLARO_PRIVATE_LIBDIR}" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS Vellaro vellaro-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vellaro_shared LIBRARY DESTINATION ${VELLARO_PRIVATE_LIBDIR} NAMELINK_SKIP)

set(desktop ${PROJECT_SOURCE_DIR}/assets/desktop)
install(FILES ${desktop}/vellaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128)
  install(FILES ${desktop}/vellaro-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vellaro.png)
endforeach()
install(FILES ${desktop}/vellaro.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellaro)
set(CPACK_PACKAGE_VENDOR "Vellaro")
set(CPACK_PACKAGE_CONTACT "Vellaro developers <developers@vellaro.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop prompt co-pilot for coding agents")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vellaro)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The runtime packages come from the libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src/${VELLARO_PRIVATE_LIBDIR})
# QtKeychain reaches the Secret Service through libsecret, which it loads at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libsecret-1-0")
include(CPack)
