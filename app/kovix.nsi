; The installer of kovix for Windows, made with NSIS (makensis). The build passes the version,
; the program, its icon and the installer's name:
;
;   makensis -DVERSION=1.0.0.1 -DPROGRAM=kovix.exe -DRENUMBER=kovix-renumber.exe
;            -DICON=kovix.ico -DOUTFILE=setup.exe kovix.nsi
;
; It installs kovix.exe and kovix-renumber.exe for every user of the machine in Program Files,
; with a Start menu entry, a "Send to" entry for the installing user, an uninstaller and the
; entry of "Programs and Features" (with the size it takes). Its pages are in Japanese or English, by the system's language of display.
; /S installs without asking, into /D=<folder> when that is given (last on the command line).

; A 64-bit installer for the 64-bit program: it runs where the program runs, and its folder
; ($PROGRAMFILES64) and registry entries are the 64-bit ones.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define PRODUCT "kovix"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "kovix developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2026 kovix developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\kovix.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the language of a system that has neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "kovix" SectionProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "/oname=kovix.exe" "${PROGRAM}"
    File "/oname=kovix-renumber.exe" "${RENUMBER}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\kovix.lnk" "$INSTDIR\kovix.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall kovix.lnk" "$INSTDIR\uninstall.exe"
    ; "Send to" hands the chosen file to kovix as its argument. The folder is the user's own
    ; (there is none for all users), whatever the shell context.
    CreateShortcut "$SENDTO\kovix.lnk" "$INSTDIR\kovix.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "kovix developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kovix.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as "Programs and Features" shows it.
    SectionGetSize ${SectionProgram} $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}\kovix.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Uninstall kovix.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    Delete "$SENDTO\kovix.lnk"
    Delete "$INSTDIR\kovix.exe"
    Delete "$INSTDIR\kovix-renumber.exe"
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: nothing the user put there goes with it.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
