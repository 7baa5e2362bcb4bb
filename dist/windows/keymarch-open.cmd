@echo off
rem keymarch-open: starts the Settings Menu (adjust) or the Paintbrush Menu
rem (huepad) on the learner's tutor folder; the Start-menu entries run it.
rem
rem The programs work in the current folder: they read adjust.par there and
rem start the next program from there by its bare name. So this goes to the
rem tutor folder first (KEYMARCH_DIR, else %LOCALAPPDATA%\Keymarch\tutor,
rem made when missing), gives the folder a settings file of the default
rem values where it has none, and copies adjust.exe and huepad.exe in where
rem the folder has no file of that name, so the two can hand over to each
rem other. The tutor's own files are left alone.
rem
rem   keymarch-open adjust|huepad [MODE NAME [CODE1 CODE2 CODE3 CODE4]]
rem
rem Exit status: 1 when the folder cannot be made or entered or its settings
rem file cannot be made, 2 for a usage error; else the program is started.
setlocal
set "program=%~1"
if /i not "%program%"=="adjust" if /i not "%program%"=="huepad" (
  echo usage: keymarch-open adjust^|huepad [MODE NAME [CODE1 CODE2 CODE3 CODE4]] 1>&2
  exit /b 2
)
set "here=%~dp0"
if defined KEYMARCH_DIR (
  set "folder=%KEYMARCH_DIR%"
  if not exist "%KEYMARCH_DIR%\" (
    echo keymarch-open: KEYMARCH_DIR names no folder: %KEYMARCH_DIR% 1>&2
    exit /b 1
  )
) else (
  set "folder=%LOCALAPPDATA%\Keymarch\tutor"
)
if not exist "%folder%\" mkdir "%folder%"
if not exist "%folder%\" (
  echo keymarch-open: can't make the folder %folder% 1>&2
  exit /b 1
)
cd /d "%folder%"
if not exist adjust.par (
  "%here%adjpar.exe" new adjust.par
  if not exist adjust.par exit /b 1
)
for %%p in (adjust huepad) do (
  if not exist %%p.exe copy /b "%here%%%p.exe" %%p.exe >nul
)
shift
if "%~1"=="" (
  start "" "%folder%\%program%.exe" M "%USERNAME%"
) else (
  start "" "%folder%\%program%.exe" %1 %2 %3 %4 %5 %6
)
