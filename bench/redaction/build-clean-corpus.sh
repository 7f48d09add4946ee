#!/usr/bin/env bash
# Rebuilds the clean redaction corpus: real source files of the kinds a project snapshot reads,
# from public packages, none of which holds a live secret. The sources, all on a Debian machine:
#   1. the npm that Debian installs (/usr/lib/node_modules/npm and its bundled dependencies),
#      with `npm pack` of a few popular packages (zod, bootstrap, axios, express): JavaScript,
#      TypeScript, JSON, CSS, Markdown, YAML;
#   2. C and C++ headers (/usr/include);
#   3. Python's standard library and Debian's Python packages (/usr/lib/python3*);
#   4. Perl modules (/usr/share/perl*);
#   5. shell scripts and configuration files (XML, YAML, TOML, INI, .conf) under /usr/share
#      and /etc.
# Usage: bench/redaction/build-clean-corpus.sh OUT_DIR [FILES_PER_SOURCE]
# The corpus is not committed; the benchmark reads it from OUT_DIR.
set -euo pipefail
out=${1:?usage: build-clean-corpus.sh OUT_DIR [FILES_PER_SOURCE]}
max=${2:-300}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && npm pack --silent zod bootstrap axios express >/dev/null 2>&1 &&
  for t in ./*.tgz; do d="${t%.tgz}"; mkdir -p "$d"; tar xzf "$t" -C "$d"; done) || true

# Files of at most 100 KB (the snapshot's per-file limit), spread evenly over what a source
# holds, in a fixed order so the corpus is the same on every run.
take() { # KINDS_REGEX DIR...
  local kinds=$1
  shift
  local dirs=()
  for d in "$@"; do [ -d "$d" ] && dirs+=("$d"); done
  [ ${#dirs[@]} -gt 0 ] || return 0
  find "${dirs[@]}" -type f -size -100k -regextype posix-extended -regex "$kinds" \
    ! -name 'package-lock.json' 2>/dev/null | LC_ALL=C sort |
    awk -v max="$max" '{ line[NR] = $0 }
      END { step = NR / max; if (step < 1) step = 1
            for (i = 1; i <= NR && n < max; i += step) { print line[int(i)]; n++ } }' |
    while read -r f; do
      name=$(echo "$f" | sed -e "s|^$tmp/||" -e 's|^/||' -e 's|/|__|g')
      cp "$f" "$out/$name"
    done
}
take '.*\.(js|jsx|ts|tsx|vue|svelte|css|scss|html|json|md|yaml|yml)$' \
  /usr/lib/node_modules/npm "$tmp"
take '.*\.(h|hh|hpp|hxx)$' /usr/include
take '.*\.py$' /usr/lib/python3 /usr/lib/python3.11
take '.*\.(pm|pl)$' /usr/share/perl /usr/share/perl5
take '.*\.(sh|bash|xml|yaml|yml|toml|ini|conf|cfg|properties)$' /usr/share /etc
echo "$(ls "$out" | wc -l) files in $out"
