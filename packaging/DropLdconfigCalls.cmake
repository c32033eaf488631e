# Run by cpack once the package is built. CPack gives a package maintainer scripts that call
# ldconfig whenever it holds a library one folder below /usr/lib, meaning the multiarch folder;
# the editor's library sits in its own folder there, which the linker's cache never reads. The
# scripts would do nothing but leave the package half installed ("rc") after apt remove, and
# lintian warns that explicit ldconfig calls are obsolete, so the package is packed again without
# them.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/unpacked)
    file(REMOVE_RECURSE ${tree})
    file(MAKE_DIRECTORY ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    foreach(script postinst postrm)
        if(NOT EXISTS ${tree}/DEBIAN/${script})
            continue()
        endif()
        file(STRINGS ${tree}/DEBIAN/${script} lines REGEX "[^ \t]")
        list(FILTER lines EXCLUDE REGEX
             "^(#!/bin/sh|set -e|fi|\tldconfig|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then)$")
        if(lines)
            message(FATAL_ERROR "DEBIAN/${script} does more than call ldconfig: ${lines}")
        endif()
        file(REMOVE ${tree}/DEBIAN/${script})
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
