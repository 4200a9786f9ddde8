#!/usr/bin/env bash
# Makes a fresh Wine prefix whose screen reads DPI $2 (LogPixels), for the screenshot tests.
set -euo pipefail
prefix=$1 dpi=$2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=" WINEARCH=win64
wineserver -k 2>/dev/null || true
rm -rf "$prefix"
wineboot -i >/dev/null 2>&1 </dev/null
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
# The server keeps the registry in memory: it must write it out and start anew to read the value.
wineserver -w
