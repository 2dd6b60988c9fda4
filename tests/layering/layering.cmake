# The include check's rules, read from the link graph the build already has:
# a file in src/<folder> may include the headers of its own folder and of each
# library its folder's library zv_<folder> links, directly or through another
# library's public links. A source file of a program built in src/ (main.cpp)
# may include what that program links. Outside libraries whose headers are
# checked too are named in outside_headers.

# Outside library target = the folder its headers are included from.
set(outside_headers "PkgConfig::NCURSESW=ncursesw")

# What target links, with what those link publicly, and so on.
function(zv_link_closure target out)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    get_target_property(queue ${target} INTERFACE_LINK_LIBRARIES)
  endif()
  set(seen "")
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    # An outside library's own links are not followed (nor always visible here).
    if(TARGET ${item})
      get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND queue ${more})
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The header folders a list of link targets makes available.
function(zv_header_folders targets out)
  set(folders "")
  foreach(target ${targets})
    if(target MATCHES "^zv_(.+)$")
      list(APPEND folders ${CMAKE_MATCH_1})
    endif()
    foreach(pair ${outside_headers})
      string(REPLACE "=" ";" pair ${pair})
      list(GET pair 0 library)
      list(GET pair 1 folder)
      if(target STREQUAL library)
        list(APPEND folders ${folder})
      endif()
    endforeach()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

set(src ${PROJECT_SOURCE_DIR}/src)
set(rules "# Written by tests/layering/layering.cmake.\n")
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${src} ${src}/*)
set(layers "")
foreach(folder ${entries})
  if(IS_DIRECTORY ${src}/${folder} AND TARGET zv_${folder})
    list(APPEND layers ${folder})
    zv_link_closure(zv_${folder} links)
    zv_header_folders("${links}" folders)
    string(APPEND rules "set(allowed_${folder} ${folder} ${folders})\n")
  endif()
endforeach()
set(checked ${layers})
foreach(pair ${outside_headers})
  string(REGEX REPLACE "^.*=" "" folder ${pair})
  list(APPEND checked ${folder})
endforeach()
string(APPEND rules "set(layers ${layers})\nset(checked_folders ${checked})\n")

get_directory_property(src_targets DIRECTORY ${src} BUILDSYSTEM_TARGETS)
set(program_sources "")
foreach(target ${src_targets})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    zv_link_closure(${target} links)
    zv_header_folders("${links}" folders)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${src})
      file(RELATIVE_PATH source ${src} ${source})
      string(REGEX REPLACE "/.*$" "" folder ${source})
      list(APPEND program_sources ${source})
      string(APPEND rules "set(allowed_${source} ${folder} ${folders})\n")
    endforeach()
  endif()
endforeach()
string(APPEND rules "set(program_sources ${program_sources})\n")

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/layering_rules.cmake "${rules}")
add_test(NAME Layering.EachSourceFolderIncludesOnlyTheLayersItLinks
         COMMAND ${CMAKE_COMMAND} -DRULES=${CMAKE_CURRENT_BINARY_DIR}/layering_rules.cmake -DSOURCE_DIR=${src}
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)
# The check itself, on a small tree that breaks the rules in each way it knows.
add_test(NAME Layering.TheCheckFindsEachKindOfBreach
         COMMAND ${CMAKE_COMMAND} -DRULES=${CMAKE_CURRENT_LIST_DIR}/breaches/rules.cmake
                 -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/breaches/src
                 -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/breaches/expected.txt
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)
