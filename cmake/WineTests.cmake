# Windows test programs run under Wine, one process per program, in a prefix
# that belongs to this build folder.
set(WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(WINE_HOME "${CMAKE_BINARY_DIR}/winehome")
# The display number and process id of the build's own X server (Xvfb).
set(WINE_DISPLAY_FILE "${CMAKE_BINARY_DIR}/xvfb-display")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(WINE_ARCH win64)
  find_program(WINE_LOADER NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
  find_program(WINE_SERVER NAMES wineserver64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
else()
  set(WINE_ARCH win32)
  find_program(WINE_LOADER NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
  find_program(WINE_SERVER NAMES wineserver32 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
endif()
# Wine maps some pages at fixed addresses while a process starts. Now and then
# the kernel's address randomization has already put something there, and the
# program ends at once with exit code 1 and no output ("failed to map the shared
# user data" on Wine's err channel). Programs run for tests therefore start
# without randomization (setarch -R), which the processes they start inherit.
find_program(SETARCH setarch REQUIRED)
block()
  set(WINE_LOADER "${SETARCH} -R ${WINE_LOADER}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
                 @ONLY)
endblock()
set(WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)

add_test(NAME wine_prefix_start COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-prefix.sh ${WINE_RUN} ${WINE_SERVER} start)
add_test(NAME wine_prefix_stop COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-prefix.sh ${WINE_RUN} ${WINE_SERVER} stop)
add_test(NAME wine_desktop_start COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-desktop-keeper.sh ${WINE_RUN} start)
add_test(NAME wine_desktop_stop COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-desktop-keeper.sh ${WINE_RUN} stop)
set_tests_properties(wine_prefix_start wine_desktop_start PROPERTIES FIXTURES_SETUP wine LABELS wine)
set_tests_properties(wine_desktop_start PROPERTIES DEPENDS wine_prefix_start)
set_tests_properties(wine_prefix_stop wine_desktop_stop PROPERTIES FIXTURES_CLEANUP wine LABELS wine)
set_tests_properties(wine_prefix_stop PROPERTIES DEPENDS wine_desktop_stop)

# add_wine_test(NAME target [args...]): runs a test program under Wine.
function(add_wine_test name target)
  add_test(NAME ${name} COMMAND ${WINE_RUN} $<TARGET_FILE:${target}> ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine LABELS wine)
endfunction()
