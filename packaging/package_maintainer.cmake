# Read by CPack when it builds the packages, so that the Maintainer field is
# the packager's, taken as Debian's own tools take it: DEBFULLNAME and
# DEBEMAIL, or DEBEMAIL alone in the form "Name <address>". Without them the
# field names the project at an address that plainly is no real one.
set(maintainer_name "$ENV{DEBFULLNAME}")
set(maintainer_address "$ENV{DEBEMAIL}")
if(maintainer_address MATCHES "^(.*[^ ]) *<([^>]+)>$")
    set(maintainer_address "${CMAKE_MATCH_2}")
    if(maintainer_name STREQUAL "")
        set(maintainer_name "${CMAKE_MATCH_1}")
    endif()
endif()

if(maintainer_name STREQUAL "" AND maintainer_address STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zorvan developers <zorvan@packaging.invalid>")
elseif(maintainer_name STREQUAL "" OR maintainer_address STREQUAL "")
    message(FATAL_ERROR "The Maintainer field needs a name and an address: set both DEBFULLNAME and DEBEMAIL "
                        "(now DEBFULLNAME=\"$ENV{DEBFULLNAME}\", DEBEMAIL=\"$ENV{DEBEMAIL}\")")
else()
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer_name} <${maintainer_address}>")
endif()
