# The program's resources: the logo sizes built into the executable as a generated header, and
# the two text files the About dialog reads from the working directory.
# Included by the top CMakeLists.txt after zelk_gui is defined.

set(ZELK_ICON_SIZES 16 32 64 128 256)
set(ZELK_ICON_FILES)
foreach(size IN LISTS ZELK_ICON_SIZES)
    list(APPEND ZELK_ICON_FILES ${CMAKE_CURRENT_SOURCE_DIR}/res/icons/zelk-${size}.png)
endforeach()

set(ZELK_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(ZELK_ICONS_HEADER ${ZELK_GENERATED_DIR}/zelk_icons.h)
file(MAKE_DIRECTORY ${ZELK_GENERATED_DIR})
# A plain ";" would split the list into separate command arguments.
list(JOIN ZELK_ICON_FILES "$<SEMICOLON>" ZELK_ICON_LIST)
add_custom_command(OUTPUT ${ZELK_ICONS_HEADER}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ZELK_ICONS_HEADER} -DINPUTS=${ZELK_ICON_LIST}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${ZELK_ICON_FILES} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    COMMENT "Embedding the program icons in zelk_icons.h"
    VERBATIM)
target_sources(zelk_gui PRIVATE ${ZELK_ICONS_HEADER})

# The About dialog reads readme.txt and changelog.txt from the current working directory, so
# put them next to the program (started from the build folder) and into the folder the tests
# run in. configure_file copies again whenever a file changes.
foreach(text_file readme.txt changelog.txt)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${text_file}
        ${CMAKE_CURRENT_BINARY_DIR}/${text_file} COPYONLY)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${text_file}
        ${CMAKE_CURRENT_BINARY_DIR}/tests/${text_file} COPYONLY)
endforeach()
