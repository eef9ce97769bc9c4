#!/usr/bin/env bash
# Compiler launcher for a precompiled header's own object: the inline code
# that the header's users then call instead of compiling it again each
# (cmake/ZorvaPch.cmake). ccache does not take a .pch as its input, so this
# caches the object beside ccache's cache, keyed by the compiler, its flags
# and the header's content: a fresh clone's build finds it as it finds the
# other objects.
#   pch-object.sh <compiler> <arguments>...
set -euo pipefail

compiler="$1"
shift
out=""
dep=""
input=""
run=()
key_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out="$2"; shift 2; continue ;;
    # The compiler writes no dependency file for this input; Ninja gets ours.
    -MF) dep="$2"; shift 2; continue ;;
    -MT | -MQ) shift 2; continue ;;
    -MD | -MMD) shift; continue ;;
    # Line tables in the object itself: a .dwo beside it would have to be
    # cached too.
    -gsplit-dwarf) shift; continue ;;
    *.pch) input="$1" ;;
    *) key_args+=("${1//$PWD/.}") ;;
  esac
  run+=("$1")
  shift
done
if [ -z "$out" ] || [ -z "$input" ]; then
  echo "pch-object.sh: no -o or no .pch input" >&2
  exit 2
fi

write_dep() {
  [ -z "$dep" ] || printf '%s: %s\n' "$out" "$input" >"$dep"
}

case "${CCACHE_DISABLE:-}" in
  "" | 0 | false) ;;
  *)
    "$compiler" "${run[@]}" -o "$out"
    write_dep
    exit 0
    ;;
esac

cache_root="${CCACHE_DIR:-}"
if [ -z "$cache_root" ]; then
  cache_root="$(ccache -k cache_dir 2>/dev/null || true)"
fi
cache_root="${cache_root:-$HOME/.cache/ccache}"
cache="$cache_root/zorva-pch-objects"
key="$({
  "$compiler" --version
  printf '%s\n' "${key_args[@]}"
  sha256sum <"$input"
} | sha256sum | cut -c1-32)"

if [ -f "$cache/$key.o" ]; then
  cp "$cache/$key.o" "$out"
else
  "$compiler" "${run[@]}" -o "$out"
  mkdir -p "$cache"
  tmp="$(mktemp "$cache/.$key.XXXXXX")"
  cp "$out" "$tmp"
  mv -f "$tmp" "$cache/$key.o"
  # One object a header and set of flags; keep the latest few.
  ls -1t "$cache"/*.o 2>/dev/null | tail -n +9 | xargs -r rm -f
fi
touch "$out"
write_dep
