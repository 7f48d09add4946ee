#!/usr/bin/env bash
# Rebuilds the clean redaction corpus: real source files of the kinds a project snapshot reads,
# from public packages. Two sources, both reachable on a Debian machine:
#   1. the npm that Debian installs (/usr/lib/node_modules/npm and its bundled dependencies);
#   2. `npm pack` of a few popular packages (zod, bootstrap, axios, express) for TypeScript,
#      SCSS, CSS and Markdown.
# Usage: bench/redaction/build-clean-corpus.sh OUT_DIR [MAX_FILES]
# The corpus is not committed; the benchmark reads it from OUT_DIR.
set -euo pipefail
out=${1:?usage: build-clean-corpus.sh OUT_DIR [MAX_FILES]}
max=${2:-600}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

kinds='.*\.(js|jsx|ts|tsx|vue|svelte|css|scss|html|json|md|yaml|yml|dart|swift|kt)$'
sources=()
[ -d /usr/lib/node_modules/npm ] && sources+=(/usr/lib/node_modules/npm)
(cd "$tmp" && npm pack --silent zod bootstrap axios express >/dev/null 2>&1 &&
  for t in ./*.tgz; do d="${t%.tgz}"; mkdir -p "$d"; tar xzf "$t" -C "$d"; done) || true
sources+=("$tmp")

# Files of at most 100 KB (the snapshot's per-file limit), spread over the sources, in a fixed
# order so the corpus is the same on every run.
find "${sources[@]}" -type f -size -100k -regextype posix-extended -regex "$kinds" \
  ! -name 'package-lock.json' | LC_ALL=C sort |
  awk -v max="$max" 'BEGIN { srand(12) } { line[NR] = $0 }
    END { step = NR / max; if (step < 1) step = 1
          for (i = 1; i <= NR && n < max; i += step) { print line[int(i)]; n++ } }' |
  while read -r f; do
    name=$(echo "$f" | sed -e "s|^$tmp/||" -e 's|^/usr/lib/node_modules/||' -e 's|/|__|g')
    cp "$f" "$out/$name"
  done
echo "$(ls "$out" | wc -l) files in $out"
