#!/bin/sh
# Builds the libFuzzer targets of the answer and history readers with clang and runs each for
# a while. Not part of CI.   scripts/fuzz/run.sh [seconds per target, default 600]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-600}
mkdir -p "$out"

qt=$(pkg-config --cflags --libs Qt6Core)
flags="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
src="$root/src"
common="$src/core/Json.cpp $src/core/LocalDateTime.cpp $src/models/AnswerText.cpp \
  $src/models/VellaroResponse.cpp $src/models/VerificationResult.cpp \
  $src/security/ResponseValidator.cpp $src/models/PromptHistoryEntry.cpp \
  $src/models/AnalysisTrace.cpp $src/models/AnalysisPreferences.cpp \
  $src/models/ProjectAuditReport.cpp $src/models/ProjectAuditIssue.cpp"

for target in FuzzResponseValidator FuzzVerificationResult FuzzPromptHistoryEntry; do
  echo "== building $target"
  # shellcheck disable=SC2086
  clang++ $flags -I"$src" "$here/$target.cpp" $common $qt -o "$out/$target"
  mkdir -p "$out/corpus-$target"
  cp "$here"/seeds/* "$out/corpus-$target/" 2>/dev/null || true
  echo "== running $target for ${seconds}s"
  "$out/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    "$out/corpus-$target"
done
