# What `cmake --install` puts where, and the Debian package CPack builds
# from it. The programs themselves are installed in the top CMakeLists.txt.
include(GNUInstallDirs)

# Every man page under man/, in section 1.
file(GLOB tonequil_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
install(FILES ${tonequil_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The README and a ready pair of files to start from.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/demo/TONEQUIL.CFG
              ${PROJECT_SOURCE_DIR}/demo/DIALDIR.DIR
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tonequil)
# The version as the program shows it and `tonequil --version` reports it.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pager dialling directory on an 80 x 25 text console")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tonequil developers <tonequil@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "pager dialling directory on an 80 x 25 text console
 Tonequil keeps up to 13 pager contacts in a text file, shows them on one
 fixed full-screen colour text screen in the terminal, and pages one of them
 through VOXIMARK, its dialler for a Hayes-compatible modem.")
# The libraries the package depends on are worked out from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
