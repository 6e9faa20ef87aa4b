#!/bin/sh
# Prints a password and exits at once, leaving a background process that writes a byte that is not UTF-8 to the
# same standard output a little later.
(sleep 0.3; printf '\377') &
echo secret
