# The flags Debian builds its packages with, hardening on: fortified C
# library calls, the stack protector and clash protection, and a read-only
# relocation table bound at start (relro, bindnow). They are the ones
# dpkg-buildflags gives with every hardening feature on, -g -O2 included,
# so the package is built as Debian would build it; they come after the
# build type's own and so decide the optimisation. Without dpkg-buildflags
# the same are asked for by hand.
find_program(KORVAX_DPKG_BUILDFLAGS dpkg-buildflags)
if(KORVAX_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${KORVAX_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(KORVAX_HARDENING_${kind} ${flags})
  endforeach()
else()
  set(KORVAX_HARDENING_CPPFLAGS -D_FORTIFY_SOURCE=2)
  set(KORVAX_HARDENING_CXXFLAGS -g -O2 -fstack-protector-strong -fstack-clash-protection -Wformat
                                -Werror=format-security)
  set(KORVAX_HARDENING_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()
add_compile_options(${KORVAX_HARDENING_CPPFLAGS} ${KORVAX_HARDENING_CXXFLAGS})
add_link_options(${KORVAX_HARDENING_LDFLAGS})
