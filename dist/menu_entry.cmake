# Writes one menu entry at install time, when the prefix is known (cmake
# --install --prefix and cpack choose it then): ENTRY_IN configured into
# ENTRY_OUT for the launcher at ${CMAKE_INSTALL_PREFIX}/BINDIR/keymarch-open.
#
# Exec splits its line at blanks and gives a meaning to quotes, $, ` and a
# few other characters, so a launcher path holding anything but letters,
# digits and / . _ + - goes in double quotes, with " ` $ \ escaped there.
# Every value's own backslashes are doubled once more, as the file's
# strings want.
set(KEYMARCH_LAUNCHER "${CMAKE_INSTALL_PREFIX}/${BINDIR}/keymarch-open")
string(REPLACE "\\" "\\\\" KEYMARCH_LAUNCHER_STRING "${KEYMARCH_LAUNCHER}")
if(KEYMARCH_LAUNCHER MATCHES "^[A-Za-z0-9/._+-]+$")
  set(KEYMARCH_LAUNCHER_EXEC "${KEYMARCH_LAUNCHER}")
else()
  set(quoted "${KEYMARCH_LAUNCHER}")
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" quoted "${quoted}")
  endforeach()
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")  # % starts a field code
  set(KEYMARCH_LAUNCHER_EXEC "\"${quoted}\"")
endif()
configure_file("${ENTRY_IN}" "${ENTRY_OUT}" @ONLY)
