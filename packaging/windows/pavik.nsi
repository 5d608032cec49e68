; The 64-bit installer of Pavik: the two programs into Program Files, a Start-menu folder, an
; entry in the system's list of installed programs, and an uninstaller that takes all of it
; away again. In Italian, as the programs are, with NSIS's own Italian texts. Built by
; packaging/windows/CMakeLists.txt, which defines:
;   VERSION, TITLE, PUBLISHER, COPYRIGHT, OUTFILE, ICON, LICENSE (CRLF text), and the programs
;   as shipped, CONVERT (pavik-convert.exe) and WINDOW (pavik.exe).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pavik"
!define MENU_FOLDER "$SMPROGRAMS\Pavik"
!define CONSOLE_SHORTCUT "Pavik - riga di comando.lnk"

LoadLanguageFile "${NSISDIR}\Contrib\Language files\Italian.nlf"

Name "${TITLE}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Pavik"
LicenseData "${LICENSE}"
LicenseForceSelection checkbox
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_ITALIAN} "ProductName" "${TITLE}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "FileDescription" "${TITLE}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ITALIAN} "LegalCopyright" "${COPYRIGHT}"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Windows refuses to open the file of a running program for writing, whatever sharing the
; opener allows (a sharing violation, error 32): a program of the installation whose file is
; refused so is running. Checked right before the first change, in the folder the user chose.
; Interactively the user is asked to close it and try again, or to stop with nothing changed;
; silently the box answers Annulla: the run stops with nothing changed and exit status 2.
!macro PAVIK_RUNNING program
  ${If} $2 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${program}"
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\${program}", i 0x40000000, i 7, p 0, i 3, i 0, p 0) p .r0 ?e'
    Pop $1
    ${If} $0 P<> -1
      System::Call 'kernel32::CloseHandle(p r0)'
    ${ElseIf} $1 = 32
      StrCpy $2 "${program}"
    ${EndIf}
  ${EndIf}
!macroend
!macro PAVIK_STOP_WHILE_RUNNING un
Function ${un}StopWhileRunning
  Push $0
  Push $1
  Push $2
again:
  StrCpy $2 ""
  !insertmacro PAVIK_RUNNING pavik.exe
  !insertmacro PAVIK_RUNNING pavik-convert.exe
  ${If} $2 != ""
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Pavik è in esecuzione ($2).$\r$\n$\r$\nChiudilo e riprova, oppure annulla per uscire senza modificare nulla." \
      /SD IDCANCEL IDRETRY again
    SetErrorLevel 2
    Quit
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro PAVIK_STOP_WHILE_RUNNING ""
!insertmacro PAVIK_STOP_WHILE_RUNNING "un."

Section
  SetShellVarContext all
  Call StopWhileRunning
  SetOutPath "$INSTDIR"
  File "/oname=pavik-convert.exe" "${CONVERT}"
  File "/oname=pavik.exe" "${WINDOW}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Pavik.lnk" "$INSTDIR\pavik.exe"
  ; A console program has no window of its own: its entry opens a command prompt in the
  ; installation folder, with the program's help shown.
  CreateShortcut "${MENU_FOLDER}\${CONSOLE_SHORTCUT}" "$SYSDIR\cmd.exe" \
    '/k pavik-convert.exe --help' "$INSTDIR\pavik-convert.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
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
  Call un.StopWhileRunning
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
