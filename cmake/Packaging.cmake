# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh configures a build
# for it and checks the result). The package holds what `cmake --install` lays out, below /usr.

if(NOT Qt6_FOUND)
    return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veloran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Veloran developers")
set(VELORAN_PACKAGE_MAINTAINER "The Veloran developers <veloran@example.org>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${VELORAN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "programmer for ZT515 and ZT515G handheld radios
Veloran edits the whole configuration of a ZT515 or ZT515G handheld two-way
radio: its 128 memory channels and the VFO, the optional features, the DTMF
settings and code memories, the embedded message, twenty FM broadcast
memories, the model and the frequency band. It keeps the configuration in
data files and reads and writes the radio over a serial programming cable.
The interface speaks English and Chinese.
.
The package holds the window program veloran and the command-line tool
veloran-cli, a desktop menu entry and the data file type, and a udev rule
that lets the user at the desktop use the USB serial adapters of
programming cables (CH340/CH341, PL2303, CP210x, FT232).")
# The libraries the programs link are found by dpkg-shlibdeps; the Qt platform plugins (the
# window needs one to open), the SVG icon engine of libqt6svg6 (it draws the icons), Qt's own
# translations of qt6-translations-l10n (the standard file and print dialogs in Chinese) and the
# CJK fonts of the Chinese interface are not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
# The cable rule reaches adapters plugged in before the installation. (No postrm: a package with
# one stays listed as "config-files" after `apt remove`; the rule's access ends at the next plug.)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
