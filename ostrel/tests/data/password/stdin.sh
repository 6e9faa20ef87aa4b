#!/bin/sh
# Prints whether standard input gave anything ("input" or "empty"), then whether the descriptor numbered by the
# first argument is open in this process ("open" or "closed").
if read -r line; then printf 'input'; else printf 'empty'; fi
if [ -e "/proc/$$/fd/$1" ]; then echo ' open'; else echo ' closed'; fi
