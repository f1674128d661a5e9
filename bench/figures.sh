# Shared by the measuring scripts (sourced): the median of numbers on standard input, and the
# time per point of the complete point-by-point sweeps in a protocol trace.

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# sweep_point_us TRACE: per point, in microseconds, the median over the sweeps of the time from
# a sweep's first to its last point request (command 26, two requests a point with both
# channels); sweeps begin with a flush, and the first and the last of the trace may be partial
# and are left out.
sweep_point_us() {
  awk '
    $3 == "flush" { if (n > 0) { s++; first[s] = t0; last[s] = t1; count[s] = n } n = 0 }
    $3 == "write" && $(NF - 6) == "1A" { if (n == 0) t0 = $1; t1 = $1; n++ }
    END { for (k = 2; k < s; k++) if (count[k] == 1280) printf "%.1f\n", (last[k] - first[k]) * 1000 / 639 }
  ' "$1" | median
}
