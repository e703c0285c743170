# Read by CPack when it builds the packages, so that the Maintainer field is
# the packager's, taken as Debian's own tools take it: the address from
# DEBEMAIL, which may also carry the name ("Name <address>"); the name from
# DEBFULLNAME, else from DEBEMAIL, else the user's full name in the password
# file. Without DEBFULLNAME and DEBEMAIL the field names the project at an
# address that plainly is no real one.
set(maintainer_name "$ENV{DEBFULLNAME}")
set(maintainer_address "$ENV{DEBEMAIL}")
if(maintainer_address MATCHES "^(.*[^ ]) *<([^>]+)>$")
    set(maintainer_address "${CMAKE_MATCH_2}")
    if(maintainer_name STREQUAL "")
        set(maintainer_name "${CMAKE_MATCH_1}")
    endif()
endif()
if(maintainer_name STREQUAL "" AND NOT maintainer_address STREQUAL "")
    # The full name is the password entry's fifth field, up to its first comma.
    execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND getent passwd "${user}" OUTPUT_VARIABLE entry OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(entry MATCHES "^[^:]*:[^:]*:[^:]*:[^:]*:([^:,]*)")
        set(maintainer_name "${CMAKE_MATCH_1}")
    endif()
endif()

if("$ENV{DEBFULLNAME}$ENV{DEBEMAIL}" STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zorvan developers <zorvan@packaging.invalid>")
elseif(maintainer_address STREQUAL "")
    message(FATAL_ERROR "The Maintainer field needs an address: set DEBEMAIL, to \"address\" or "
                        "\"Name <address>\" (now DEBFULLNAME=\"$ENV{DEBFULLNAME}\", DEBEMAIL=\"$ENV{DEBEMAIL}\")")
elseif(maintainer_name STREQUAL "")
    message(FATAL_ERROR "The Maintainer field needs a name, and the password file gives none for this user: "
                        "set DEBFULLNAME (now DEBEMAIL=\"$ENV{DEBEMAIL}\")")
else()
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer_name} <${maintainer_address}>")
endif()
