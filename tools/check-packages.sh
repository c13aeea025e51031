#!/usr/bin/env bash
# Checks built Debian packages as a packager would: every program in them passes
# hardening-check (stack protector, fortified functions, read-only relocations bound
# at start, position-independent), and lintian with the default profile reports no
# error and no warning. Only meaningful for a tree built with the hardening flags
# (TESSALY_HARDENING, on in Release builds); tools/package.sh runs it on its own
# Release build.
#   tools/check-packages.sh PACKAGE.deb...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: tools/check-packages.sh PACKAGE.deb..." >&2; exit 2; }
for tool in hardening-check lintian; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed (packages devscripts, lintian)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# hardening-check knows a fortified program by the checked C library calls in it.
# quillup makes no call whose buffer size the compiler knows (its memcpy and memmove
# come from Qt's containers), so there is none to find, although it is built with
# _FORTIFY_SOURCE like the others.
declare -A nothing_to_fortify=([quillup]=1)
status=0
for package in "$@"; do
    root="$work/$(basename "$package" .deb)"
    dpkg-deb -x "$package" "$root"
    while IFS= read -r -d '' file; do
        file -b "$file" | grep -q '^ELF' || continue
        # Control-flow protection is left out: Debian 12's C start files carry no
        # CET property, so no program linked there can show one.
        options=(--nocfprotection)
        [ -z "${nothing_to_fortify[$(basename "$file")]:-}" ] || options+=(--nofortify)
        if ! report=$(hardening-check "${options[@]}" "$file" 2>&1); then
            echo "hardening-check fails on ${file#"$root"} in $(basename "$package"):" >&2
            echo "$report" >&2
            status=1
        fi
    done < <(find "$root" -type f -print0)
done

# lintian prints one line per finding; --fail-on makes errors and warnings fatal.
if ! lintian --fail-on error,warning --tag-display-limit 0 "$@" >&2; then
    echo "lintian reports errors or warnings" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "hardening-check and lintian pass on: $(for p in "$@"; do basename "$p"; done | paste -sd ' ')" >&2
exit "$status"
