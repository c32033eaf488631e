# Installs the build into a staging folder the way a package build does (DESTDIR over a /usr
# prefix) and checks that exactly the expected files arrive there, so a rule that misses a file,
# or writes past DESTDIR, shows up.
#
# Takes BUILD_DIR, STAGE_DIR and LIBDIR (the library folder below the prefix).
file(REMOVE_RECURSE ${STAGE_DIR})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE_DIR}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    RESULT_VARIABLE result
    OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    usr/bin/quillora
    usr/${LIBDIR}/quillora/libquillora_reader.so
    usr/share/applications/org.quillora.Quillora.desktop
    usr/share/doc/quillora/changelog.gz
    usr/share/doc/quillora/copyright
    usr/share/icons/hicolor/scalable/apps/org.quillora.Quillora.svg
    usr/share/man/man1/quillora.1.gz
    usr/share/metainfo/org.quillora.Quillora.metainfo.xml
    usr/share/mime/packages/org.quillora.Quillora.xml)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/org.quillora.Quillora.png)
endforeach()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${STAGE_DIR} ${STAGE_DIR}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " installed_lines "${installed}")
    string(REPLACE ";" "\n  " expected_lines "${expected}")
    message(FATAL_ERROR "Installed:\n  ${installed_lines}\nExpected:\n  ${expected_lines}")
endif()

# A staged program that is not the built one, or an empty file, would pass the names alone.
file(READ ${STAGE_DIR}/usr/bin/quillora head LIMIT 4 HEX)
if(NOT head STREQUAL "7f454c46")
    message(FATAL_ERROR "usr/bin/quillora is not an executable")
endif()
file(REMOVE_RECURSE ${STAGE_DIR})
