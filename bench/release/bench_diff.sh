#!/bin/bash
# skyrell-disc diff of the demo disc against a copy of it whose documents are
# made anew (bytes appended after the end, pages the same), so that diff must
# read every one of them, next to two runs of pdftotext over those documents.
# Usage: bench/release/bench_diff.sh [BUILD-FOLDER [DISC]] (default build, and its demo disc)
set -euo pipefail
build=${1:-build}
disc=${2:-$build/demo-disc}
tool=$build/bin/skyrell-disc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$disc" "$work/old"
cp -r "$disc" "$work/new"
mapfile -t pdfs < <(cd "$work/new" && find . -path './*/pdf/*' -name '*.pdf' | sort)
for f in "${pdfs[@]}"; do printf '\n%% made anew\n' >> "$work/new/$f"; done
seconds() { date +%s.%N; }
start=$(seconds)
set +e
QT_QPA_PLATFORM=offscreen "$tool" diff "$work/old" "$work/new" > "$work/diff.json"
status=$?
set -e
end=$(seconds)
start2=$(seconds)
for side in old new; do
  for f in "${pdfs[@]}"; do pdftotext -q "$work/$side/$f" - > /dev/null; done
done
end2=$(seconds)
diffms=$(echo "($end - $start) * 1000 / 1" | bc)
pdfms=$(echo "($end2 - $start2) * 1000 / 1" | bc)
echo "documents read: ${#pdfs[@]} on each side; diff exit $status, $(grep -c '"change"' "$work/diff.json" || true) changes"
echo "skyrell-disc diff: $diffms ms; pdftotext twice over them: $pdfms ms; ratio $(echo "scale=2; $diffms / $pdfms" | bc)"
