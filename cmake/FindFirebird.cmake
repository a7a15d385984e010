# Firebird client library and headers (Debian: firebird-dev, libfbclient2).
find_path(Firebird_INCLUDE_DIR firebird/Interface.h)
find_library(Firebird_LIBRARY fbclient)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Firebird DEFAULT_MSG Firebird_LIBRARY Firebird_INCLUDE_DIR)
if(Firebird_FOUND AND NOT TARGET Firebird::fbclient)
  add_library(Firebird::fbclient UNKNOWN IMPORTED)
  set_target_properties(Firebird::fbclient PROPERTIES
    IMPORTED_LOCATION "${Firebird_LIBRARY}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${Firebird_INCLUDE_DIR}")
endif()
