; The Windows installer of the Keymarch adjustment tools (makensis, from
; dist/windows/CMakeLists.txt). It installs the four programs, the launcher
; the Start-menu entries run, the manual pages as text and an uninstaller,
; and names itself in Windows' list of installed programs. The learner's
; tutor folder (%LOCALAPPDATA%\Keymarch\tutor) is theirs: the uninstaller
; leaves it.
;
; Defines: VERSION, BINDIR (the built .exe files), DOCDIR (the manual pages
; as text), LAUNCHER (keymarch-open.cmd), ICON (keymarch.ico), OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Keymarch"

Name "Keymarch adjustment tools ${VERSION}"
Icon "${ICON}"
UninstallIcon "${ICON}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Keymarch"
RequestExecutionLevel admin
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${BINDIR}/adjust.exe"
  File "${BINDIR}/huepad.exe"
  File "${BINDIR}/adjpar.exe"
  File "${BINDIR}/standin.exe"
  File "${LAUNCHER}"
  SetOutPath "$INSTDIR\doc"
  File "${DOCDIR}/adjust.txt"
  File "${DOCDIR}/huepad.txt"
  File "${DOCDIR}/adjpar.txt"
  File "${DOCDIR}/keymarch-open.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Keymarch"
  CreateShortCut "$SMPROGRAMS\Keymarch\Keymarch Settings Menu.lnk" "$INSTDIR\keymarch-open.cmd" \
    "adjust" "$INSTDIR\adjust.exe" 0 SW_SHOWMINIMIZED
  CreateShortCut "$SMPROGRAMS\Keymarch\Keymarch Paintbrush Menu.lnk" "$INSTDIR\keymarch-open.cmd" \
    "huepad" "$INSTDIR\huepad.exe" 0 SW_SHOWMINIMIZED

  WriteRegStr HKLM "${KEY}" "DisplayName" "Keymarch adjustment tools"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\adjust.exe"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Keymarch\Keymarch Settings Menu.lnk"
  Delete "$SMPROGRAMS\Keymarch\Keymarch Paintbrush Menu.lnk"
  RMDir "$SMPROGRAMS\Keymarch"
  Delete "$INSTDIR\doc\adjust.txt"
  Delete "$INSTDIR\doc\huepad.txt"
  Delete "$INSTDIR\doc\adjpar.txt"
  Delete "$INSTDIR\doc\keymarch-open.txt"
  RMDir "$INSTDIR\doc"
  Delete "$INSTDIR\adjust.exe"
  Delete "$INSTDIR\huepad.exe"
  Delete "$INSTDIR\adjpar.exe"
  Delete "$INSTDIR\standin.exe"
  Delete "$INSTDIR\keymarch-open.cmd"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${KEY}"
SectionEnd
