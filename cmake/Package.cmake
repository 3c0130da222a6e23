# The Debian package of the installed suite: `cpack -G DEB` in a build folder
# (build it as Release first). The libraries the programs link come from
# dpkg-shlibdeps; the rest is what they load at run time: the Qt platform and
# SQLite plugins, the Chinese font, xdg-open for documents.
set(CPACK_PACKAGE_NAME "fieldtest-suite")
set(CPACK_PACKAGE_VENDOR "Field test suite")
set(CPACK_PACKAGE_VERSION "1.0.0")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Field test programs for 10 kV distribution equipment")
set(CPACK_PACKAGE_DESCRIPTION "Programs that drive field-test instruments for 10 kV distribution equipment over a serial line or USB: the circuit-breaker analyzer Brevik, the transformer tester Varnex, the DC-resistance tester Quorvex, the DC high-voltage program Plorn and the turns-ratio tester Ratoxa, with the launcher Lantora and the USB pipe library libTorvaUSB.so.")
set(CPACK_PACKAGE_CONTACT "Field test suite maintainers <fieldtest@localhost>")
# Installed under /usr through DESTDIR, so that the desktop entries name the
# programs by the path they will have.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, qt6-translations-l10n, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-arphic-uming, fonts-arphic-ukai")
set(CPACK_GENERATOR "DEB")
include(CPack)
