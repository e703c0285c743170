; The Windows installer: both programs, the README and the licence under
; the user's own programs folder, a Start menu entry and an uninstaller
; with its entry in the Apps list, all for the user who runs it, with no
; administrator rights. makensis is given, with -D:
;   VERSION    the project's version
;   STAGE      the folder of the staged files (make_package.sh)
;   ICON       the application's icon
;   OUTFILE    the installer to write
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
; The files take the time they are installed, not the build's.
SetDateSave off

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvan"
; The Start menu entry starts the calculator.
!define START_PROGRAM "zorvan.exe"

Name "Zorvan ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Zorvan"
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Zorvan"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Zorvan ${VERSION} installer"
VIAddVersionKey /LANG=1033 "LegalCopyright" "MIT licence"
VIAddVersionKey /LANG=1033 "CompanyName" "Zorvan developers"

Section
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${STAGE}/zorvan.exe"
    File "${STAGE}/zorvan-cli.exe"
    File "${STAGE}/README.txt"
    File "${STAGE}/LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Zorvan.lnk" "$INSTDIR\${START_PROGRAM}"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zorvan"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Zorvan developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${START_PROGRAM}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; What the installer put there and nothing else: a folder that holds
; files of the user's own stays.
Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Zorvan.lnk"
    Delete "$INSTDIR\zorvan.exe"
    Delete "$INSTDIR\zorvan-cli.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
