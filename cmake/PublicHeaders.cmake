# cw_public_headers(target FOLDER folder [HEADERS a.h ...]): the target's
# public include path, a directory of its own in the build tree that holds
# only the target's folder (or, with HEADERS, only those headers of it), under
# the name includes use: FOLDER src/engine gives "engine/...", tools/player
# gives "tools/player/...". So a target sees the headers of the targets it
# links and no others, while includes stay written from src/ (or from the
# source root for tools/).
function(cw_public_headers target)
  cmake_parse_arguments(H "" "FOLDER" "HEADERS" ${ARGN})
  string(REGEX REPLACE "^src/" "" name "${H_FOLDER}")
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(source ${PROJECT_SOURCE_DIR}/${H_FOLDER})
  if(H_HEADERS)
    file(MAKE_DIRECTORY ${root}/${name})
    foreach(header IN LISTS H_HEADERS)
      cw_link_into_include(${source}/${header} ${root}/${name}/${header})
    endforeach()
  else()
    get_filename_component(parent ${root}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    cw_link_into_include(${source} ${root}/${name})
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

function(cw_link_into_include source link)
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(current STREQUAL source)
      return()
    endif()
    file(REMOVE ${link})
  endif()
  file(CREATE_LINK ${source} ${link} SYMBOLIC)
endfunction()
