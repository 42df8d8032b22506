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
    dispatch { set ::total 0; set name keep; for {set i 0} {$i < 1000000} {incr i} { $name $i }; puts $::total }
    filelines { set f [open corpus.txt r]; set text [read $f]; close $f
                set f [open copy.txt w]; puts -nonewline $f $text; close $f
                set n 0; set c 0; set f [open copy.txt r]
                while {[gets $f line] >= 0} { incr n; incr c [expr {[string length $line] + 1}] }
                close $f; puts "$n $c" }

    flatcall { set s 0; for {set i 0} {$i < 1000000} {incr i} { incr s [twice $i] }; puts $s }
    switch { set a 0; set b 0
             for {set i 0} {$i < 1000000} {incr i} {
               switch -- [expr {$i % 5}] { 0 { incr a } 1 - 2 { incr b 2 } 3 { incr a 3 } default { incr b } } }
             puts "$a $b" }
    sortlines { set l {}; for {set i 1} {$i <= 200000} {incr i} { lappend l [expr {($i * 7919) % 1000003}] }
                set lines [split [join $l "\n"] "\n"]
                set n [lsort -real $lines]; set t [lsort $lines]
                puts "[lindex $n 0] [lindex $n 99999] [lindex $n 199999] [lindex $t 0] [lindex $t 99999] [lindex $t 199999]" }
    chars { set f [open corpus.txt r]; set text [read $f]; close $f
            set n 0
            foreach c [split $text ""] { if {[string first $c aeiou] >= 0} { incr n } }
            puts $n }
    tak { puts [tak 18 12 6] }
    intkeys { for {set i 1} {$i <= 1000000} {incr i} { set flags($i) 1 }
              set n 0
              for {set i 1} {$i <= 1000000} {incr i} { if {$flags($i)} { incr n } }
              puts $n }
  }
}
proc keep {n} { incr ::total $n }
proc tak {x y z} {
  if {$y < $x} { return [tak [tak [expr {$x - 1}] $y $z] [tak [expr {$y - 1}] $z $x] [tak [expr {$z - 1}] $x $y]] }
  return $z
}
main [lindex $argv 0]
