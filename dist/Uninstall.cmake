# [DESTDIR=...] cmake -DMANIFEST=<install_manifest.txt> -P Uninstall.cmake: removes every file
# an install wrote, then the data folders it left empty. Other folders (bin/,
# the icon theme) are shared with other programs and stay.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} does not exist: nothing was installed from this build (make install writes it)")
endif()
file(STRINGS "${MANIFEST}" _installed)
set(_roots)
foreach(_path IN LISTS _installed)
  # The manifest leaves out DESTDIR; an uninstall from a staging folder gives it again.
  set(_file "$ENV{DESTDIR}${_path}")
  if(EXISTS "${_file}" OR IS_SYMLINK "${_file}")
    message(STATUS "Removing ${_file}")
    file(REMOVE "${_file}")
  endif()
  if(_file MATCHES "^(.*/share/tessarin)/")
    list(APPEND _roots "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _roots)
foreach(_root IN LISTS _roots)
  if(IS_DIRECTORY "${_root}")
    file(GLOB_RECURSE _entries LIST_DIRECTORIES true "${_root}/*")
    # Deepest first, so a folder is empty by the time its turn comes.
    list(SORT _entries ORDER DESCENDING)
    foreach(_dir IN LISTS _entries _root)
      if(IS_DIRECTORY "${_dir}" AND NOT IS_SYMLINK "${_dir}")
        # rmdir leaves a folder something else put files in.
        execute_process(COMMAND rmdir "${_dir}" ERROR_QUIET)
      endif()
    endforeach()
  endif()
endforeach()
