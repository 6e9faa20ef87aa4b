#!/bin/sh
# Prints HOME, QUORVIX_EXTRA and PATH, separated by "|".
printf '%s|%s|%s\n' "$HOME" "$QUORVIX_EXTRA" "$PATH"
