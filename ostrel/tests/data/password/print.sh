#!/bin/sh
# Prints its first argument with backslash escapes interpreted (\n, \r, \0NNN for any byte).
printf '%b' "$1"
