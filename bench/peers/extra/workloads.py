# Workloads of the arithmetic commands and the statistics functions, beside the shared peers.
import sys
def twice(v): return v * 2
def main(w):
    if w == "addloop":
        s = 0
        for i in range(5000000): s += i
        print(s)
    elif w == "numtext":
        s = 0.0
        for i in range(1000000): s += float(str(i + 0.25))
        print(int(s) if s == int(s) else s)
    elif w == "stats":
        l = [(i * 7919) % 1000003 for i in range(1000000)]
        t = sorted(l)
        m = (t[499999] + t[500000]) / 2
        print(sum(l), int(m) if m == int(m) else m)
    elif w == "flatcall":
        s = 0
        for i in range(1000000): s += twice(i)
        print(s)
main(sys.argv[1])
