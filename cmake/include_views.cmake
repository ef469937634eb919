# Include views: the compiler enforces the layering. A library's headers are found only through
# its view, a folder of the build holding a single link to the library's own source folder under
# the name its includes spell ("platform/engine", "state", "content"). The view is on the
# library's include path and on the path of what links it; CMake passes it on only along PUBLIC
# links. So a file sees its own folder and those of the libraries it declares (with the folders
# their headers stand on), and an include of any other folder fails to compile, as
# `layering.includes` fails on it too. No library puts src/ or the repository root on a path.
set(SCOPELINE_INCLUDE_VIEWS ${PROJECT_BINARY_DIR}/include_views)

# The view of `folder` (as includes spell it), linking to ${base}/${folder}; `base` defaults to
# src/. Returns the view's folder in `out`.
function(scopeline_include_view_of out folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "BASE" "")
  if(NOT arg_BASE)
    set(arg_BASE ${PROJECT_SOURCE_DIR}/src)
  endif()
  string(REPLACE "/" "." key ${folder})
  set(view ${SCOPELINE_INCLUDE_VIEWS}/${key})
  set(link ${view}/${folder})
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${arg_BASE}/${folder} ${link} SYMBOLIC)
  endif()
  set(${out} ${view} PARENT_SCOPE)
endfunction()

# Puts the view of `folder` on `target`'s include path and on that of its users. Libraries that
# share a folder (the synthesiser and the player in platform/audio) share its view.
function(scopeline_include_view target folder)
  scopeline_include_view_of(view ${folder} ${ARGN})
  target_include_directories(${target} PUBLIC ${view})
endfunction()
