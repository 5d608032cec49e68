; The 64-bit installer of Pavik: the two programs into Program Files, a Start-menu folder, an
; entry in the system's list of installed programs, and an uninstaller that takes all of it
; away again. Built by packaging/windows/CMakeLists.txt, which defines:
;   VERSION, TITLE, OUTFILE, ICON, LICENSE (CRLF text), CONVERT (pavik-convert.exe) and,
;   when the window program is built, WINDOW (pavik.exe).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pavik"
!define MENU_FOLDER "$SMPROGRAMS\Pavik"
!define CONSOLE_SHORTCUT "Pavik - riga di comando.lnk"

Name "${TITLE}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Pavik"
LicenseData "${LICENSE}"
LicenseForceSelection checkbox
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${TITLE}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${TITLE}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 the Pavik authors"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=pavik-convert.exe" "${CONVERT}"
!ifdef WINDOW
  File "/oname=pavik.exe" "${WINDOW}"
!endif
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${MENU_FOLDER}"
!ifdef WINDOW
  CreateShortcut "${MENU_FOLDER}\Pavik.lnk" "$INSTDIR\pavik.exe"
!endif
  ; A console program has no window of its own: its entry opens a command prompt in the
  ; installation folder, with the program's help shown.
  CreateShortcut "${MENU_FOLDER}\${CONSOLE_SHORTCUT}" "$SYSDIR\cmd.exe" \
    '/k pavik-convert.exe --help' "$INSTDIR\pavik-convert.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the Pavik authors"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pavik-convert.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: a folder the user has added files to stays, with them.
Section "Uninstall"
  SetShellVarContext all
  Delete "$INSTDIR\pavik-convert.exe"
  Delete "$INSTDIR\pavik.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${MENU_FOLDER}\Pavik.lnk"
  Delete "${MENU_FOLDER}\${CONSOLE_SHORTCUT}"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
