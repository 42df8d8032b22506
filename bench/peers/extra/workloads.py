# Workloads of the arithmetic commands and the statistics functions, beside the shared peers.
import sys
def twice(v): return v * 2
def tak(x, y, z):
    if y < x: return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))
    return z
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
    elif w == "dispatch":
        class Target:
            total = 0
            def keep(self, n): self.total += n
        target, name = Target(), "keep"
        for i in range(1000000): getattr(target, name)(i)
        print(target.total)
    elif w == "filelines":
        with open("corpus.txt") as f: text = f.read()
        with open("copy.txt", "w") as f: f.write(text)
        n = c = 0
        with open("copy.txt") as f:
            for line in f:
                n += 1; c += len(line)
        print(n, c)

    elif w == "flatcall":
        s = 0
        for i in range(1000000): s += twice(i)
        print(s)
    elif w == "switch":
        a = b = 0
        for i in range(1000000):
            match i % 5:
                case 0: a += 1
                case 1 | 2: b += 2
                case 3: a += 3
                case _: b += 1
        print(a, b)
    elif w == "sortlines":
        text = "\n".join(str((i * 7919) % 1000003) for i in range(1, 200001))
        lines = text.split("\n")
        n = sorted(lines, key=float)
        t = sorted(lines)
        print(n[0], n[99999], n[199999], t[0], t[99999], t[199999])
    elif w == "chars":
        with open("corpus.txt") as f: text = f.read()
        n = 0
        for c in text:
            if c in "aeiou": n += 1
        print(n)
    elif w == "tak":
        print(tak(18, 12, 6))
    elif w == "intkeys":
        flags = {}
        for i in range(1, 1000001): flags[i] = True
        n = 0
        for i in range(1, 1000001):
            if flags[i]: n += 1
        print(n)
main(sys.argv[1])
