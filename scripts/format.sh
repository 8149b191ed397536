#!/usr/bin/env bash
# Formats every C and C++ file of the repository with clang-format 14 and the repository's
# .clang-format. With --check it changes nothing: it lists the files clang-format would change
# and fails when there is one.
#   scripts/format.sh           format in place
#   scripts/format.sh --check   list and fail (the CTest code_is_formatted runs this)
set -euo pipefail
cd "$(dirname "$0")/.."

# By name: another version formats some lines differently, and the check must not depend on
# which clang-format the machine calls its default. scripts/install-deps.sh installs it.
formatter=clang-format-14

check=0
case "$#:${1:-}" in
  0:) ;;
  1:--check) check=1 ;;
  *)
    echo "usage: scripts/format.sh [--check]" >&2
    exit 2
    ;;
esac

if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "format.sh: $formatter is missing; scripts/install-deps.sh installs it" >&2
  exit 2
fi

# The repository's own files, new ones not yet added included; outside a git checkout, every
# such file but the build folders'.
files=()
if git rev-parse --show-toplevel >/dev/null 2>&1; then
  while IFS= read -r -d '' f; do
    [ -f "$f" ] && files+=("$f")
  done < <(git ls-files -z --cached --others --exclude-standard -- '*.c' '*.cpp' '*.h')
else
  while IFS= read -r -d '' f; do
    files+=("$f")
  done < <(find . \( -path './build*' -o -path './.*' \) -prune -o -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "format.sh: no C or C++ files found" >&2
  exit 2
fi

if [ "$check" -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 "$formatter" -i --style=file
  exit 0
fi

# A dry run names each line it would change as "FILE:LINE:COLUMN: warning: ...": one name per file.
report=$(printf '%s\0' "${files[@]}" | xargs -0 "$formatter" --dry-run --style=file 2>&1) || {
  printf '%s\n' "$report" >&2
  echo "format.sh: $formatter failed" >&2
  exit 2
}
changed=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: .*\[-Wclang-format-violations\]$/\1/p' | sort -u)
if [ -n "$changed" ]; then
  printf '%s\n' "$changed"
  echo "format.sh: $(printf '%s\n' "$changed" | wc -l) file(s) differ from what $formatter makes of them; run scripts/format.sh" >&2
  exit 1
fi
echo "format.sh: ${#files[@]} files formatted as $formatter makes them"
