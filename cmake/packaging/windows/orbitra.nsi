; Orbitra's installer for Windows: per user, no administrator rights, into
; %LOCALAPPDATA%\Programs\Orbitra, with a Start-menu shortcut and an "Apps & features" entry.
; scripts/windows-package makes it with makensis, passing VERSION, STAGE (the portable folder),
; ICON, WELCOME (the welcome and finish pages' picture), LISTS (the folder of the file lists) and
; OUTFILE.
; A 64-bit installer for a 64-bit program: it runs where the program runs (Wine without its
; 32-bit part too).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "StrFunc.nsh"
${UnStrStr}

!define PRODUCT "Orbitra"
!define PUBLISHER "The Orbitra developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbitra"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Orbitra"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\orbitra.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Orbitra"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}/COPYING.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "GNU General Public License, version 3 or later"

Section "Orbitra"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  ; Every file the portable folder holds; the list of them is written by scripts/windows-package,
  ; so the uninstaller removes exactly what was installed.
  !include "${LISTS}/install-files.nsh"
  WriteUninstaller "$INSTDIR\Uninstall Orbitra.exe"

  CreateShortCut "$SMPROGRAMS\Orbitra.lnk" "$INSTDIR\orbitra.exe" "" "$INSTDIR\orbitra.ico" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orbitra.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall Orbitra.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall Orbitra.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; The login entry Orbitra itself may have made (Desktop page) goes with the program it starts;
  ; one that starts another copy stays. The player's data folder stays.
  ReadRegStr $0 HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Orbitra"
  ${UnStrStr} $1 $0 "$INSTDIR\orbitra.exe"
  StrCmp $1 "" +2
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "Orbitra"
  Delete "$SMPROGRAMS\Orbitra.lnk"
  !include "${LISTS}/uninstall-files.nsh"
  Delete "$INSTDIR\Uninstall Orbitra.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
