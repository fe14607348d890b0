# Checks every quoted include of the program's sources against the order of
# wings and game folders (docs/engine.md): a file of one part may include a
# header of another only where a row of the order allows that edge, and the
# rows themselves must hold no cycle.
#
# Arguments: SOURCE_DIR; EDGES, the allowed edges as "from>to" joined by
# commas; PARTS_ROOTS, the top-level folders whose sources are checked, joined
# by commas (engine/ is split into its wings). With PROBE_PART, PROBE_INCLUDE
# and WORK it reads instead a one-line file of that part holding that include
# (written under WORK), and EXPECT (ACCEPTED or REFUSED) says what must come
# of it: the probes show that the check refuses what it should.
cmake_minimum_required(VERSION 3.25)

# The part a path inside the source root belongs to: engine/<wing>, or its
# first folder. Empty for a path of no folder (a header beside its includer).
function(ft_part_of path out)
  string(REPLACE "/" ";" pieces "${path}")
  list(LENGTH pieces count)
  if(count LESS 2)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  list(GET pieces 0 first)
  if(first STREQUAL "engine" AND count GREATER 2)
    list(GET pieces 1 wing)
    set(${out} "engine/${wing}" PARENT_SCOPE)
  else()
    set(${out} "${first}" PARENT_SCOPE)
  endif()
endfunction()

string(REPLACE "," ";" edges "${EDGES}")
string(REPLACE "," ";" roots "${PARTS_ROOTS}")

# The rows hold no cycle: parts that use nothing unresolved are taken away
# until none are left; whatever stays sits on a cycle.
set(left "")
foreach(edge IN LISTS edges)
  string(REPLACE ">" ";" ends "${edge}")
  list(APPEND left ${ends})
endforeach()
list(REMOVE_DUPLICATES left)
set(remaining "${edges}")
while(left)
  set(removable "")
  foreach(part IN LISTS left)
    set(uses_left FALSE)
    foreach(edge IN LISTS remaining)
      string(REPLACE ">" ";" ends "${edge}")
      list(GET ends 0 from)
      list(GET ends 1 to)
      if(from STREQUAL part AND to IN_LIST left)
        set(uses_left TRUE)
        break()
      endif()
    endforeach()
    if(NOT uses_left)
      list(APPEND removable ${part})
    endif()
  endforeach()
  if(NOT removable)
    string(REPLACE ";" ", " cycle "${left}")
    message(FATAL_ERROR "the order's rows hold a cycle among: ${cycle}")
  endif()
  list(REMOVE_ITEM left ${removable})
endwhile()


set(refusals "")
function(ft_check_file path part)
  file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    ft_part_of("${header}" used)
    if(used STREQUAL "" OR used STREQUAL part)
      continue()
    endif()
    if(NOT "${part}>${used}" IN_LIST edges)
      set(refusals "${refusals}\n  ${shown} includes ${header}: ${part} may not use ${used}"
          PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

if(DEFINED PROBE_PART)
  set(probe_file ${WORK}/probe.cpp)
  file(WRITE ${probe_file} "#include ${PROBE_INCLUDE}\n")
  set(shown "a file of ${PROBE_PART}")
  ft_check_file(${probe_file} ${PROBE_PART})
  if(EXPECT STREQUAL "REFUSED" AND NOT refusals)
    message(FATAL_ERROR "expected ${PROBE_PART} including ${PROBE_INCLUDE} to be refused")
  elseif(EXPECT STREQUAL "ACCEPTED" AND refusals)
    message(FATAL_ERROR "expected ${PROBE_PART} including ${PROBE_INCLUDE} to be accepted:${refusals}")
  endif()
  message(STATUS "as expected:${refusals}")
  return()
endif()

foreach(root IN LISTS roots)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${root}/*.h ${SOURCE_DIR}/${root}/*.cpp)
  foreach(file IN LISTS files)
    ft_part_of("${file}" part)
    set(shown ${file})
    ft_check_file(${SOURCE_DIR}/${file} ${part})
  endforeach()
endforeach()
if(refusals)
  message(FATAL_ERROR "includes against the order of wings and game folders (docs/engine.md; "
                      "a row of tests/layers/CMakeLists.txt allows an edge):${refusals}")
endif()
