# Install rules and Debian packages (CPack): `ludo` (the game, its desktop
# entry and icon) and `ludo-server` (the server, its systemd unit running as
# the ludo-server user, settings in /etc/ludo-server, data in
# /var/lib/ludo-server). scripts/package builds both into build/packages/.
# Stage an install with `DESTDIR=/tmp/root cmake --install build`: the
# settings go to the absolute /etc (for the /usr prefix the packages use).
include(GNUInstallDirs)

set(LUDO_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS ludo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
install(FILES ${LUDO_PACKAGING}/ludo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(FILES ${LUDO_PACKAGING}/ludo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT client)

install(TARGETS ludo-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${LUDO_PACKAGING}/ludo-server.service DESTINATION lib/systemd/system COMPONENT server)
install(FILES ${LUDO_PACKAGING}/ludo-server.conf DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/ludo-server
        COMPONENT server)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Ludo")
set(CPACK_PACKAGE_CONTACT "Ludo developers <dev@ludo.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME ludo)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-unifont")
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "Ludo board game\nThe game for up to four players: against the computer, with friends on one\ndevice, or online through a ludo-server.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME ludo-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS adduser)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "Ludo game server\nRealtime rooms, presence, accounts and the game API over HTTP(S) and\nWebSocket, storing coins in SQLite or PostgreSQL. Runs as a systemd service\nunder its own user.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${LUDO_PACKAGING}/debian/postinst ${LUDO_PACKAGING}/debian/prerm ${LUDO_PACKAGING}/debian/postrm
    ${LUDO_PACKAGING}/debian/conffiles)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
