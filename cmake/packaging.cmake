# What `cmake --install` puts where, and the Debian package CPack builds
# from it. The programs themselves are installed in the top CMakeLists.txt.
include(GNUInstallDirs)

# The man pages and the changelog go out compressed, as Debian keeps them:
# gzip -n -9, so that the same text gives the same bytes.
set(tonequil_compressed_dir ${CMAKE_BINARY_DIR}/compressed)
function(tonequil_gzip source name out_var)
  set(compressed ${tonequil_compressed_dir}/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tonequil_compressed_dir}
    COMMAND sh -c "gzip -n -9 -c \"$1\" > \"$2\"" gzip ${source} ${compressed}
    DEPENDS ${source}
    VERBATIM)
  set(${out_var} ${compressed} PARENT_SCOPE)
endfunction()

# Every man page under man/, in section 1.
file(GLOB tonequil_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
set(tonequil_compressed_man_pages)
foreach(page ${tonequil_man_pages})
  get_filename_component(page_name ${page} NAME)
  tonequil_gzip(${page} ${page_name} compressed)
  list(APPEND tonequil_compressed_man_pages ${compressed})
endforeach()
tonequil_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog tonequil_compressed_changelog)
add_custom_target(tonequil_compressed_documents
                  DEPENDS ${tonequil_compressed_man_pages} ${tonequil_compressed_changelog})
# Built with the program, so that what an install copies is always there.
add_dependencies(tonequil tonequil_compressed_documents)

install(FILES ${tonequil_compressed_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The README, a ready pair of files to start from, the licence and the
# changelog.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/demo/TONEQUIL.CFG
              ${PROJECT_SOURCE_DIR}/demo/DIALDIR.DIR ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${tonequil_compressed_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A stripped install holds only what runs: the compiler's version notes
# (.comment) go with the symbols.
install(CODE "set(tonequil_objcopy \"${CMAKE_OBJCOPY}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program tonequil VOXIMARK)
      set(installed "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${program}")
      if(EXISTS "${installed}")
        execute_process(COMMAND "${tonequil_objcopy}" --remove-section=.comment "${installed}"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()
]])

# lintian's overrides, in the package alone: an install elsewhere has no
# use for them.
install(CODE "set(tonequil_overrides \"${PROJECT_SOURCE_DIR}/packaging/tonequil.lintian-overrides\")")
install(CODE [[
  if(TONEQUIL_DEBIAN_PACKAGE)
    file(INSTALL "${tonequil_overrides}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/lintian/overrides"
         RENAME tonequil)
  endif()
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tonequil)
# The version as the program shows it and `tonequil --version` reports it.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pager dialling directory on an 80 x 25 text console")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_CUSTOM_INSTALL_VARIABLES TONEQUIL_DEBIAN_PACKAGE=ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tonequil developers <tonequil@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long text, below the summary line: it must stand on its own.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tonequil keeps up to 13 pager contacts in a plain text file and shows
them on one fixed full-screen colour text screen, 80 x 25 cells, in any
terminal with cursor addressing: xterm and its family, the Linux console,
tmux, a terminal over SSH. Typing an entry's number pages that pager
through VOXIMARK, the dialler that comes with it, which calls the pager
through a Hayes-compatible modem on a serial line and leaves the callback
number as touch tones.")
# Removing the package drops its pages from man-db's index.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the package depends on are worked out from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
