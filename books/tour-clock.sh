#!/bin/sh
# Shipped beside the tour book: its link "[X:tour-clock.sh]" runs this.
echo
echo "  The tour book started this script through an execute link."
echo "  It is now $(date '+%H:%M on %A, %d %B %Y')."
echo
