# SPDX-License-Identifier: MIT
# The Windows packages, made on Linux by CPack from the Windows build:
#
#   cpack --config build/windows/CPackConfig.cmake -B build/windows
#     zorvane-<version>-win64.exe   an NSIS installer: per-user (no
#                                   administrator rights), under
#                                   %LOCALAPPDATA%\Programs\Zorvane, with a
#                                   Start-menu entry and an uninstaller
#     zorvane-<version>-win64.zip   the same program to run from anywhere
#
# Both carry the licence as LICENSE.txt next to zorvane.exe. (scripts/dev.sh
# windows does this.) The installer's script is CPack's own, made per-user
# here: it asks for no elevation, and its registry entries and shortcuts go
# to the current user's (SHCTX follows SetShellVarContext). The names the
# user sees are the program's Japanese name, as in the Linux menu.
set(ZORVANE_DISPLAY_NAME "Zorvane編集ツール")
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME Zorvane)
set(CPACK_PACKAGE_VENDOR "Zorvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML fragment builder for web pages and message boards")
set(CPACK_PACKAGE_FILE_NAME "zorvane-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zorvane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Zorvane)
# The Start-menu entry, in the folder Zorvane.
set(CPACK_PACKAGE_EXECUTABLES zorvane "${ZORVANE_DISPLAY_NAME}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

# The licence in the archive and the install folder, with Windows line ends
# so that every editor shows it as it is.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)

set(CPACK_NSIS_DISPLAY_NAME "${ZORVANE_DISPLAY_NAME}")
set(CPACK_NSIS_PACKAGE_NAME "${ZORVANE_DISPLAY_NAME}")
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME zorvane.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/src/win32/resources/zorvane-1.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/src/win32/resources/zorvane-1.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_URL_INFO_ABOUT "http://${ZORVANE_AUTHOR_HOST}/wodrel/")

# CPack's installer script, changed where it does not suit this program; each
# change names the text it replaces and stops the build when CPack's script
# no longer has it.
set(_zorvane_nsis_dir ${PROJECT_BINARY_DIR}/nsis)
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in _zorvane_nsis)
# Replaces the text from `first` up to and including `last` (the first of
# each after `first`).
function(zorvane_nsis_replace_span first last to)
  string(FIND "${_zorvane_nsis}" "${first}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "CPack's NSIS template has no \"${first}\" to change")
  endif()
  string(SUBSTRING "${_zorvane_nsis}" ${at} -1 rest)
  string(FIND "${rest}" "${last}" length)
  if(length EQUAL -1)
    message(FATAL_ERROR "CPack's NSIS template has no \"${last}\" after \"${first}\"")
  endif()
  string(LENGTH "${last}" last_length)
  math(EXPR end "${at} + ${length} + ${last_length}")
  string(SUBSTRING "${_zorvane_nsis}" 0 ${at} before)
  string(SUBSTRING "${_zorvane_nsis}" ${end} -1 after)
  set(_zorvane_nsis "${before}${to}${after}" PARENT_SCOPE)
endfunction()
function(zorvane_nsis_replace from to)
  string(FIND "${_zorvane_nsis}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "CPack's NSIS template has no \"${from}\" to change")
  endif()
  string(REPLACE "${from}" "${to}" replaced "${_zorvane_nsis}")
  set(_zorvane_nsis "${replaced}" PARENT_SCOPE)
endfunction()

# For the current user instead of the machine, and a 64-bit installer for the
# 64-bit program (Debian's NSIS has the stubs).
zorvane_nsis_replace("!define VERSION" "Target amd64-unicode\n  !define VERSION")
zorvane_nsis_replace("RequestExecutionLevel admin" "RequestExecutionLevel user")
zorvane_nsis_replace("SetShellVarContext all" "SetShellVarContext current")
zorvane_nsis_replace([[HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall]]
                     [[SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall]])

# A version resource on the installer too (the Explorer's properties, the
# question before it runs), in Japanese as the program's.
zorvane_nsis_replace([[  !insertmacro MUI_LANGUAGE "Welsh"
]] [[  !insertmacro MUI_LANGUAGE "Welsh"

;--------------------------------
;Version resource

  VIProductVersion "@CPACK_PACKAGE_VERSION@.0"
  VIFileVersion "@CPACK_PACKAGE_VERSION@.0"
  VIAddVersionKey /LANG=1041 "ProductName" "@CPACK_NSIS_DISPLAY_NAME@"
  VIAddVersionKey /LANG=1041 "FileDescription" "@CPACK_NSIS_DISPLAY_NAME@ セットアップ"
  VIAddVersionKey /LANG=1041 "CompanyName" "@CPACK_PACKAGE_VENDOR@"
  VIAddVersionKey /LANG=1041 "LegalCopyright" "Copyright (c) 2026 @CPACK_PACKAGE_VENDOR@"
  VIAddVersionKey /LANG=1041 "FileVersion" "@CPACK_PACKAGE_VERSION@"
  VIAddVersionKey /LANG=1041 "ProductVersion" "@CPACK_PACKAGE_VERSION@"
  VIAddVersionKey /LANG=1041 "OriginalFilename" "@CPACK_OUTPUT_FILE_NAME@"
]])

# An earlier installation: the question in Japanese, and the old version
# removed only once this one is being installed, so that cancelling the
# installer afterwards leaves the old one as it was. The old uninstaller runs
# in place (it cannot delete itself then), so it is deleted after it, with
# its folder when that is empty; an uninstaller that fails stops the install.
zorvane_nsis_replace([[  Var IS_DEFAULT_INSTALLDIR
]] [[  Var IS_DEFAULT_INSTALLDIR
  Var PREVIOUS_UNINSTALLER
]])
zorvane_nsis_replace_span([[  MessageBox MB_YESNOCANCEL|MB_ICONEXCLAMATION \]]
                          [[  MessageBox MB_OK|MB_ICONSTOP "Uninstall failed."
  Abort
]] [[  MessageBox MB_YESNOCANCEL|MB_ICONEXCLAMATION \
  "@CPACK_NSIS_PACKAGE_NAME@ はすでにインストールされています。$\n$\n新しいバージョンをインストールする前に、古いバージョンをアンインストールしますか？" \
  /SD IDYES IDYES uninst IDNO inst
  Abort

;Remember the uninstaller; it runs when the installation starts
uninst:
  StrCpy $PREVIOUS_UNINSTALLER $0
]])
zorvane_nsis_replace([[Section "-Core installation"
]] [[Function UninstallPrevious
  StrCmp $PREVIOUS_UNINSTALLER "" previous_done
  StrCpy $0 $PREVIOUS_UNINSTALLER
  ; $0 should be quoted; older versions of the installer did not quote it.
  StrCpy $2 $0 1 0
  StrCmp $2 "$\"" 0 +2
  StrCpy $0 $0 "" 1
  StrCpy $2 $0 1 -1
  StrCmp $2 "$\"" 0 +2
  StrCpy $0 $0 -1
  StrLen $2 "\@CPACK_NSIS_UNINSTALL_NAME@.exe"
  StrCpy $3 $0 -$2
  ClearErrors
  ExecWait '"$0" /S _?=$3' $1 ;in place: not copied to a temporary file
  IfErrors previous_failed
  StrCmp $1 "0" 0 previous_failed
  Delete "$0"
  RMDir "$3"
  Goto previous_done
previous_failed:
  MessageBox MB_OK|MB_ICONSTOP "古いバージョンをアンインストールできませんでした。" /SD IDOK
  Abort
previous_done:
FunctionEnd

Section "-Core installation"
  Call UninstallPrevious
]])

# The uninstall entry: NoModify and NoRepair as the DWORDs Windows reads, and
# the size of what was installed (EstimatedSize, in KiB).
zorvane_nsis_replace([[  Push "NoRepair"
  Push "1"
  Call ConditionalAddToRegistry
]] [[  WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@" "NoRepair" 1
]])
zorvane_nsis_replace([[  Push "NoModify"
  Push "1"
  Call ConditionalAddToRegistry
]] [[  WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@" "NoModify" 1
]])
zorvane_nsis_replace([[@CPACK_NSIS_EXTRA_INSTALL_COMMANDS@

SectionEnd]] [[@CPACK_NSIS_EXTRA_INSTALL_COMMANDS@

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@" "EstimatedSize" "$0"
SectionEnd]])
zorvane_nsis_replace([[  !include "MUI.nsh"
]] [[  !include "MUI.nsh"
  !include "FileFunc.nsh"
]])

# The uninstaller's Start-menu entry in Japanese too.
zorvane_nsis_replace([[  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Uninstall.lnk"]]
                     [[  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\@CPACK_NSIS_DISPLAY_NAME@のアンインストール.lnk"]])
string(REPLACE [[Delete "$SMPROGRAMS\$MUI_TEMP\Uninstall.lnk"]]
       [[Delete "$SMPROGRAMS\$MUI_TEMP\@CPACK_NSIS_DISPLAY_NAME@のアンインストール.lnk"]]
       _zorvane_nsis "${_zorvane_nsis}")

file(WRITE ${_zorvane_nsis_dir}/NSIS.template.in "${_zorvane_nsis}")
list(PREPEND CMAKE_MODULE_PATH ${_zorvane_nsis_dir})

include(CPack)
