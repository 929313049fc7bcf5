#!/usr/bin/env bash
# Builds the unit and integration tests with ThreadSanitizer into build-tsan/ and runs them
# (scripts/sanitize.sh says what they cover).
exec bash "$(dirname "$0")/sanitize.sh" thread "$@"
