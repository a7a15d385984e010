# Run by ctest: no compile definition of the build names the source or the
# build folder. Such a definition makes the object differ in every clone,
# which then misses the shared compiler cache; tests take their files as
# paths resolved when they run (lumenar_test_paths).
#   cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<folder> -DBUILD=<folder> -P definitions_hold_no_folder.cmake
file(READ "${COMMANDS}" commands)
string(REGEX MATCHALL "-D[A-Za-z_][A-Za-z0-9_]*=[^ ]*" definitions "${commands}")
list(LENGTH definitions count)
if(count EQUAL 0)
  message(FATAL_ERROR "no compile definition found in ${COMMANDS}: the check reads nothing")
endif()
set(found)
foreach(d IN LISTS definitions)
  foreach(folder IN ITEMS "${SOURCE}" "${BUILD}")
    string(FIND "${d}" "${folder}" at)
    if(NOT at EQUAL -1)
      list(APPEND found "${d}")
    endif()
  endforeach()
endforeach()
if(found)
  list(REMOVE_DUPLICATES found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "compile definitions holding a folder of this build (use lumenar_test_paths):\n  ${text}")
endif()
message(STATUS "${count} compile definitions, none naming the source or build folder")
