# The files made from the release's sources at configure time, into the
# build directory: the manual page dated by CHANGELOG.md, the changelog as
# Debian ships it, and LICENSE as a Debian copyright file. A changed
# CHANGELOG.md, LICENSE or manual page configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/doc/korvax.1.in)

# The date of this version's heading, "## 1.40 (2026-12-25)".
file(READ ${CMAKE_SOURCE_DIR}/CHANGELOG.md changelog)
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
if(NOT changelog MATCHES "\n## ${version_pattern} \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)\n")
  message(FATAL_ERROR "CHANGELOG.md has no heading \"## ${PROJECT_VERSION} (YYYY-MM-DD)\" "
                      "for the version in project()")
endif()
set(KORVAX_RELEASE_DATE ${CMAKE_MATCH_1})
configure_file(${CMAKE_SOURCE_DIR}/doc/korvax.1.in ${CMAKE_BINARY_DIR}/korvax.1 @ONLY)

# The day of the week of a date, "Mon" to "Sun" (Sakamoto's method).
function(korvax_weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# CHANGELOG.md in the form of a Debian changelog, which a native package's
# changelog.gz must have: each release an entry, each "- " item a "  * "
# one, its lines indented to match; the text before the first release is
# left out.
set(debian "")
set(entry_end "")
set(rest "${changelog}\n")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" end)
  string(SUBSTRING "${rest}" 0 ${end} line)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${rest}" ${end} -1 rest)
  if(line MATCHES "^## ([^ ]+) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
    set(version ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_2})
    math(EXPR month "${CMAKE_MATCH_3}")
    math(EXPR day "${CMAKE_MATCH_4}")
    korvax_weekday(${year} ${month} ${day} weekday)
    math(EXPR index "${month} - 1")
    list(GET months ${index} month_name)
    string(APPEND debian "${entry_end}korvax (${version}) unstable; urgency=medium\n\n")
    set(entry_end "\n -- ${KORVAX_CONTACT}  ${weekday}, ${CMAKE_MATCH_4} ${month_name} ${year} 00:00:00 +0000\n\n")
  elseif(entry_end STREQUAL "" OR line STREQUAL "")
  elseif(line MATCHES "^- (.*)$")
    string(APPEND debian "  * ${CMAKE_MATCH_1}\n")
  else()
    string(STRIP "${line}" line)
    string(APPEND debian "    ${line}\n")
  endif()
endwhile()
string(APPEND debian "${entry_end}")
string(REGEX REPLACE "\n\n$" "\n" debian "${debian}")
file(WRITE ${CMAKE_BINARY_DIR}/changelog "${debian}")
# gzip -9n: no name or time stamp, so the file is the same from one build
# to the next.
execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/changelog RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot compress the changelog with gzip")
endif()

# LICENSE: a title, the copyright line, then the licence's paragraphs.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE is not the MIT licence with one copyright line")
endif()
set(holders "${CMAKE_MATCH_1}")
# Debian's form: every line of the text indented by one blank, "." for an
# empty one.
string(REPLACE "\n\n" "\n.\n" text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " text " ${text}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: korvax\n"
     "Upstream-Contact: ${KORVAX_CONTACT}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holders}\n"
     "License: Expat\n"
     "\n"
     "License: Expat\n"
     "${text}\n")
