# 1,000,000 calls of an empty method found three classes up: the peer of bench/message/run.
import sys


class Stack:
    def ping(self):
        pass


class Background(Stack):
    pass


class Card(Background):
    pass


class Button(Card):
    pass


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    button = Button()
    handled = 0
    for _ in range(count):
        button.ping()
        handled += 1
    print(handled)


main()
