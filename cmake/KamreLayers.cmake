# One library per folder of src/. A folder's headers are reached as "<folder>/<file>.h", and
# only by the targets that link its library: each library's include root is a folder of the
# build tree holding a single link, named after the source folder, to that folder. A target
# that includes a header of a folder it does not link does not compile.
#
# Where the file system cannot make links (Windows without the privilege), every library falls
# back to src/ as its include root; the include-rule test still holds the layering there.

set(KAMRE_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# kamre_include_root(<target> <folder> <INTERFACE|PUBLIC|PRIVATE>)
function(kamre_include_root target folder scope)
  set(root ${KAMRE_INCLUDE_ROOTS}/${folder})
  set(link ${root}/${folder})
  if(NOT IS_SYMLINK ${link})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${link} RESULT result SYMBOLIC)
    if(NOT result EQUAL 0)
      message(WARNING "No include root for ${folder} (${result}); using src/ for every folder")
      set(root ${PROJECT_SOURCE_DIR}/src)
    endif()
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# kamre_library(<folder> [INTERFACE] [SOURCES ...] [LINKS ...])
# Creates kamre_<folder> from the folder's sources; LINKS are the libraries it uses, both the
# project's folders (kamre_<folder>) and Qt's. Everything is linked PUBLIC (INTERFACE for a
# header-only folder): a folder's headers show its dependencies' headers.
function(kamre_library folder)
  cmake_parse_arguments(L "INTERFACE" "" "SOURCES;LINKS" ${ARGN})
  set(target kamre_${folder})
  if(L_INTERFACE)
    add_library(${target} INTERFACE ${L_SOURCES})
    kamre_include_root(${target} ${folder} INTERFACE)
    target_link_libraries(${target} INTERFACE ${L_LINKS})
  else()
    add_library(${target} STATIC ${L_SOURCES})
    kamre_include_root(${target} ${folder} PUBLIC)
    target_link_libraries(${target} PUBLIC ${L_LINKS})
  endif()
endfunction()
