#!/usr/bin/env python3
"""Draws the reader's eight built-in screen images into ../*.bin (rows of 80 cells: CP437
character, then attribute). Run by hand after changing the art: python3 make_images.py"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)
WIDTH = 80


def attr(fg, bg=0):
    assert 0 <= fg <= 15 and 0 <= bg <= 7, (fg, bg)
    return bg << 4 | fg


class Canvas:
    """Rows of 80 cells, addressed with 1-based column x and row y as the reader does."""

    def __init__(self, rows):
        self.rows = rows
        self.cells = [[(' ', 0x07) for _ in range(WIDTH)] for _ in range(rows)]

    def put(self, x, y, ch, a):
        if 1 <= x <= WIDTH and 1 <= y <= self.rows:
            self.cells[y - 1][x - 1] = (ch, a)

    def get(self, x, y):
        return self.cells[y - 1][x - 1]

    def text(self, x, y, s, a):
        for i, ch in enumerate(s):
            self.put(x + i, y, ch, a)

    def fill(self, x1, y1, x2, y2, ch, a):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.put(x, y, ch, a)

    def save(self, name):
        data = bytearray()
        for row in self.cells:
            for ch, a in row:
                assert a < 0x80, (name, ch, a)
                data += ch.encode('cp437') + bytes([a])
        assert len(data) == self.rows * 160
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(data)


def main_menu():
    c = Canvas(25)
    for x, label in ((5, 'i n t r o'), (17, 'a r t i c l e s'), (35, 'r e v i e w s'),
                     (51, 't o p  a n s i'), (68, 'e x i t')):
        c.text(x, 24, label, attr(6))
    return c


def header():
    c = Canvas(9)
    c.text(46, 8, 'a: ', attr(14, 5))
    c.text(46, 9, 't: ', attr(14, 5))
    c.fill(49, 8, 60, 8, '█', attr(5))
    c.fill(49, 9, 73, 9, '█', attr(5))
    return c


def articles():
    c = Canvas(25)
    c.fill(10, 7, 39, 19, '█', attr(4))
    return c


def reviews():
    c = Canvas(24)
    for y, title in ((14, 'tessera'), (15, 'kiln 2.1'), (16, 'lumenpack')):
        c.text(69, y, title, attr(7))
    c.text(72, 17, 'exit', attr(7))
    return c


def art_hub():
    c = Canvas(25)
    c.text(51, 24, '10pics', attr(3))
    c.text(49, 25, '5fonts', attr(3))
    c.text(57, 25, 'exit', attr(3))
    return c


def pics():
    c = Canvas(25)
    for i, label in enumerate(('one', 'two', 'three', 'four', 'five')):
        c.text(63, 16 + i, label, attr(7))
    for i, label in enumerate(('six', 'seven', 'eight', 'nine', 'ten')):
        c.text(73, 16 + i, label, attr(7))
    c.text(69, 22, 'eleven?', attr(7))
    return c


def logos():
    c = Canvas(27)
    for x, y, label in ((3, 4, '1ne'), (3, 5, '2wo'), (3, 6, '3re'), (3, 7, '4or'),
                        (8, 4, '5ive'), (8, 6, 'exit')):
        c.text(x, y, label, attr(3))
    return c


def intro():
    c = Canvas(196)
    c.text(34, 12, 'quaxle  #1', attr(15))
    return c


def main():
    intro().save('intro.bin')
    main_menu().save('mainmenu.bin')
    header().save('header.bin')
    articles().save('articles.bin')
    reviews().save('reviews.bin')
    art_hub().save('arthub.bin')
    pics().save('pics.bin')
    logos().save('logos.bin')


if __name__ == '__main__':
    main()
