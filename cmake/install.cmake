# Installing and packaging: "cmake --install" puts viewer, makebook and their
# manuals under the prefix; "cpack -G DEB" makes a Debian package of them.
include(GNUInstallDirs)

# makebook looks for the viewer where it is installed, after the one beside it,
# and its help names the installed book-format.md when it runs from there.
set(BOOK_INSTALL_DEFINITIONS BOOK_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}"
  BOOK_INSTALL_DOCDIR="${CMAKE_INSTALL_FULL_DOCDIR}")
target_compile_definitions(makebook_cli PRIVATE ${BOOK_INSTALL_DEFINITIONS})
if(TARGET makebook_tests)
  target_compile_definitions(makebook_tests PRIVATE ${BOOK_INSTALL_DEFINITIONS})
endif()

install(TARGETS makebook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET viewer)
  install(TARGETS viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
set(BOOK_MANUALS ${CMAKE_SOURCE_DIR}/docs/viewer.1 ${CMAKE_SOURCE_DIR}/docs/makebook.1)
install(FILES ${BOOK_MANUALS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/book-format.md ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME bookviewer)
set(CPACK_PACKAGE_VENDOR "The book viewer authors")
set(CPACK_PACKAGE_CONTACT "The book viewer authors <bookviewer@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Terminal viewer for books that carry themselves, and makebook")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The files go where the programs look for each other.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# The dependencies are those of the libraries the programs link, as
# dpkg-shlibdeps finds them (libc6, libstdc++6, libtinfo6, the cmark-gfm
# libraries that makebook reads Markdown with, libxml2, whose HTML parser
# reads the HTML in Markdown, libutf8proc2, with which it takes accents off
# letters, and libicu72, which writes the other Latin letters in ASCII and
# tells a letter's script). libcups.so.2 is not linked: the viewer loads it
# the first time it prints through CUPS, so dpkg-shlibdeps does not see it.
# Without it the viewer still runs, sends text to files and prints on a
# BOOK_PRINTER device; a CUPS printer is then "not ready" on the bottom row.
# So libcups2 is recommended (libcups2t64 where the library took that name),
# not required.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2 | libcups2t64")
include(CPack)

# The manuals render without a warning.
if(BOOK_TESTS)
  foreach(manual ${BOOK_MANUALS})
    get_filename_component(name ${manual} NAME)
    add_test(NAME docs.${name}
      COMMAND sh -c "out=$(LC_ALL=C.UTF-8 groff -man -ww -Tutf8 -z \"$0\" 2>&1) && [ -z \"$out\" ] && out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l \"$0\" 2>&1 >/dev/null) && [ -z \"$out\" ] || { echo \"$out\"; exit 1; }" ${manual})
  endforeach()
endif()
