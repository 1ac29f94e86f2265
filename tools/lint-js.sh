#!/usr/bin/env bash
# Lints the page's scripts, the node tools and benchmark, and the page's tests
# by .eslintrc.json (eslint:recommended) with Debian's eslint; fails on any
# finding. CI runs it after the format check.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v eslint >/dev/null || { echo "lint-js.sh: eslint is not installed" >&2; exit 69; }
# Debian's eslint finds its modules among node's; its default formatter
# needs a module Debian leaves out, so the findings come one a line.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
exec eslint --format unix --max-warnings 0 src/hosts/web/*.js tools/*.mjs bench/*.mjs tests/web/*.mjs
