# 1,000,000 calls of an empty method found three classes up (TclOO): the peer of bench/message/run.
oo::class create Stack {
    method ping {} {}
}
oo::class create Background { superclass Stack }
oo::class create Card { superclass Background }
oo::class create Button { superclass Card }

proc main {count} {
    set button [Button new]
    set handled 0
    for {set i 0} {$i < $count} {incr i} {
        $button ping
        incr handled
    }
    puts $handled
}
main [expr {$argc > 0 ? [lindex $argv 0] : 1000000}]
