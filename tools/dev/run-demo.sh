#!/usr/bin/env bash
# Builds the viewer and the demo disc, then starts the viewer on the disc.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing_packages
build_all
exec build/bin/skyrell-viewer build/demo-disc
