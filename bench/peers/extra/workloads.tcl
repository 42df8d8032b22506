# Workloads of the arithmetic commands and the statistics functions, beside the shared peers.
proc twice {v} { return [expr {$v * 2}] }
proc main {w} {
  switch -- $w {
    addloop { set s 0; for {set i 0} {$i < 5000000} {incr i} { incr s $i }; puts $s }
    numtext { set s 0.0; for {set i 0} {$i < 1000000} {incr i} { set t [expr {$i + 0.25}]; append t ""; set s [expr {$s + [scan $t %g]}] }
              if {$s == int($s)} { puts [expr {wide($s)}] } else { puts $s } }
    stats { set l {}; for {set i 0} {$i < 1000000} {incr i} { lappend l [expr {($i * 7919) % 1000003}] }
            set sum 0; foreach x $l { incr sum $x }
            set t [lsort -integer $l]; set m [expr {([lindex $t 499999] + [lindex $t 500000]) / 2.0}]
            if {$m == int($m)} { set m [expr {int($m)}] }; puts "$sum $m" }
    flatcall { set s 0; for {set i 0} {$i < 1000000} {incr i} { incr s [twice $i] }; puts $s }
  }
}
main [lindex $argv 0]
