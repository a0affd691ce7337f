; The installer of the ВЕСК configurator for 64-bit Windows, made on Linux
; by scripts/build-windows.sh with Debian's makensis:
;
;   makensis -DSTAGE=<folder> -DOUTFILE=<setup.exe> -DVERSION=<a.b.c.d>
;            -DFILELIST=<uninstall list> -DICON=<program.ico> -DSIZE_KB=<n>
;            installer.nsi
;
; STAGE is the folder the Windows zip is made of (the programs, their data
; files, the examples, the licence texts); all of it goes into Program Files.
; FILELIST names every file and folder of STAGE for the uninstaller, which
; removes exactly those and the registry keys written here: files the user
; made elsewhere (projects, journals, %APPDATA%) stay.
;
; /S installs and uninstalls without questions.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Конфигуратор ВЕСК"
!define PROGRAM "vesk-configurator.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\vesk-configurator"
!define CLASSES "Software\Classes"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\vesk-configurator"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка программы ${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "Конфигуратор ВЕСК"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; A file type opened by the program: its extension, its class and what the
; Explorer shows for it.
!macro Associate EXTENSION CLASS DESCRIPTION
  WriteRegStr HKLM "${CLASSES}\.${EXTENSION}" "" "${CLASS}"
  WriteRegStr HKLM "${CLASSES}\${CLASS}" "" "${DESCRIPTION}"
  WriteRegStr HKLM "${CLASSES}\${CLASS}\DefaultIcon" "" "$INSTDIR\${PROGRAM},0"
  WriteRegStr HKLM "${CLASSES}\${CLASS}\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
!macroend

; The extension's key is removed only while it still names this program's
; class (another program may have taken the type over since).
!macro Dissociate EXTENSION CLASS
  DeleteRegKey HKLM "${CLASSES}\${CLASS}"
  ReadRegStr $0 HKLM "${CLASSES}\.${EXTENSION}" ""
  ${If} $0 == "${CLASS}"
    DeleteRegValue HKLM "${CLASSES}\.${EXTENSION}" ""
    DeleteRegKey /ifempty HKLM "${CLASSES}\.${EXTENSION}"
  ${EndIf}
!macroend

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Программа"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}"

  !insertmacro Associate "kr5" "vesk-configurator.kr5" "Проект конфигурации ВЕСК"
  !insertmacro Associate "ke5" "vesk-configurator.ke5" "Журнал событий ВЕСК"
  !insertmacro Associate "kf5" "vesk-configurator.kf5" "Журнал неисправностей ВЕСК"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  !insertmacro Dissociate "kr5" "vesk-configurator.kr5"
  !insertmacro Dissociate "ke5" "vesk-configurator.ke5"
  !insertmacro Dissociate "kf5" "vesk-configurator.kf5"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The program's folder last: when it is gone, all of the above is done.
  !include "${FILELIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
