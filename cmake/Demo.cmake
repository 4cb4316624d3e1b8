# `cmake --build build --target demo`: the program on a virtual screen, with a screenshot.
add_custom_target(demo
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/demo.sh $<TARGET_FILE:zelk>
    DEPENDS zelk
    USES_TERMINAL
    COMMENT "Running Zelk on a virtual screen")
