#!/bin/sh
# SPDX-License-Identifier: MIT
# zip_runs.sh ZIP FOLDER: the Windows program as its README runs it,
# `.\moyenne.exe` in the folder that the zip unpacks to, through cmd.
set -eu
zip=$1 folder=$2
# shellcheck source=tests/common/answers.sh
. "$(dirname "$0")/../common/answers.sh"
rm -rf "$folder"
unzip -q "$zip" -d "$folder"
cd "$folder/$(basename "$zip" .zip)"
answers wine cmd /c '.\moyenne.exe'
