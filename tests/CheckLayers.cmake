# Fails when a file includes a header of a layer it may not use, or when a core file includes a
# header of Qt Widgets, Qt WebEngine or Qt Print Support. Qt's include folders would let such a
# header compile, and one library holds all the cores, so neither the compiler nor the linker
# can tell.
# usage: cmake -DSOURCE_DIR=... -DWIDGETS_DIR=<QtWidgets include folder> -P CheckLayers.cmake
cmake_policy(VERSION 3.21)

# What each folder may include besides itself. The platform seams sit under everything, the
# project's settings under everything but the platform, a core under its own windows and the
# layers that name it, windows only under the application, the shared widgets under any window.
set(may_include_platform/core "")
set(may_include_platform/ui platform/core)
set(may_include_project/core platform/core)
set(may_include_sources/core platform/core project/core)
set(may_include_splash/core platform/core project/core)
set(may_include_viewer/core platform/core project/core sources/core)
set(may_include_book/core platform/core project/core sources/core)
set(may_include_widgets platform/core project/core)
set(may_include_sources/ui platform/core project/core sources/core widgets)
set(may_include_splash/ui platform/core project/core splash/core widgets)
set(may_include_viewer/ui platform/core project/core sources/core viewer/core widgets)
set(may_include_book/ui platform/core project/core sources/core book/core widgets)
set(may_include_app platform/core platform/ui project/core sources/core sources/ui splash/core
    splash/ui viewer/core viewer/ui book/core book/ui widgets)
set(layers platform/core platform/ui project/core sources/core splash/core viewer/core book/core
    book/html widgets sources/ui splash/ui viewer/ui book/ui app)

# The layer a path inside the tree belongs to: "app", "widgets", or "<part>/<core|ui>".
function(layer_of path result)
    if(path MATCHES "^(app|widgets)/")
        set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
    elseif(path MATCHES "^([a-z]+/(core|ui))/")
        set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
    else()
        set(${result} "" PARENT_SCOPE)
    endif()
endfunction()

file(GLOB widget_headers RELATIVE ${WIDGETS_DIR} ${WIDGETS_DIR}/*)
list(FILTER widget_headers EXCLUDE REGEX "^qtwidgets(version|global|-config)")
set(found "")
set(count 0)
foreach(layer ${layers})
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h
         ${SOURCE_DIR}/${layer}/*.cpp)
    list(LENGTH files n)
    math(EXPR count "${count} + ${n}")
    foreach(file ${files})
        file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1"
                   header "${line}")
            layer_of(${header} target)
            if(target AND NOT target STREQUAL layer AND NOT target IN_LIST may_include_${layer})
                list(APPEND found "${file}: ${header} (${layer} may not use ${target})")
            endif()
            if(layer MATCHES "/core$" OR layer STREQUAL "book/html")
                get_filename_component(name ${header} NAME)
                if(header MATCHES "^Qt(Widgets|WebEngine[A-Za-z]*|PrintSupport)/"
                   OR name IN_LIST widget_headers OR name MATCHES "^QWebEngine|^QPrint")
                    list(APPEND found "${file}: ${header} (a core holds no window)")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n" report)
    message(FATAL_ERROR "Includes across the layers:\n${report}")
endif()
message(STATUS "${count} files, every include within its layers")
