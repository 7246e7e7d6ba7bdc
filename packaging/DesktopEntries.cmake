# Installs the desktop entries of the program folder, run by `cmake --install`
# once the install prefix (the program folder) is known:
#   share/applications/velmora.desktop             the client in the menu
#   share/applications/velmora-pdf-import.desktop  "open with" for PDF files: vmrhelper imports the file
#   etc/xdg/autostart/velmora-vmrhelper.desktop    vmrhelper at every login
# scripts/install copies them into the system's folders.
#
# Expects VELMORA_PACKAGING_DIR (the templates) and VELMORA_ENTRY_DIR (a
# folder of the build tree for the filled-in entries).

# Exec lines quote the program path. Inside quotes the desktop entry format
# reserves a few characters (and "%" anywhere); a program folder with one of
# them is refused rather than escaped.
foreach(reserved "\"" "`" "$" "\\" "%" "\n")
  string(FIND "${CMAKE_INSTALL_PREFIX}" "${reserved}" position)
  if(NOT position EQUAL -1)
    message(FATAL_ERROR "The install prefix must not contain \" ` $ \\ % or a line break: ${CMAKE_INSTALL_PREFIX}")
  endif()
endforeach()

# The filled-in entries of each prefix get a folder of their own: installs
# into different prefixes may run at the same time (the tests do).
string(MD5 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(entry_dir "${VELMORA_ENTRY_DIR}/${prefix_key}")

set(client "\"${CMAKE_INSTALL_PREFIX}/velmora\"")
set(helper "\"${CMAKE_INSTALL_PREFIX}/vmrhelper\"")
# The program folder's drawn icon; the Debian package names the theme icon instead.
set(icon "${CMAKE_INSTALL_PREFIX}/media/velmora.svg")

# A macro, not a function: file(INSTALL) records the file in the install
# manifest of the calling scope.
macro(install_entry template destination)
  file(READ "${VELMORA_PACKAGING_DIR}/${template}.in" entry_content)
  string(CONFIGURE "${entry_content}" entry_content @ONLY)
  file(WRITE "${entry_dir}/${destination}/${template}" "${entry_content}")
  file(INSTALL "${entry_dir}/${destination}/${template}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}")
endmacro()

install_entry(velmora.desktop share/applications)
install_entry(velmora-pdf-import.desktop share/applications)
install_entry(velmora-vmrhelper.desktop etc/xdg/autostart)
