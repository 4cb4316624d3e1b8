# Installation in the usual layout, and a Debian package built by CPack.

# The menu entry starts the program in the documentation folder, where the About dialog finds
# readme.txt and changelog.txt. The folder depends on the prefix, which CPack changes at
# install time, so the entries are written when installing. The copies in the build folder
# are for validating them.
set(ZELK_DOC_PATH ${CMAKE_INSTALL_FULL_DOCDIR})
foreach(entry zelk zelk-autostart)
    configure_file(res/desktop/${entry}.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/${entry}.desktop
        @ONLY)
endforeach()
install(CODE "
    set(ZELK_DOC_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")
    set(dest \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/res/desktop/zelk.desktop.in
        \"\${dest}/${CMAKE_INSTALL_DATADIR}/applications/zelk.desktop\" @ONLY)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/res/desktop/zelk-autostart.desktop.in
        \"\${dest}/${CMAKE_INSTALL_DOCDIR}/examples/zelk-autostart.desktop\" @ONLY)
    message(STATUS \"Installing: \${dest}/${CMAKE_INSTALL_DATADIR}/applications/zelk.desktop\")
")

install(TARGETS zelk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zelk_core zelk_gui_module LIBRARY DESTINATION ${ZELK_PRIVATE_LIBDIR})
foreach(size 16 32 64 128 256)
    install(FILES res/icons/zelk-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zelk.png)
endforeach()
install(FILES res/zelk.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES readme.txt changelog.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES doc/zelk.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zelk developers <zelk@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop wallpaper changer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "small desktop wallpaper changer\n Zelk lists the JPEG and BMP pictures of a folder and makes one of them the\n desktop wallpaper: at random, the next or the previous one, on a timer, once at\n start or for one picked file. It sets the picture with the running desktop's own\n mechanism, or on the X root window.")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # library dependencies computed from the binary
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
