#!/usr/bin/env bash
# A second clean corpus, from source trees of public repositories in several languages (for
# example the parent trees that bench/projects/make-recall-trees.sh makes): every seventh file
# of the kinds below, at most 200 a tree, in a fixed order. Fetches nothing itself.
# Usage: bench/redaction/build-repo-corpus.sh OUT_DIR TREE...
#   bench/redaction/build-repo-corpus.sh /tmp/clean-repos /work/bench-data/recall/*/001/tree
set -euo pipefail
out=${1:?usage: build-repo-corpus.sh OUT_DIR TREE...}
shift
mkdir -p "$out"
kinds='.*\.(js|jsx|ts|tsx|go|py|css|scss|html|json|yaml|yml|toml|sh)$'
for tree in "$@"; do
  name=$(basename "$(dirname "$(dirname "$tree")")")
  find "$tree" -type f -size -100k -regextype posix-extended -regex "$kinds" \
    ! -path '*/node_modules/*' ! -path '*/testdata/*' ! -name 'package-lock.json' \
    ! -name 'yarn.lock' | LC_ALL=C sort | awk 'NR % 7 == 0' | head -200 |
    while read -r f; do cp "$f" "$out/${name}__$(echo "${f#"$tree"/}" | sed 's|/|__|g')"; done
done
echo "$(ls "$out" | wc -l) files in $out"
