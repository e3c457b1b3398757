# Install layout and the Debian package. Included from the top-level CMakeLists.txt.
#   cmake --install build/release --prefix P
# puts the game in P/bin, its assets in P/share/quillmarch (found from the binary's own
# prefix), the menu entry, icons, AppStream metainfo and the manual page under P/share.
include(GNUInstallDirs)

install(TARGETS quillmarch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmarch)

set(QM_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${QM_PACKAGING}/quillmarch.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QM_PACKAGING}/io.github.quillmarch.Quillmarch.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${QM_PACKAGING}/icons/quillmarch-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME quillmarch.png)
endforeach()
install(FILES ${QM_PACKAGING}/icons/quillmarch.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page is written from the built game's own option table, so it never drifts;
# it is made whenever the game is linked, so `./play` leaves it ready for installing.
set(QM_MAN_PAGE ${CMAKE_BINARY_DIR}/quillmarch.6)
add_custom_command(TARGET quillmarch POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:quillmarch> -DVERSION=${PROJECT_VERSION} -DOUT=${QM_MAN_PAGE}
          -P ${QM_PACKAGING}/make-man-page.cmake
  COMMENT "Writing the manual page quillmarch.6"
  VERBATIM)
install(FILES ${QM_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# ---- CPack: a .deb whose Depends are worked out from the libraries the binary links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmarch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quillmarch developers <quillmarch@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D party game of obstacle races and survival rounds against bots")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "3D party game of obstacle races and survival rounds against bots
 Steer a small bean-shaped character through short rounds against computer-controlled
 bots: an obstacle race, a last-jumper arena, hexagon floors that fall away, an ice
 course under fruit-bomb fire, an avoid course and gold-rush arenas.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked: the font, and the GL drivers SDL opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, libgl1, libegl1, libgl1-mesa-dri")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
