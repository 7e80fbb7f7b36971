# The Debian package: cpack -G DEB in the build folder (tools/dev/package.sh).
# Its run-time dependencies come from the installed binaries (shlibdeps);
# the platform plugins are loaded by Qt at run time, so no binary names them.
set(CPACK_PACKAGE_NAME skyrell-viewer)
set(CPACK_PACKAGE_VENDOR "Skyrell")
set(CPACK_PACKAGE_CONTACT "Skyrell <aip@skyrell.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of the Skyrell Electronic AIP disc")
set(CPACK_PACKAGE_DESCRIPTION
    "Skyrell CD Viewer shows an electronic Aeronautical Information Publication
delivered on a disc: its document sets (AIP, amendments, supplements,
circulars and NOTAM lists), each set's catalogue as a tree, searches of
titles, keywords and the documents' text, and the documents in an embedded
PDF view. It finds a mounted disc by itself or opens one from any folder.
.
The package also holds skyrell-disc, the publishers' tool that checks,
prints and builds discs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://aip.skyrell.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
