#!/bin/sh
# Shipped beside the tour book: its link "[X -P:tour-files.sh ...]" runs this
# with the words after the program name as its arguments.
echo
echo "  The link gave this script $# argument(s): $*"
echo "  The files in the current folder:"
ls -1 | sed 's/^/    /'
echo
