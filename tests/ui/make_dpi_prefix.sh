#!/usr/bin/env bash
# Makes a fresh Wine prefix whose screen reads DPI $2 (LogPixels), for the screenshot tests: a
# copy of the template prefix $3.
set -euo pipefail
export WINEPREFIX=$1
dpi=$2
export TANDU_PREFIX_TEMPLATE=$3
source "$(dirname "$0")/../../scripts/wine-env"
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
tandu_prefix
"$TANDU_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
# The server keeps the registry in memory: it must write it out and start anew to read the value.
wineserver -w
