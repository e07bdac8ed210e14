; The installer of kovix for Windows, made with NSIS (makensis). The build passes the version,
; the program, its icon and the installer's name:
;
;   makensis -DVERSION=1.0.0.1 -DPROGRAM=kovix.exe -DRENUMBER=kovix-renumber.exe
;            -DMANUAL=kovix-renumber.txt -DICON=kovix.ico -DOUTFILE=setup.exe kovix.nsi
;
; It installs kovix.exe, kovix-renumber.exe and its manual for every user of the machine in
; Program Files, with a Start menu entry, a "Send to" entry for the installing user, an
; uninstaller and the entry of "Programs and Features" (with the size it takes). On request (a
; choice of its components page, off unless chosen; /PATH when silent) it adds the folder to the
; system's PATH, so that kovix-renumber runs in any console; the uninstaller takes it out again.
; Its pages are in Japanese or English, by the system's language of display. /S installs without
; asking, into /D=<folder> when that is given (last on the command line).

; A 64-bit installer for the 64-bit program: it runs where the program runs, and its folder
; ($PROGRAMFILES64) and registry entries are the 64-bit ones.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "WinMessages.nsh"
!include "WordFunc.nsh"

!define PRODUCT "kovix"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The system's PATH, for every user.
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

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

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the language of a system that has neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString NAME_PROGRAM ${LANG_ENGLISH} "kovix and kovix-renumber"
LangString NAME_PROGRAM ${LANG_JAPANESE} "kovix と kovix-renumber"
LangString DESC_PROGRAM ${LANG_ENGLISH} "The program, the command-line program and its manual."
LangString DESC_PROGRAM ${LANG_JAPANESE} "プログラム、コマンドライン プログラムとその説明書。"
LangString NAME_PATH ${LANG_ENGLISH} "Add kovix-renumber to PATH"
LangString NAME_PATH ${LANG_JAPANESE} "kovix-renumber を PATH に追加"
LangString DESC_PATH ${LANG_ENGLISH} "Adds the program folder to the system's PATH, so that kovix-renumber runs in any console window that opens after the installation."
LangString DESC_PATH ${LANG_JAPANESE} "プログラムのフォルダーをシステムの PATH に追加します。インストール後に開いたコンソールで kovix-renumber を実行できます。"
LangString PATH_TOO_LONG ${LANG_ENGLISH} "The system's PATH is too long for this installer to change it safely, so it was left as it is. To run kovix-renumber in any console, add this folder to PATH yourself:$\r$\n$INSTDIR"
LangString PATH_TOO_LONG ${LANG_JAPANESE} "システムの PATH が長すぎるため、このインストーラーでは安全に変更できません。PATH は変更していません。どのコンソールでも kovix-renumber を実行するには、次のフォルダーを PATH に追加してください:$\r$\n$INSTDIR"


Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "$(NAME_PROGRAM)" SectionProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "/oname=kovix.exe" "${PROGRAM}"
    File "/oname=kovix-renumber.exe" "${RENUMBER}"
    File "/oname=kovix-renumber.txt" "${MANUAL}"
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

; NSIS holds a string of at most NSIS_MAX_STRLEN characters, and reads a longer value as an
; error with an empty string: written back, it would lose every folder of PATH. A PATH that
; cannot be read, or would be too long with the folder added, is left alone.
Section /o "$(NAME_PATH)" SectionPath
    ClearErrors
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
    StrLen $1 $0
    StrLen $2 "$INSTDIR"
    IntOp $1 $1 + $2
    IntOp $2 ${NSIS_MAX_STRLEN} - 2
    ${If} ${Errors}
    ${OrIf} $0 == ""
    ${OrIf} $1 >= $2
        MessageBox MB_ICONEXCLAMATION|MB_OK "$(PATH_TOO_LONG)" /SD IDOK
        Return
    ${EndIf}
    ${WordAdd} "$0" ";" "+$INSTDIR" $1
    ${If} $1 != $0
        WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $1
        ; The uninstaller takes out only what the installer put in.
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AddedToPath" 1
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} "$(DESC_PROGRAM)"
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionPath} "$(DESC_PATH)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; After the sections, whose numbers it uses.
Function .onInit
    SetRegView 64
    SetShellVarContext all
    ; /PATH chooses the PATH option for a silent installation.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/PATH" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${SectionPath} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "AddedToPath"
    ${If} $0 == 1
        ClearErrors
        ReadRegStr $1 HKLM "${ENVIRONMENT_KEY}" "Path"
        ; A value too long to read is an error with an empty string: it stays.
        ${IfNot} ${Errors}
        ${AndIf} $1 != ""
            ${un.WordAdd} "$1" ";" "-$INSTDIR" $2
            ${If} $2 != $1
                WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $2
                SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Delete "$SMPROGRAMS\${PRODUCT}\kovix.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Uninstall kovix.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    Delete "$SENDTO\kovix.lnk"
    Delete "$INSTDIR\kovix.exe"
    Delete "$INSTDIR\kovix-renumber.exe"
    Delete "$INSTDIR\kovix-renumber.txt"
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: nothing the user put there goes with it.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
