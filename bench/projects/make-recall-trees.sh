#!/usr/bin/env bash
# Makes the trees that bench_recall reads, from git repositories already on this machine; it
# fetches nothing. For each repository it takes the newest commits that are not merges or
# dependency bumps and that modify between 1 and 8 files, and writes
#   OUT/<name>/<n>/tree/    the commit's parent tree
#   OUT/<name>/<n>/case.txt the commit subject on the first line, then the modified files
#   OUT/<name>/<n>/history.txt the 500 commits before it, as the deep read takes them from git
#                           (the trees carry no .git)
#
# usage: make-recall-trees.sh OUT COUNT NAME=GIT_DIR [NAME=GIT_DIR ...]
#   e.g. make-recall-trees.sh /work/bench-data/recall 30 \
#          pydantic=/work/.mirror/pydantic+pydantic/repo \
#          prometheus=/work/.mirror/prometheus+prometheus/repo \
#          excalidraw=/work/.mirror/excalidraw+excalidraw/repo
set -euo pipefail
out=$1
count=$2
shift 2
for entry in "$@"; do
  name=${entry%%=*}
  gitdir=${entry#*=}
  n=0
  rm -rf "${out:?}/$name"
  mkdir -p "$out/$name"
  while read -r sha; do
    subject=$(git --git-dir="$gitdir" log -1 --format=%s "$sha")
    case "$subject" in
      *[Bb]ump*|*"(deps)"*|*[Rr]elease*|*[Mm]erge*|*[Rr]evert*) continue ;;
    esac
    mapfile -t modified < <(git --git-dir="$gitdir" diff-tree --no-commit-id -r \
      --diff-filter=M --name-only "$sha^" "$sha")
    if [ "${#modified[@]}" -lt 1 ] || [ "${#modified[@]}" -gt 8 ]; then
      continue
    fi
    n=$((n + 1))
    dir="$out/$name/$(printf %03d "$n")"
    mkdir -p "$dir/tree"
    # Checked out through a private index, so the repository is left as it was; a partial
    # mirror may lack some large blobs, and those files are left out of the tree.
    index=$(mktemp)
    GIT_INDEX_FILE=$index git --git-dir="$gitdir" read-tree "$sha^"
    missing=$(git --git-dir="$gitdir" ls-tree -r "$sha^" | awk '$2 == "blob" { print $3 }' |
      git --git-dir="$gitdir" cat-file --batch-check | awk '$2 == "missing" { print $1 }')
    if [ -n "$missing" ]; then
      git --git-dir="$gitdir" ls-tree -r "$sha^" | grep -F -f <(printf '%s\n' "$missing") |
        cut -f2 | GIT_INDEX_FILE=$index xargs -r -d '\n' \
        git --git-dir="$gitdir" update-index --force-remove --
    fi
    GIT_INDEX_FILE=$index git --git-dir="$gitdir" --work-tree="$dir/tree" \
      checkout-index -a --prefix="$dir/tree/"
    rm -f "$index"
    { echo "$subject"; printf '%s\n' "${modified[@]}"; } > "$dir/case.txt"
    git --git-dir="$gitdir" log --no-merges --name-only --format=%x2d%x2d -n500 "$sha^" \
      > "$dir/history.txt"
    [ "$n" -ge "$count" ] && break
  done < <(git --git-dir="$gitdir" rev-list --no-merges --max-count=2000 HEAD)
  echo "$name: $n cases"
done
