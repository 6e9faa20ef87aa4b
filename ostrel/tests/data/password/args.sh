#!/bin/sh
# Prints the number of arguments, then each argument, each followed by "|".
printf '%s|' "$#" "$@"
echo
