; The Windows setup program (tools/windows/build.sh): VERSION, STAGE (the staged
; bin and share folders), OUTFILE and UNINSTALL_FILES (the staged files as Delete
; and RMDir lines) come from the command line.
; A 64-bit setup for 64-bit programs: it installs into the 64-bit Program Files and
; registry, and a 32-bit Windows refuses to start it at all.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

!define PRODUCT "Tessaly"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaly"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "Italian"

Section "Tessaly"
    SetShellVarContext all
    SetOutPath "$INSTDIR\bin"
    File /r "${STAGE}\bin\*.*"
    SetOutPath "$INSTDIR\share\tessaly-seed"
    File /r "${STAGE}\share\tessaly-seed\*.*"
    SetOutPath "$INSTDIR\bin"

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Tessaly.lnk" "$INSTDIR\bin\tessaly.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Quillup.lnk" "$INSTDIR\bin\quillup.exe"

    WriteUninstaller "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Norvane"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\tessaly.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the setup put there and nothing else: a folder the user chose may hold
; other files, and each user's workspace in %APPDATA%\tessaly stays theirs.
Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${PRODUCT}\Tessaly.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Quillup.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
!include "${UNINSTALL_FILES}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
