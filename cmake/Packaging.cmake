# Install rules and Debian packages (CPack): `ludo` (the game in /usr/games,
# its desktop entry, icon and manual page) and `ludo-server` (the server and
# the load generator with their manual pages, its systemd unit running as the
# ludo-server user, settings in /etc/ludo-server, data in /var/lib/ludo-server).
# Each package carries its copyright file and Debian changelog.
# scripts/package builds both into build/packages/.
# Stage an install with `DESTDIR=/tmp/root cmake --install build`: the
# settings go to the absolute /etc (for the /usr prefix the packages use).
include(GNUInstallDirs)

set(LUDO_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(LUDO_DEBIAN_REVISION 1)

# Manual pages made from each program's own --help and --version (help2man),
# compressed as Debian keeps them.
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)
set(LUDO_MAN ${CMAKE_BINARY_DIR}/man)
function(ludo_man_page target section summary component)
  if(NOT HELP2MAN)
    message(STATUS "help2man not found: no manual page for ${target} (scripts/setup installs it)")
    return()
  endif()
  set(page ${LUDO_MAN}/${target}.${section}.gz)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUDO_MAN}
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=${section} --name=${summary}
            --output=${LUDO_MAN}/${target}.${section} $<TARGET_FILE:${target}>
    COMMAND ${GZIP} -9nf ${LUDO_MAN}/${target}.${section}
    DEPENDS ${target}
    COMMENT "Manual page ${target}(${section})")
  add_custom_target(${target}_man_page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()
ludo_man_page(ludo 6 "the Ludo board game" client)
ludo_man_page(ludo-server 1 "game server for Ludo: rooms, presence, accounts and the game API" server)
ludo_man_page(ludo-loadgen 1 "load generator for the rooms of ludo-server" server)

# The Debian changelog, compressed reproducibly, and the copyright file, in each package's documentation folder.
set(LUDO_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${LUDO_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${GZIP} -9nc ${LUDO_PACKAGING}/debian/changelog > ${LUDO_CHANGELOG}
  DEPENDS ${LUDO_PACKAGING}/debian/changelog)
add_custom_target(ludo_debian_changelog ALL DEPENDS ${LUDO_CHANGELOG})
foreach(pair "ludo;client" "ludo-server;server")
  list(GET pair 0 package)
  list(GET pair 1 component)
  install(FILES ${LUDO_PACKAGING}/debian/copyright ${LUDO_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component})
  # The packages are not uploaded to Debian, so their first changelog entry closes no bug there.
  install(FILES ${LUDO_PACKAGING}/debian/${package}.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME ${package} COMPONENT ${component})
endforeach()

install(TARGETS ludo RUNTIME DESTINATION games COMPONENT client)
install(FILES ${LUDO_PACKAGING}/ludo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(FILES ${LUDO_PACKAGING}/ludo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT client)

install(TARGETS ludo-server ludo-loadgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${LUDO_PACKAGING}/ludo-server.service DESTINATION lib/systemd/system COMPONENT server)
install(FILES ${LUDO_PACKAGING}/ludo-server.conf ${LUDO_PACKAGING}/ludo-server.toml
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/ludo-server COMPONENT server)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Ludo")
set(CPACK_PACKAGE_CONTACT "Ludo developers <dev@ludo.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LUDO_DEBIAN_REVISION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME ludo)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION games)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "board game for up to four players\nRace your four pawns home against the computer, with friends on one\ndevice, or online through a ludo-server.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME ludo-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS adduser)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "game server for Ludo\nRealtime rooms, presence, accounts and the game API over HTTP(S) and\nWebSocket, storing coins in SQLite or PostgreSQL. Runs as a systemd\nservice under its own user; ludo-loadgen measures what it carries.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${LUDO_PACKAGING}/debian/postinst ${LUDO_PACKAGING}/debian/prerm ${LUDO_PACKAGING}/debian/postrm
    ${LUDO_PACKAGING}/debian/conffiles)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
