# `make uninstall`: removes what `make install` puts under KORVAX_PREFIX
# (and $DESTDIR), and the directories of Korvax's own it leaves empty. What
# the install would put there is learnt by installing into a scratch
# directory first, so the list is always the install rules' own.
#
# usage: cmake -DKORVAX_BUILD=<build dir> -DKORVAX_PREFIX=<prefix> -P uninstall.cmake
if(NOT KORVAX_BUILD OR NOT KORVAX_PREFIX)
  message(FATAL_ERROR "usage: cmake -DKORVAX_BUILD=<build dir> -DKORVAX_PREFIX=<prefix> -P uninstall.cmake")
endif()
get_filename_component(build "${KORVAX_BUILD}" ABSOLUTE)
set(scratch "${build}/uninstall-scratch")
file(REMOVE_RECURSE "${scratch}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${scratch}
                        ${CMAKE_COMMAND} --install "${build}" --prefix "${KORVAX_PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot learn what ${build} installs")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${scratch}" "${scratch}/*")
file(REMOVE_RECURSE "${scratch}")
set(directories "")
foreach(path IN LISTS installed)
  set(target "$ENV{DESTDIR}/${path}")
  if(EXISTS "${target}" OR IS_SYMLINK "${target}")
    message(STATUS "Removing ${target}")
    file(REMOVE "${target}")
  endif()
  get_filename_component(directory "${target}" DIRECTORY)
  list(APPEND directories "${directory}")
endforeach()
# Only directories named for Korvax go, and only when empty: the others
# (bin, share/man/man1) belong to the system.
list(REMOVE_DUPLICATES directories)
foreach(directory IN LISTS directories)
  get_filename_component(name "${directory}" NAME)
  file(GLOB left "${directory}/*")
  if(name MATCHES "korvax" AND IS_DIRECTORY "${directory}" AND NOT left)
    message(STATUS "Removing ${directory}/")
    file(REMOVE_RECURSE "${directory}")
  endif()
endforeach()
