#!/usr/bin/env bash
# Builds the unit and integration tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs them (scripts/sanitize.sh says what they cover).
exec bash "$(dirname "$0")/sanitize.sh" address "$@"
