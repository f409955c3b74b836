# The steps of the per-user install that only install time can take: the
# menu entry names the executable where it lands, the icon cache is brought
# up to date, and what the install made is written down so that
# scripts/uninstall.sh removes exactly that. Run inside the install script,
# with QUILLBOX_INSTALL_FOLDERS, QUILLBOX_DESKTOP_VALUES (the helper that
# escapes the menu entry's values), QUILLBOX_DESKTOP_TEMPLATE and
# QUILLBOX_STAGING set.

set(QUILLBOX_ROOT "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(QUILLBOX_MANIFEST "lib/quillbox/install-manifest.txt")

# The folders of the layout that are not there yet: the install makes them.
function(quillbox_note_new_folders)
  set(new "")
  foreach(folder IN LISTS QUILLBOX_INSTALL_FOLDERS)
    if(NOT IS_DIRECTORY "${QUILLBOX_ROOT}/${folder}")
      list(APPEND new "${folder}")
    endif()
  endforeach()
  set(QUILLBOX_NEW_FOLDERS "${new}" PARENT_SCOPE)
endfunction()

# The menu entry, with the executable where it lands in its Exec and TryExec
# values, escaped by desktop_entry_values.
function(quillbox_install_menu_entry)
  set(executable "${CMAKE_INSTALL_PREFIX}/lib/quillbox/quillbox")
  execute_process(COMMAND "${QUILLBOX_DESKTOP_VALUES}" "${executable}"
                  OUTPUT_VARIABLE values RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT values MATCHES "^([^\n]*)\n([^\n]*)\n$")
    message(FATAL_ERROR "desktop_entry_values gave no Exec value for the menu entry (${result}): is it built?")
  endif()
  set(QUILLBOX_DESKTOP_EXEC "${CMAKE_MATCH_1}")
  set(QUILLBOX_DESKTOP_TRYEXEC "${CMAKE_MATCH_2}")
  configure_file("${QUILLBOX_DESKTOP_TEMPLATE}" "${QUILLBOX_STAGING}/quillbox.desktop" @ONLY)
  file(INSTALL "${QUILLBOX_STAGING}/quillbox.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# Desktops read a theme's icon-theme.cache instead of its folders when the
# cache is newer, so one that is there is rebuilt. Not for a staged install.
function(quillbox_refresh_icon_cache)
  set(hicolor "${QUILLBOX_ROOT}/share/icons/hicolor")
  find_program(QUILLBOX_ICON_CACHE_TOOL gtk-update-icon-cache)
  if(NOT "$ENV{DESTDIR}" STREQUAL "" OR NOT QUILLBOX_ICON_CACHE_TOOL)
    return()
  endif()
  if(EXISTS "${hicolor}/index.theme")
    execute_process(COMMAND "${QUILLBOX_ICON_CACHE_TOOL}" --quiet --force "${hicolor}")
  elseif(EXISTS "${hicolor}/icon-theme.cache")
    execute_process(COMMAND "${QUILLBOX_ICON_CACHE_TOOL}" --quiet --force --ignore-theme-index "${hicolor}")
  endif()
endfunction()

# Writes the manifest: "f <file>" and "d <folder>" lines relative to the
# prefix. What an earlier install into the same prefix made, and is still
# there, stays in it.
function(quillbox_write_manifest)
  set(lines "")
  if(EXISTS "${QUILLBOX_ROOT}/${QUILLBOX_MANIFEST}")
    file(STRINGS "${QUILLBOX_ROOT}/${QUILLBOX_MANIFEST}" earlier)
    foreach(line IN LISTS earlier)
      string(SUBSTRING "${line}" 2 -1 path)
      if(EXISTS "${QUILLBOX_ROOT}/${path}" OR IS_SYMLINK "${QUILLBOX_ROOT}/${path}")
        list(APPEND lines "${line}")
      endif()
    endforeach()
  endif()
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    file(RELATIVE_PATH path "${QUILLBOX_ROOT}" "${file}")
    list(APPEND lines "f ${path}")
  endforeach()
  foreach(folder IN LISTS QUILLBOX_NEW_FOLDERS)
    list(APPEND lines "d ${folder}")
  endforeach()
  list(REMOVE_DUPLICATES lines)
  list(SORT lines)
  list(JOIN lines "\n" text)
  file(WRITE "${QUILLBOX_ROOT}/${QUILLBOX_MANIFEST}" "${text}\n")
endfunction()
